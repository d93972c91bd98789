#pragma once
// The lighting-device manager as one of the graphics root's objects: made at the root's Init,
// stepped by its frame update, destroyed with it.
#include "ggLightFXManager.h"
#include "ggManager.h"

class ggLightFXMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    void Update(bool, f32 dt) override { m_Manager.Update(dt); }
    ggLightFXManager& GetManager() { return m_Manager; }

private:
    ggLightFXManager m_Manager;
};
