#pragma once

#include <functional>

// Runs aProc once after aDelayMs milliseconds (never earlier) on the UI thread's event
// loop. An exception from aProc is reported there and goes no further.
void OneTimeExec(std::function<void()> aProc, int aDelayMs);
