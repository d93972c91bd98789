#include "ssfSurfaceManager.h"

ssfSurfaceManager::ssfSurfaceManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "ssfSurfaceManager"; }

ssfSurfaceManager::~ssfSurfaceManager() = default;

void ssfSurfaceManager::OnCollisionChanged(const sclCollisionShape* shape)
{
    if (shape)
        ++m_uChangeCounter;
}
