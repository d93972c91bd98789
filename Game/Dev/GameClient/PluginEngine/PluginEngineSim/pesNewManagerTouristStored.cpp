// The parts of the domain chunk that hold resource records, path records,
// connector selection counts and categories, in their empty form: counts of 0
// are written, and a chunk naming any record is refused.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesNewManagerTourist.h"

bool pesNewManagerTourist::SerializeResourcesAndPaths(oxStreamIO& stream, cbSave*, u16)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading() && count != 0)
    {
        static const char* const s_aParts[4] = {"resource records", "path levels", "connector selections",
                                                "categories"};
        OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SceneSerialize : %u %s are not kept by this domain", count,
                 s_aParts[m_uStoredPart & 3u]);
        return false;
    }
    return true;
}

void pesNewManagerTourist::ClearPaths() {}
