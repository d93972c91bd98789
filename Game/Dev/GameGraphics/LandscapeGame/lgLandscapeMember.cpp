#include "lgLandscapeMember.h"

#include "ggShaderSettings.h"
#include "oxMem.h"
#include "rsManager.h"

ggMemberPtr lgLandscapeMember::s_Make() { return ggMemberPtr(OX_NEW(2) lgLandscapeMember()); }

lgLandscapeMember::lgLandscapeMember() : m_pManager(OX_NEW(2) lgManager) {}

void lgLandscapeMember::Init(ggManager& root)
{
    m_pManager->Init(root.GetGraphEngine().Get(), root.GetGameSceneRoot().Get(), root.GetShaderSettings().Get(),
                     &m_Events);
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
        m_pManager->RegisterProperties(settings->GetProperties(), "Landscape/");
}

void lgLandscapeMember::Exit() { m_pManager->Exit(); }
