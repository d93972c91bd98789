/*
 * Ties the planet data's settings keys to this member's lifetime: Init publishes them, and Exit,
 * which the destructor also runs, withdraws them.
 */
#include "ggPlanetMember.h"

#include "oxMem.h"
#include "rsManager.h"

namespace
{
const char* const k_szPlanetPrefix = "Planet/";
}

ggMemberPtr ggPlanetMember::s_Make() { return ggMemberPtr(OX_NEW(0) ggPlanetMember()); }

ggPlanetMember::ggPlanetMember() : m_pPlanet(OX_NEW(0) ggPlanetManager()) {}

ggPlanetMember::~ggPlanetMember() { Exit(); }

void ggPlanetMember::Init(ggManager&)
{
    m_pPlanet->InitResources();
    m_pSettings = rsManager::s_GetInstance();
    if (m_pSettings)
        m_pPlanet->RegisterProperties(m_pSettings->GetProperties(), k_szPlanetPrefix);
}

void ggPlanetMember::Exit()
{
    if (m_pSettings)
        m_pPlanet->UnregisterProperties(m_pSettings->GetProperties(), k_szPlanetPrefix);
    // Cleared so that a second Exit, such as the destructor's, does not withdraw the keys again.
    m_pSettings = nullptr;
}
