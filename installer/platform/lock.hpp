// A tiny lock: SRWLOCK on Windows (no winpthread in the program), std::mutex on the host build.
#pragma once
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace platform {

class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
#ifdef _WIN32
    void lock() { AcquireSRWLockExclusive(&srw_); }
    void unlock() { ReleaseSRWLockExclusive(&srw_); }

private:
    SRWLOCK srw_ = SRWLOCK_INIT;
#else
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }

private:
    std::mutex m_;
#endif
};

class Guard {
public:
    explicit Guard(Lock& l) : l_(l) { l_.lock(); }
    ~Guard() { l_.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Lock& l_;
};

// A text that one thread writes while another reads it: readers always get a whole copy.
class SharedText {
public:
    std::string get() const {
        Guard g(lock_);
        return text_;
    }
    void set(std::string t) {
        Guard g(lock_);
        text_ = std::move(t);
    }

private:
    mutable Lock lock_;
    std::string text_;
};

}   // namespace platform
