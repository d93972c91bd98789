/*
 * Makes the seaside handler in Init, lends it to the placement tools in Ignite and takes it back
 * in Stop, Exit or the destructor. m_bRegistered records whether the tools hold the raw pointer,
 * so removal has to come before each deletion.
 */
#include "pesManagerSeaSide.h"

#include "oxMem.h"
#include "pesPlacementSeaSideCollisionHandler.h"
#include "pesViewLinks.h"

namespace
{
constexpr u32 k_GemPool = 15; // "_GEM"
} // namespace

pesManagerSeaSide::pesManagerSeaSide() = default;

pesManagerSeaSide::~pesManagerSeaSide()
{
    // Without Exit the handler still leaves the placement tools' list before it goes.
    RemoveHandler();
    OX_DELETE(m_pHandler);
}

bool pesManagerSeaSide::Init()
{
    bool result = cmBaseManager::Init();
    // A repeated Init keeps the existing handler and runs its Setup again.
    if (!m_pHandler)
        m_pHandler = OX_NEW(k_GemPool) pesPlacementSeaSideCollisionHandler();
    // Setup stands left of the && so that it runs even when the base Init failed.
    result = m_pHandler->Setup() && result;
    return result;
}

bool pesManagerSeaSide::Exit()
{
    bool result = cmBaseManager::Exit();
    if (!m_pHandler)
        return result;
    RemoveHandler();
    result = m_pHandler->Shutdown() && result;
    OX_DELETE(m_pHandler);
    m_pHandler = nullptr;
    return result;
}

bool pesManagerSeaSide::Ignite(const cmIgniteContext& context)
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    if (m_pHandler && !m_bRegistered && links.m_pfnAddPlacementHandler)
    {
        links.m_pfnAddPlacementHandler(m_pHandler);
        m_bRegistered = true;
    }
    return cmBaseManager::Ignite(context);
}

bool pesManagerSeaSide::Stop()
{
    RemoveHandler();
    return cmBaseManager::Stop();
}

void pesManagerSeaSide::RemoveHandler()
{
    // The flag lets Stop, Exit and the destructor follow one another with a single removal.
    if (!m_bRegistered)
        return;
    m_bRegistered = false;
    if (pesViewLinks::s_Get().m_pfnRemovePlacementHandler)
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler(m_pHandler);
}
