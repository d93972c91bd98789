/*
 * Folds a key's characters into the 32-bit value that oxStringHash feeds to the hash containers
 * keyed by oxString.
 */
#include "oxStringMap.h"

#include "oxLog.h"

u32 oxStringMap::HashKey(const oxString& key)
{
    const char* p = key.GetBuffer();
    if (!p)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", "Core/oxStringMap", __LINE__, "p", "key is a NULL string !\n");
        return 0;
    }
    u32 h = 0;
    for (; *p; ++p)
        h = (u32)(s32)(s8)*p ^ (h * 2);
    return h;
}
