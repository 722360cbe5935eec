#include <platform/platform.hpp>
