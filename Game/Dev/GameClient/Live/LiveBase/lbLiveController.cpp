#include "lbLiveController.h"

#include <algorithm>

#include "cbPools.h"
#include "cbSave.h"
#include "lmcMacroManager.h"
#include "lmdAmbianceManager.h"
#include "lmdLivePlaylistManager.h"
#include "lmdLiveRandom.h"
#include "lsmMissionManager.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnSayneteManager.h"
#include "mktVehicleManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sltLayoutManager.h"

namespace
{
const char* const kLiveModule = "LIVE";

lbLiveController::ManagerMaker& Maker()
{
    static lbLiveController::ManagerMaker s_Maker;
    return s_Maker;
}

// The real manager of each list index, in the fixed order.
cmBaseManager* MakeRealManager(u32 index)
{
    switch (index)
    {
    case 0:
        return OX_NEW(E_POOL_LIVE) lmdLivePlaylistManager();
    case 1:
        return OX_NEW(E_POOL_LIVE) lmdAmbianceManager();
    case 2:
        return OX_NEW(E_POOL_LIVE) lmcMacroManager();
    case 3:
        return OX_NEW(E_POOL_LIVE) lsnSayneteManager();
    case 4:
        return OX_NEW(E_POOL_LIVE) lsmMissionManager();
    case 5:
        return OX_NEW(E_POOL_LIVE) lsmReportManager();
    case 6:
        return OX_NEW(E_POOL_LIVE) lsmSelectionManager();
    default:
        return nullptr;
    }
}
} // namespace

void lbLiveController::s_SetManagerMaker(const ManagerMaker& maker) { Maker() = maker; }

lbLiveController::lbLiveController() = default;

lbLiveController::~lbLiveController()
{
    UnregisterEntryHandlers();
    if (m_pVehicles)
        mktVehicleManager::s_DestroyInstance();
    // Left over after a missing Exit: the controller owns the random source and the managers.
    if (m_pCtManagers)
    {
        for (cmBaseManager* manager : *m_pCtManagers)
            OX_DELETE(manager);
        m_pCtManagers->clear();
    }
    if (m_pLiveRandom)
    {
        OX_DELETE(m_pLiveRandom);
        m_pLiveRandom = nullptr;
    }
}

void lbLiveController::CreateManagers()
{
    m_pCtManagers->reserve(8);
    for (u32 index = 0; index < E_MANAGER_COUNT; ++index)
    {
        cmBaseManager* manager = Maker() ? Maker()(index) : nullptr;
        if (!manager)
            manager = MakeRealManager(index);
        m_pCtManagers->push_back(manager);
    }
}

bool lbLiveController::Init()
{
    bool result = clLiveController::Init();
    if (!result)
        return result;
    if (!m_pLiveRandom)
    {
        m_pLiveRandom = OX_NEW(E_POOL_LIVE) lmdLiveRandom();
        m_pLiveRandom->Init();
    }
    if (m_pCtManagers->empty())
        CreateManagers();
    for (cmBaseManager* manager : *m_pCtManagers)
        result = manager->Init() && result;

    if (!lsnDBPrototype::s_HasInstance())
    {
        m_pPrototypes = std::make_unique<lsnDBPrototype>();
        result = m_pPrototypes->Init() && result;
    }
    // Until the saynete manager owns them, the saynete and animation databases live beside the
    // prototypes.
    if (!lsnDBSaynete::s_HasInstance())
    {
        m_pSaynetes = std::make_unique<lsnDBSaynete>();
        result = m_pSaynetes->Init() && result;
    }
    if (!lsnDBAnimation::s_HasInstance())
    {
        m_pAnimations = std::make_unique<lsnDBAnimation>();
        result = m_pAnimations->Init() && result;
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
    if (m_pLiveRandom)
        m_pLiveRandom->Start();
    bool result = clLiveController::Ignite(context);
    if (!result)
        return result;
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            result = manager->Ignite(context) && result;
    if (m_pPrototypes)
        result = m_pPrototypes->Start() && result;
    if (m_pSaynetes)
        result = m_pSaynetes->Start() && result;
    if (m_pAnimations)
        result = m_pAnimations->Start() && result;
    RegisterEntryHandlers();
    return result;
}

bool lbLiveController::Shutdown()
{
    if (m_pLiveRandom)
        m_pLiveRandom->Shutdown();
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            manager->Stop();
    UnregisterEntryHandlers();
    if (m_pPrototypes && m_pPrototypes->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pPrototypes->Shutdown();
    if (m_pSaynetes && m_pSaynetes->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pSaynetes->Shutdown();
    if (m_pAnimations && m_pAnimations->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pAnimations->Shutdown();
    return clLiveController::Shutdown();
}

bool lbLiveController::Reset(s32 arg)
{
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            manager->Reset(arg);
    return true;
}

bool lbLiveController::Destroy()
{
    if (m_pLiveRandom)
    {
        m_pLiveRandom->Destroy();
        OX_DELETE(m_pLiveRandom);
        m_pLiveRandom = nullptr;
    }
    if (m_pCtManagers)
    {
        for (cmBaseManager* manager : *m_pCtManagers)
        {
            manager->Exit();
            OX_DELETE(manager);
        }
        m_pCtManagers->clear();
    }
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
    if (m_pSaynetes)
    {
        if (m_pSaynetes->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pSaynetes->Destroy();
        m_pSaynetes.reset();
    }
    if (m_pAnimations)
    {
        if (m_pAnimations->GetInternalState() == clSimpleton::EState_STAGE1)
            m_pAnimations->Destroy();
        m_pAnimations.reset();
    }
    if (m_pVehicles)
    {
        mktVehicleManager::s_DestroyInstance();
        m_pVehicles = nullptr;
    }
    return clLiveController::Destroy();
}

bool lbLiveController::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version > E_SCENE_CHUNK_VERSION)
    {
        // A later game's chunk: its layout is unknown here, so the city loads without live state.
        OX_ERROR(kLiveModule, "[lbLiveController] scene chunk of version %u is newer than %u: skipped.",
                 (unsigned)version, (unsigned)E_SCENE_CHUNK_VERSION);
        tag.Skip();
        return true;
    }
    if (version < 2)
    {
        OX_ERROR(kLiveModule, "[lbLiveController] scene serialization was skipped due to an older version.");
        tag.Skip();
        return true;
    }

    static const std::vector<cmBaseManager*> s_vNone;
    const std::vector<cmBaseManager*>& managers = m_pCtManagers ? *m_pCtManagers : s_vNone;
    bool result = true;
    if (version >= 4)
        for (cmBaseManager* manager : managers)
            result = manager->SceneSerialize(stream, save) && result;

    // A field is read only when the chunk still holds its bytes.
    const bool reading = stream.IsLoading();
    u32 seed = 0;
    if (version >= 3)
    {
        if (!reading && m_pLiveRandom)
            seed = m_pLiveRandom->GetSeed();
        if ((reading && tag.GetBytesLeft() < 4) || stream.SerializeU32(seed) != 1)
        {
            OX_ERROR(kLiveModule, "[lbLiveController] scene chunk ends before its random seed.");
            if (reading)
                tag.Skip();
            return false;
        }
    }
    if (reading && m_pLiveRandom)
        m_pLiveRandom->Reseed(seed);

    // The stored count only bounds the second pass: nothing is made from it.
    u32 count = (u32)managers.size();
    if ((reading && tag.GetBytesLeft() < 4) || stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kLiveModule, "[lbLiveController] scene chunk ends before its manager count.");
        if (reading)
            tag.Skip();
        return false;
    }
    const size_t passes = std::min<size_t>(count, managers.size());
    for (size_t i = 0; i < passes; ++i)
        managers[i]->SceneSerialize(stream, save);
    return result;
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
