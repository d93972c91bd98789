#include "lsnTraficController.h"

#include "lsnTraficSampler.h"

lsnTraficController::~lsnTraficController()
{
    if (m_pSampler)
    {
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE2)
            m_pSampler->Shutdown();
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pSampler->Destroy();
        delete m_pSampler;
    }
}

bool lsnTraficController::Init()
{
    const bool result = lsnContextController::Init();
    if (!m_pSampler)
        m_pSampler = new lsnTraficSampler();
    m_pSampler->Init();
    return result;
}

bool lsnTraficController::Start()
{
    const bool result = lsnContextController::Start();
    if (m_pSampler)
        m_pSampler->Start();
    return result;
}

bool lsnTraficController::Shutdown()
{
    if (m_pSampler)
        m_pSampler->Shutdown();
    return lsnContextController::Shutdown();
}

bool lsnTraficController::Destroy()
{
    if (m_pSampler)
    {
        m_pSampler->Destroy();
        delete m_pSampler;
        m_pSampler = nullptr;
    }
    return lsnContextController::Destroy();
}

void lsnTraficController::RegisterSettings(mpBasePropertySet* settings)
{
    if (m_pSampler)
        m_pSampler->RegisterProperties(settings);
}

void lsnTraficController::UnregisterSettings(mpBasePropertySet* settings)
{
    if (m_pSampler)
        m_pSampler->UnregisterProperties(settings);
}

bool lsnTraficController::TryBind(lsnCoContext*, bool) { return false; }

void lsnTraficController::ResetBindings() {}

void lsnTraficController::RebuildContext(lsnCoContext*) {}
