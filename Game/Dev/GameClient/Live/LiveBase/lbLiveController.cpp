#include "lbLiveController.h"

#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryHandlers.h"
#include "mktVehicleManager.h"
#include "sltLayoutManager.h"

// The live managers and the random source join here with the live layer; the
// steps below keep their places in the order.
lbLiveController::lbLiveController() = default;

lbLiveController::~lbLiveController()
{
    UnregisterEntryHandlers();
    if (m_pVehicles)
        mktVehicleManager::s_DestroyInstance();
}

bool lbLiveController::Init()
{
    bool result = clLiveController::Init();
    if (!lsnDBPrototype::s_HasInstance())
    {
        m_pPrototypes = std::make_unique<lsnDBPrototype>();
        result = m_pPrototypes->Init() && result;
    }
    if (!lsnFactory::s_HasInstance())
    {
        m_pFactory = std::make_unique<lsnFactory>();
        result = m_pFactory->Init() && result;
    }
    if (!mktVehicleManager::s_HasInstance())
        m_pVehicles = mktVehicleManager::s_CreateInstance();
    return result;
}

bool lbLiveController::Ignite(const cmIgniteContext& context)
{
    bool result = clLiveController::Ignite(context);
    if (m_pPrototypes)
        result = m_pPrototypes->Start() && result;
    RegisterEntryHandlers();
    return result;
}

bool lbLiveController::Shutdown()
{
    UnregisterEntryHandlers();
    if (m_pPrototypes && m_pPrototypes->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pPrototypes->Shutdown();
    return clLiveController::Shutdown();
}

bool lbLiveController::Destroy()
{
    if (m_pFactory)
    {
        if (m_pFactory->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pFactory->Destroy();
        m_pFactory.reset();
    }
    if (m_pPrototypes)
    {
        if (m_pPrototypes->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pPrototypes->Destroy();
        m_pPrototypes.reset();
    }
    if (m_pVehicles)
    {
        mktVehicleManager::s_DestroyInstance();
        m_pVehicles = nullptr;
    }
    return clLiveController::Destroy();
}

void lbLiveController::RegisterEntryHandlers()
{
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    if (!layouts)
        return;
    UnregisterEntryHandlers();
    m_vpEntryHandlers.push_back(std::make_unique<lsnLEActorHandler>());
    m_vpEntryHandlers.push_back(std::make_unique<lsnLESayneteHandler>());
    m_vpEntryHandlers.push_back(std::make_unique<lsnLEBeaconHandler>());
    for (const auto& handler : m_vpEntryHandlers)
        layouts->RegisterEntryHandler(handler.get());
}

void lbLiveController::UnregisterEntryHandlers()
{
    if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
        for (const auto& handler : m_vpEntryHandlers)
            layouts->UnregisterEntryHandler(handler.get());
    m_vpEntryHandlers.clear();
}
