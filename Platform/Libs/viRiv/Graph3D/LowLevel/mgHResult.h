#pragma once
// The HRESULT assertion of the engine: module "CORE", the failing code and the reason
// (given with its own double quotes, as the reports spell it). Execution goes on.
#include "oxLog.h"

#define MG_CHECK_HR(hr, reason)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        const s32 mgHr_ = (s32)(hr);                                                                                   \
        if (mgHr_ < 0)                                                                                                 \
        {                                                                                                              \
            static bool s_bMgHrSite = true;                                                                            \
            oxLogReportAssert(&s_bMgHrSite, "CORE", __FILE__, __LINE__, "(((HRESULT)(hRet)) >= 0)", "hr code: %x\n%s", \
                              (u32)mgHr_, reason);                                                                     \
        }                                                                                                              \
    } while (0)
