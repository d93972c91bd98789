#pragma once
// The path-finding rules' manager: the cursors of the job and freight path
// work, which survive saving and loading (chunk of version 1).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class pesManagerPathfinding : public cmBaseManager, public cmManagerInstance<pesManagerPathfinding>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerPathfinding";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 1;

    pesManagerPathfinding();
    ~pesManagerPathfinding() override;

    // Base Init, then both cursors at 0.
    bool Init() override;
    // Chunk of version 1: for the city scene (header id 0) the job cursor and, from
    // version 1, the freight cursor. A damaged chunk is reported and passed over.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // With 0: both cursors at 0.
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    u32 GetJobCursor() const { return m_uJobCursor; }
    u32 GetFreightCursor() const { return m_uFreightCursor; }
    void SetCursors(u32 job, u32 freight)
    {
        m_uJobCursor = job;
        m_uFreightCursor = freight;
    }

private:
    u32 m_uJobCursor = 0;
    u32 m_uFreightCursor = 0;
};
