#include <string>

#include "engine/engine.hpp"
#include "removal/plan.hpp"
#include "render/render.hpp"
