#pragma once
// The landscape editor as one of the graphics root's objects: made with the root, initialised
// after the landscape manager over it and its event manager, exited with the root.
#include "ggManager.h"
#include "ledManager.h"

class ledMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ledMember();
    ~ledMember() override;
    void Init(ggManager& root) override;
    void Reset() override;
    void Exit() override;
    ledManager& GetManager() { return *m_pManager; }

private:
    ledManagerPtr m_pManager;
};
