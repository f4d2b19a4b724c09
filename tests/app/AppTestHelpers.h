// The application tests wait on the event loop like every other test that runs one.
#pragma once

#include "support/EventLoopTestHelpers.h"
