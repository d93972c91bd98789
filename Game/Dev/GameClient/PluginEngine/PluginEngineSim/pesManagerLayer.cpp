/*
 * Holds the step of the layer cycle and returns it to 0 on load, on CanSave and on Reset. The step
 * itself is not written to the chunk.
 */
#include "pesManagerLayer.h"

#include "cbSave.h"
#include "oxStreamIO.h"

pesManagerLayer::pesManagerLayer() { m_sName = s_szInstanceName; }

pesManagerLayer::~pesManagerLayer() = default;

bool pesManagerLayer::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    (void)save;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (loading)
    {
        // Nothing of this manager is saved: whatever a chunk holds is passed over.
        tag.Skip();
        m_uCycleStep = 0;
    }
    return tag.IsValid();
}

bool pesManagerLayer::CanSave(s32 arg)
{
    (void)arg;
    // Asking to save also restarts the running cycle, so it goes on from step 0 just as a loaded
    // city does.
    m_uCycleStep = 0;
    return true;
}

bool pesManagerLayer::Reset(s32 arg)
{
    (void)arg;
    m_uCycleStep = 0;
    return true;
}
