#pragma once
// Checks of the sound layer: an assertion on "CORE" with the given condition text,
// after which the caller goes on.
#include "oxLog.h"

#define MS_ASSERT(cond, condText, ...)                                                            \
    do                                                                                            \
    {                                                                                             \
        static bool s_bMsAssertSite = true;                                                       \
        if (!(cond))                                                                              \
            oxLogReportAssert(&s_bMsAssertSite, "CORE", __FILE__, __LINE__, condText, __VA_ARGS__); \
    } while (0)
