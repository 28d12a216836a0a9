// The shipped engine: the controller's engine interface over the real
// engine facade.
#pragma once

#include "controller/LiveEngine.h"

// Makes a new engine facade (with the product's sub-objects) for each call.
LiveEngineFactory LivelibEngineFactory();
