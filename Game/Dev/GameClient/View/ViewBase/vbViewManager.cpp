#include "vbViewManager.h"

vbViewManager::vbViewManager()
{
    m_sName = "vbViewManager";
}

vbViewManager::~vbViewManager() = default;

void vbViewManager::SetDomainLinks(dbDisplayManager* display, sbSimManager* sim)
{
    m_pSimManager = sim;
    m_pSelf = this;
    m_pDisplayManager = display;
}
