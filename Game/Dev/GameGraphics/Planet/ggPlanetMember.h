#pragma once
// The planet view's data as one of the graphics root's objects: made with the root, its resources
// made and its "Planet/" keys published in the render settings at the root's Init, updated every
// frame with the frame time, and its keys withdrawn at Exit.
#include "ggManager.h"
#include "ggPlanetManager.h"

class rsManager;

class ggPlanetMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggPlanetMember();
    ~ggPlanetMember() override;
    void Init(ggManager& root) override;
    void Update(bool, f32 dt) override { m_pPlanet->Update(dt); }
    void Exit() override;
    ggPlanetManager& GetPlanet() { return *m_pPlanet; }

private:
    ggPlanetManagerPtr m_pPlanet;
    oxRefPtr<rsManager> m_pSettings; // while the keys are published in its properties
};
