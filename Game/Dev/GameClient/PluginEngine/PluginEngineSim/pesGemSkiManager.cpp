/*
 * Gives the ski gem's manager its instance and gem names, and has its companies made and freed by
 * pesGemCompany.
 */
#include "pesGemSkiManager.h"

#include "pesGemCompany.h"

pesGemSkiManager::pesGemSkiManager()
{
    m_sName = s_szInstanceName;
    m_GemName = s_szGemName;
}

pesGemSkiManager::~pesGemSkiManager() = default;

bool pesGemSkiManager::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY || gemType == E_GEM_TYPE_TOURISM; }

sgmCompany* pesGemSkiManager::NewCompany() { return pesGemCompany::s_New(this); }

// Pairs with NewCompany: what s_New allocated must be released through s_Delete.
void pesGemSkiManager::DeleteCompany(sgmCompany* company) { pesGemCompany::s_Delete(company); }
