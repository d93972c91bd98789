#pragma once
// Log that keeps the reports of the property tests instead of writing them.
#include "tfRecordingLog.h"

using mpTestLog = tfRecordingLog;
