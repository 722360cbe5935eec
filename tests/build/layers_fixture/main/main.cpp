#include <windows.h>

#include "res/ids.h"
#include "wizard/wizard.hpp"
