#pragma once
// The game's landscape manager as one of the graphics root's objects: made after the root's
// singletons, initialised at the root's Init over its graph engine, game scene and shading state
// with an event manager of its own, its "Landscape/" keys published in the render settings,
// and exited with the root.
#include "ggManager.h"
#include "lgManager.h"
#include "lndEventManager.h"

class lgLandscapeMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    lgLandscapeMember();
    void Init(ggManager& root) override;
    void Exit() override;
    lgManager& GetManager() { return *m_pManager; }

private:
    lndEventManager m_Events;
    lgManagerPtr m_pManager;
};
