#include "engine/product/words.hpp"
