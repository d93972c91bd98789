#pragma once
// Test support of the geometry tests: a log that keeps the reports instead of
// writing them, memory streams, and the fixed-string table the enumeration
// tables need.
#include <gtest/gtest.h>

#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "TestSupport/tfStringTable.h"

using mmGeometryTestLog = tfRecordingLog;

#define MM_EXPECT_P3_NEAR(expected, actual, tolerance) \
    do                                                 \
    {                                                  \
        const P3f mmE = (expected);                    \
        const P3f mmA = (actual);                      \
        EXPECT_NEAR(mmE.x, mmA.x, (tolerance)) << "x"; \
        EXPECT_NEAR(mmE.y, mmA.y, (tolerance)) << "y"; \
        EXPECT_NEAR(mmE.z, mmA.z, (tolerance)) << "z"; \
    } while (0)

#define MM_EXPECT_P2_NEAR(expected, actual, tolerance) \
    do                                                 \
    {                                                  \
        const P2f mmE = (expected);                    \
        const P2f mmA = (actual);                      \
        EXPECT_NEAR(mmE.x, mmA.x, (tolerance)) << "x"; \
        EXPECT_NEAR(mmE.y, mmA.y, (tolerance)) << "y"; \
    } while (0)
