#pragma once
// The shadow manager's render settings as one group: eleven keys under the graphics root's prefix
// and "Shadow/", read into the group from the render-settings files and copied into the manager
// when the group is applied (Sync(true)); Sync(false) copies the manager's values back.
#include "oxRefCounted.h"
#include "oxTypes.h"

class ggShadowManager;
class mpPropertyTree;

// A settings group of the graphics root.
class ggSettingsGroup : public oxRefCounted
{
public:
    virtual void Sync(bool apply) = 0;
    virtual void RegisterProperties(mpPropertyTree& set, const char* prefix) = 0;
};

class ggShadowSettings : public ggSettingsGroup
{
public:
    explicit ggShadowSettings(ggShadowManager* manager) : m_pManager(manager) {}

    // apply: the group into the manager (biases into the record; maximum distance, "DoPSSM" and
    // "SplitFactor" mark the splits dirty; a refused value keeps the manager's); otherwise the
    // manager's values into the group.
    void Sync(bool apply) override;
    // prefix + "Shadow/" + each key.
    void RegisterProperties(mpPropertyTree& set, const char* prefix) override;
    void UnregisterProperties(mpPropertyTree& set, const char* prefix);

    f32 m_fBiasNear = 0.1f;
    f32 m_fBiasFar = 50.f;
    f32 m_fMaxDistance = 300.f;
    f32 m_fTsmEScale = 4.f;
    f32 m_fTsmQScale = -0.06f;
    f32 m_fTsmTopScale = 1.f;
    bool m_bDoPicking = true;
    f32 m_fFakePickingDistance = 100.f;
    bool m_bDoTSM = false;
    bool m_bDoPSSM = true;
    f32 m_fSplitFactor = 3.f;

private:
    ggShadowManager* m_pManager;
};
