#pragma once
#include <utility>
#include <vector>

#include "wizard/state.hpp"

namespace seams {
// Every worker message posted, in order.
extern std::vector<std::pair<wizard::handle, unsigned>> posts;
}
