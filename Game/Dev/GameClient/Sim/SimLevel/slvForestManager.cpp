#include "slvForestManager.h"

#include "cbSave.h"
#include "oxStreamIO.h"

slvForestManager::slvForestManager() { m_sName = "slvForestManager"; }

slvForestManager::~slvForestManager() = default;

bool slvForestManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && tag.IsValid())
        ++m_uChunksRead;
    return tag.IsValid();
}

bool slvForestManager::CanSave(s32)
{
    ++m_uSceneCreations;
    return true;
}

bool slvForestManager::Reset(s32)
{
    ++m_uSceneDestructions;
    return true;
}
