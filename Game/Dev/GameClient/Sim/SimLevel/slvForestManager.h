#pragma once
// The forests of the city as the level manager drives them: the life cycle, the
// scene hooks and its part of the level's save. It holds no forest.
#include "cmBaseManager.h"

class slvForestManager : public cmBaseManager
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    slvForestManager(); // name "slvForestManager"
    ~slvForestManager() override;

    // An empty chunk of its own.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy

    u32 GetSceneCreations() const { return m_uSceneCreations; }
    u32 GetSceneDestructions() const { return m_uSceneDestructions; }
    u32 GetChunksRead() const { return m_uChunksRead; }

private:
    u32 m_uSceneCreations = 0;
    u32 m_uSceneDestructions = 0;
    u32 m_uChunksRead = 0;
};
