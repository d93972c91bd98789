/*
 * Creates the engine's mesh bank and, when the links hold both a maker and a destroyer, the motion
 * bank, and frees them in that same order.
 */
#include "mgEngineBank.h"

#include "mshBank.h"
#include "oxMem.h"

mgEngineBankLinks& mgEngineBankLinks::s_Get()
{
    static mgEngineBankLinks s_Links;
    return s_Links;
}

mgEngineBank::mgEngineBank()
{
    m_pMeshBank = OX_NEW(22) mshBank();
    const mgEngineBankLinks& links = mgEngineBankLinks::s_Get();
    if (links.m_pfnCreateMotionBank && links.m_pfnDestroyMotionBank)
    {
        m_pMotionBank = links.m_pfnCreateMotionBank();
        // Kept from creation time, so later changes to the links do not affect how this bank is
        // freed.
        m_pfnDestroyMotionBank = links.m_pfnDestroyMotionBank;
    }
}

mgEngineBank::~mgEngineBank()
{
    OX_DELETE(m_pMeshBank);
    m_pMeshBank = nullptr;
    if (m_pMotionBank && m_pfnDestroyMotionBank)
        m_pfnDestroyMotionBank(m_pMotionBank);
    m_pMotionBank = nullptr;
}
