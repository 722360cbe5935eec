// Host stand-ins for the platform side of the portable code.
#include "seams.hpp"

namespace seams {
std::vector<std::pair<wizard::handle, unsigned>> posts;
}

namespace wizard {
void postToWindow(handle wnd, unsigned msg) { seams::posts.emplace_back(wnd, msg); }
} // namespace wizard
