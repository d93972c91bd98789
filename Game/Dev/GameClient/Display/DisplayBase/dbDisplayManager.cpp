/*
 * Keeps plain pointers to the view and simulation managers; its destructor deletes neither of
 * them.
 */
#include "dbDisplayManager.h"

dbDisplayManager::dbDisplayManager() { m_sName = "dbDisplayManager"; }

dbDisplayManager::~dbDisplayManager() = default;

void dbDisplayManager::SetDomainLinks(vbViewManager* view, sbSimManager* sim)
{
    m_pSimManager = sim;
    m_pViewManager = view;
    m_pSelf = this;
}
