#include <string>

#include "engine/places/places.hpp"
#include "removal/plan.hpp"
#include "render/render.hpp"
