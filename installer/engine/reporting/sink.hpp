// How a worker reports, from its own thread: progress with its status line as each step starts,
// then exactly one of finished and failed (with its cause and the text to show); before finished,
// the uninstall worker names each thing it could not remove. The workers know no window:
// the wizard's sink writes its record and posts to the window (the bench receives those posts),
// a test records as it likes. Plain function pointers and a context: no virtual dispatch.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/product/exitcodes.hpp"

namespace engine {

struct sink {
    void* context = nullptr;
    void (*progress)(void* context, std::int64_t percent, std::string_view text) = nullptr;
    void (*finished)(void* context) = nullptr;
    void (*failed)(void* context, exitCode cause, std::string_view text) = nullptr;
    // A path that stays although the run meant to remove it (after its waits); may be null.
    void (*left)(void* context, std::string_view path) = nullptr;

    // What a worker calls: a step as it starts, then the end of the run.
    void step(std::int64_t percent, std::string_view text) const { progress(context, percent, text); }
    void done() const { finished(context); }
    void fail(exitCode cause, std::string_view text) const { failed(context, cause, text); }
    void leftBehind(std::string_view path) const {
        if (left) left(context, path);
    }
};

// Who else hears what an unattended run logs: the passive run's window. Called on the running
// thread.
struct observer {
    void* context = nullptr;
    // Each step's text and how far the run is (0..100; -1 keeps the last figure).
    void (*step)(void* context, std::int64_t percent, std::string_view text) = nullptr;
    // The text of a failure that ends the run.
    void (*failed)(void* context, std::string_view text) = nullptr;
};

}   // namespace engine
