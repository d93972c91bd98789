#pragma once
// Log that records reports instead of writing them, for the string and container tests.
#include "tfRecordingLog.h"

using oxStrTestLog = tfRecordingLog;
