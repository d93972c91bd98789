#pragma once
// An assertion whose reported condition is given as text, for checks whose condition
// reads differently from the code that tests it. Execution goes on.
#include "oxLog.h"

#define MG_ASSERT_TEXT(cond, conditionText, module, ...)                                             \
    do                                                                                                \
    {                                                                                                 \
        static bool s_bMgAssertSite = true;                                                           \
        if (!(cond))                                                                                  \
            oxLogReportAssert(&s_bMgAssertSite, (module), __FILE__, __LINE__, conditionText, __VA_ARGS__); \
    } while (0)
