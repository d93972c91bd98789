/*
 * Ties one ggWater to the life of the graphics root. Init connects the water's two rebuild signals
 * to TellLandscape and publishes the state's keys, and Exit takes both back. The destructor calls
 * Exit again, so Exit has to work on a member already shut down or never initialised.
 */
#include "ggWaterMember.h"

#include "ggShaderSettings.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "oxMem.h"
#include "rsManager.h"

namespace
{
const char* const k_szWaterPrefix = "Water/";
}

ggMemberPtr ggWaterMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggWaterMember()); }

ggWaterMember::ggWaterMember() : m_pWater(OX_NEW(25) ggWater()) {}

ggWaterMember::~ggWaterMember() { Exit(); }

void ggWaterMember::Init(ggManager& root)
{
    m_pWater->Init(root.GetShaderSettings().Get(), root.GetLandscapeManager());
    m_WaterRebuilt = m_pWater->ConnectWaterRebuilt([this] { TellLandscape(); });
    m_MeshRebuilt = m_pWater->ConnectMeshRebuilt([this] { TellLandscape(); });
    m_pSettings = rsManager::s_GetInstance();
    // Held by its own reference, so Exit unregisters the same record that was registered here.
    m_pPublished = m_pWater->GetState();
    if (m_pSettings && m_pPublished)
        m_pPublished->RegisterProperties(m_pSettings->GetProperties(), k_szWaterPrefix);
}

void ggWaterMember::TellLandscape()
{
    lndManager* manager = m_pWater->GetLandscapeManager();
    lndLandscape* landscape = manager ? manager->GetLandscape() : nullptr;
    const ggWaterStatePtr& state = m_pWater->GetState();
    if (landscape && landscape->GetGeometryManager() && state)
        landscape->GetGeometryManager()->OnWaterChanged(state->m_uExtensionFlags, state->m_fHeight);
}

void ggWaterMember::Exit()
{
    // The slots capture this, so they are cut before the keys and targets go.
    m_WaterRebuilt.disconnect();
    m_MeshRebuilt.disconnect();
    if (m_pSettings && m_pPublished)
        m_pPublished->UnregisterProperties(m_pSettings->GetProperties(), k_szWaterPrefix);
    m_pPublished = nullptr;
    m_pSettings = nullptr;
    if (m_pWater)
        m_pWater->ReleaseTargets();
}
