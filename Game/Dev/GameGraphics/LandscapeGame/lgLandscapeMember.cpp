/*
 * Forwards the graphics root's Init, Update and Exit to the landscape manager and the event
 * manager it owns.
 */
#include "lgLandscapeMember.h"

#include "ggShaderSettings.h"
#include "oxMem.h"
#include "rsManager.h"

ggMemberPtr lgLandscapeMember::s_Make() { return ggMemberPtr(OX_NEW(2) lgLandscapeMember()); }

lgLandscapeMember::lgLandscapeMember() : m_pManager(OX_NEW(2) lgManager) {}

lgLandscapeMember::~lgLandscapeMember() = default;

void lgLandscapeMember::Init(ggManager& root)
{
    // Made before Init, so that the pass object is already there when the manager is initialised.
    m_pManager->CreatePassRenderer();
    m_pManager->Init(root.GetGraphEngine().Get(), root.GetGameSceneRoot().Get(), root.GetShaderSettings().Get(),
                     &m_Events);
    m_pSettings = rsManager::s_GetInstance();
    // Without a render settings instance the manager still runs, with no keys published.
    if (m_pSettings)
        m_pManager->RegisterProperties(m_pSettings->GetProperties(), "Landscape/");
}

void lgLandscapeMember::Update(bool, f32) { m_Events.GetApplyPendingSignal()(); }

void lgLandscapeMember::Exit()
{
    m_pManager->Exit();
    m_pSettings = nullptr;
}
