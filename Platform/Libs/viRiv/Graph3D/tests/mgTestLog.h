#pragma once
// Log that keeps the reports of the engine tests instead of writing them.
#include "tfRecordingLog.h"

using mgTestLog = tfRecordingLog;
