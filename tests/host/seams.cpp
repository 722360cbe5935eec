// Host stand-ins for the platform side of the portable code.
#include "seams.hpp"

namespace seams {
std::vector<std::pair<wizard::handle, unsigned>> posts;
std::function<void(wizard::handle, unsigned)> onPost;
}

namespace wizard {
void postToWindow(handle wnd, unsigned msg) {
    if (seams::onPost) seams::onPost(wnd, msg);
    seams::posts.emplace_back(wnd, msg);
}
} // namespace wizard
