// A value built in place that is never destroyed: for what threads that nobody joins may still
// use while the process ends, after main has returned and static destructors run.
#pragma once

namespace platform {

template <class T>
union neverDestroyed {
    T value;
    constexpr neverDestroyed() : value() {}
    ~neverDestroyed() {}   // on purpose: value's destructor never runs
};

}   // namespace platform
