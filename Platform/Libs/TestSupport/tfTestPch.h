// Precompiled into every test executable: GoogleTest, the standard headers
// most tests use and, where the executable can see them, the core headers
// nearly every test includes. Sources still include what they use.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport/tfTestSupport.h"
#if __has_include("oxLog.h")
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#endif
