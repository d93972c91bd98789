#pragma once
// The game's landscape manager as one of the graphics root's objects: made after the root's
// singletons, given its terrain pass object and initialised at the root's Init over its graph
// engine, game scene and shading state with an event manager of its own, its "Landscape/" keys
// published in the render settings, and exited with the root. Each frame of the root it raises
// its event manager's apply-pending signal (the landscape editor applies its strokes). It holds the render settings while
// its keys are published there, so the keys are removed from a living property set whoever drops
// the settings first.
#include "ggManager.h"
#include "lgManager.h"
#include "lndEventManager.h"
#include "oxRefCounted.h"

class rsManager;

class lgLandscapeMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    lgLandscapeMember();
    ~lgLandscapeMember() override;
    void Init(ggManager& root) override;
    void Update(bool flag, f32 dt) override;
    void Exit() override;
    lgManager& GetManager() { return *m_pManager; }

private:
    lndEventManager m_Events;
    lgManagerPtr m_pManager;
    oxRefPtr<rsManager> m_pSettings; // while the keys are published in its properties
};
