#pragma once
// A graphics root without members or singletons, for tests of nodes that read only its switches
// and render flags; the makers and steps in force before are put back when it goes.
#include "ggManager.h"
#include "oxMem.h"

class ggBareGraphicsRoot
{
public:
    ggBareGraphicsRoot()
    {
        for (u32 i = 0; i < ggESingleton_COUNT; ++i)
        {
            m_aSteps[i] = ggManager::s_GetSingletonStep((ggESingleton)i);
            ggManager::s_SetSingletonStep((ggESingleton)i, ggSingletonStep());
        }
        for (u32 i = 0; i < ggEMember_COUNT; ++i)
        {
            m_aMakers[i] = ggManager::s_GetMemberMaker((ggEMember)i);
            ggManager::s_SetMemberMaker((ggEMember)i, nullptr);
        }
        m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    }
    ~ggBareGraphicsRoot()
    {
        m_pRoot = nullptr;
        for (u32 i = 0; i < ggESingleton_COUNT; ++i)
            ggManager::s_SetSingletonStep((ggESingleton)i, m_aSteps[i]);
        for (u32 i = 0; i < ggEMember_COUNT; ++i)
            ggManager::s_SetMemberMaker((ggEMember)i, m_aMakers[i]);
    }
    ggBareGraphicsRoot(const ggBareGraphicsRoot&) = delete;
    ggBareGraphicsRoot& operator=(const ggBareGraphicsRoot&) = delete;
    ggManager& Get() { return *m_pRoot; }

private:
    ggSingletonStep m_aSteps[ggESingleton_COUNT];
    ggMemberMaker m_aMakers[ggEMember_COUNT] = {};
    ggManagerPtr m_pRoot;
};
