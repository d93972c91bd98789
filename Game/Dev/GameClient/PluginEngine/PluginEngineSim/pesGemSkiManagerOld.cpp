// The ski gem chunk of version 1, written when the ski resort ran the native
// tourism rules: its tourist set and tourism manager parts cannot be read
// without those rules, so the load is refused with an Error, never skipped silently.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesGemSkiManager.h"

bool pesGemSkiManager::ReadOldTourism(oxStreamIO& stream, cbSave&, cbSerializeTag& chunk)
{
    if (!stream.IsLoading())
        return false;
    OX_ERROR("PluginEngineSim", "pesGemSkiManager::SceneSerialize : ski gem chunk version 1 (native tourism) cannot "
                                "be read");
    chunk.Skip();
    return false;
}
