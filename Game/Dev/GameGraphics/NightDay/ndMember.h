#pragma once
// The night-and-day manager as one of the graphics root's objects: made with the root, given
// the root's shading state and particle manager at the root's Init, shut down at its Exit.
#include "ggManager.h"
#include "ndManager.h"

class ndMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ndMember();
    void Init(ggManager& root) override;
    void Exit() override { m_pManager->Shutdown(); }
    ndManager& GetManager() { return *m_pManager; }

private:
    ndManagerPtr m_pManager;
};
