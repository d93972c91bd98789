// The ski gem chunk of version 1, written when the ski resort ran the native
// tourism rules: a throw-away tourist set and rules manager (never initialised)
// read their parts, and both are dropped with what they read.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesGemSkiManager.h"
#include "pesManagerTourist.h"
#include "stoTouristSet.h"

bool pesGemSkiManager::ReadOldTourism(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk)
{
    if (!stream.IsLoading())
        return false;
    stoTouristSet oldSet;
    pesManagerTourist oldRules;
    const bool read = oldSet.SceneSerialize(stream, save) && oldRules.SceneSerialize(stream, save);
    // Nothing may resolve into the old set once it is gone.
    oldSet.DiscardLoadedChunk(save);
    if (!read)
    {
        OX_ERROR("PluginEngineSim", "pesGemSkiManager::SceneSerialize : the old tourism data of the ski gem chunk "
                                    "(version 1) is damaged");
        chunk.Skip();
        return false;
    }
    return true;
}
