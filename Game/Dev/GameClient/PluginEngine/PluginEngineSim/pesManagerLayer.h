#pragma once
// The layer rules' manager. It keeps the position of the transport-layer cycle
// and saves an empty chunk of version 0; a loaded city starts a new cycle.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class pesManagerLayer : public cmBaseManager, public cmManagerInstance<pesManagerLayer>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerLayer";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 0;

    pesManagerLayer();
    ~pesManagerLayer() override;

    // An empty chunk of version 0; reading sets the cycle step to 0.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Both set the cycle step to 0.
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    u32 GetCycleStep() const { return m_uCycleStep; }
    void SetCycleStep(u32 step) { m_uCycleStep = step; }

private:
    u32 m_uCycleStep = 0;
};
