#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "wizard/state.hpp"

namespace seams {
// Every worker message posted, in order.
extern std::vector<std::pair<wizard::handle, unsigned>> posts;
// Called at each post, before it is recorded: lets a test see the state record as the
// window would find it when the message arrives.
extern std::function<void(wizard::handle, unsigned)> onPost;
}
