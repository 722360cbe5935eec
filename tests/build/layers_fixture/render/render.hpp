#include "../state/state.hpp"
