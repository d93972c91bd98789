#include "lmcCoTransportRoute.h"

#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "oxFixedString.h"
#include "oxLog.h"

namespace
{
const char* const kRouteComponentModule = "LIVE";
}

lmcCoTransportRoute::lmcCoTransportRoute()
{
    // A component made outside its pool (a test's) stays unbound instead of asserting.
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    if (registry && registry->Find(oxFixedString("LMCCOTRANSPORTROUTE")))
        BindPool("LMCCOTRANSPORTROUTE");
}

lmcCoTransportRoute::~lmcCoTransportRoute() = default;

bool lmcCoTransportRoute::OnCreate(ceEntity*, ceEntityPrototype*)
{
    OX_ASSERT_TEXT(m_eStage == EStage_INSTANCE, kRouteComponentModule, "m_eStage == EStage_INSTANCE",
                   "[lmcCoTransportRoute] Corruption!");
    m_fTimer = 0.0f;
    m_eStage = EStage_READY;
    return true;
}

bool lmcCoTransportRoute::OnDestroy()
{
    Release();
    OX_ASSERT_TEXT(m_eStage == EStage_READY, kRouteComponentModule, "m_eStage == EStage_READY",
                   "[lmcCoTransportRoute] Corruption!");
    m_eStage = EStage_INSTANCE;
    return true;
}

void lmcCoTransportRoute::OnEnable(bool enable)
{
    if (!enable)
        Release();
    ceComponent::OnEnable(enable);
}

void lmcCoTransportRoute::Release()
{
    while (m_eStage != EStage_READY)
    {
        switch (m_eStage)
        {
        case EStage_RUNNING:
            m_eStage = EStage_BINDING;
            break;
        case EStage_BINDING:
            m_eStage = EStage_READY;
            break;
        default:
            OX_ERROR(kRouteComponentModule, "[lmcCoTransportRoute] Release : unhandled enumeration %d (0x%08x).",
                     (s32)m_eStage, (u32)m_eStage);
            m_eStage = EStage_READY;
            break;
        }
    }
}

void lmcCoTransportRoute::Update(const cglTimeDesc& time)
{
    if (m_fTimer > 0.0f)
    {
        m_fTimer -= time.m_fRasterDelta[0];
        if (m_fTimer > 0.0f)
            return;
        m_fTimer = 0.0f;
    }
    if (m_eStage == EStage_READY)
    {
        if (IsEnabled())
            m_eStage = EStage_BINDING;
        else
            m_fTimer = s_fDisabledWait;
    }
}
