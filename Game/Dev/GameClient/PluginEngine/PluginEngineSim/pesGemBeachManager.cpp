/*
 * Gives the beach gem's manager its instance and gem names, and has its companies made and freed
 * by pesGemCompany.
 */
#include "pesGemBeachManager.h"

#include "pesGemCompany.h"

pesGemBeachManager::pesGemBeachManager()
{
    m_sName = s_szInstanceName;
    m_GemName = s_szGemName;
}

pesGemBeachManager::~pesGemBeachManager() = default;

bool pesGemBeachManager::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY || gemType == E_GEM_TYPE_TOURISM; }

sgmCompany* pesGemBeachManager::NewCompany() { return pesGemCompany::s_New(this); }

// Pairs with NewCompany: what s_New allocated must be released through s_Delete.
void pesGemBeachManager::DeleteCompany(sgmCompany* company) { pesGemCompany::s_Delete(company); }
