#include "ggMiniquadsManager.h"

#include "oxMem.h"

ggMiniquadsManager* ggMiniquadsManager::ms_pInstance = nullptr;

void ggMiniquadsManager::s_Create()
{
    if (!ms_pInstance)
        ms_pInstance = OX_NEW(0) ggMiniquadsManager();
}

void ggMiniquadsManager::s_Destroy()
{
    if (ms_pInstance)
        OX_DELETE(ms_pInstance);
    ms_pInstance = nullptr;
}

void ggMiniquadsManager::Set(EEntry which, bool on, f32 distance)
{
    if (which >= E_ENTRY_COUNT)
        return;
    Entry& entry = m_aEntries[which];
    entry.m_bOn = on;
    entry.m_fDistance = distance;
    entry.m_fSquaredDistance = distance * distance;
}
