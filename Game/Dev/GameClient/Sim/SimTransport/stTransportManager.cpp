/*
 * Drives six sub-managers through their life cycle and hands out pointers to them. Init creates
 * those that have no live instance yet, and a member left null means the sub-manager belongs to
 * someone else. Ignite, Stop and the scene calls therefore reach only the owned ones, while the
 * getters also find foreign ones. Creation and start run in one fixed order, and stopping, scene
 * destruction and release run in reverse. The render flags share one table, used both for the
 * property set and for reading the settings.
 */
#include "stTransportManager.h"

#include <algorithm>
#include <iterator>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "scnTransportFoundationManager.h"
#include "stHubManager.h"
#include "stPathfinder.h"
#include "stTransportFeedbackManager.h"
#include "stTransportRouteManager.h"
#include "strTrackManager.h"

namespace
{
// The settings stTransportManager reads, in the order of its render options
// (the table of s_GetRenderOptions).
constexpr cbSettingDecl kTransportSettings[] = {
    cbSettingDecl::Bool("Render/RoadShape", "0").Added(),
    cbSettingDecl::Bool("Render/RoadCollision", "0").Added(),
    cbSettingDecl::Bool("Render/RoadCollisionBoundBox", "0").Added(),
    cbSettingDecl::Bool("Render/InnerJunctionPolygon", "0").Added(),
    cbSettingDecl::Bool("Render/RoadFoundationText", "0").Added(),
    cbSettingDecl::Bool("Render/RoadRevertText", "0").Added(),
    cbSettingDecl::Bool("Render/RoadMissingPatternPtr", "0").Added(),
};
constexpr s32 kGameScene = 0;

// A new sub-manager, unless its single instance lives already.
template <class M>
M* MakeUnlessLive(M* owned)
{
    // When a foreign instance lives, owned is null and stays null, which marks the sub-manager as
    // not ours to initialise, stop or delete. A repeated Init keeps the one already made.
    if (owned || M::s_FindInstance())
        return owned;
    return OX_NEW(E_POOL_SIM) M();
}

// Takes the pointer by reference to null it after deletion, so that a second Exit, or the
// destructor's check after Exit, finds nothing left to free.
template <class M>
void Release(M*& owned)
{
    if (!owned)
        return;
    owned->Exit();
    OX_DELETE(owned);
    owned = nullptr;
}

// The result is null when the sub-manager is neither owned here nor living elsewhere, so callers
// have to test it, as Serialize does.
template <class M>
M* Live(M* owned)
{
    return owned ? owned : M::s_FindInstance();
}
} // namespace

cbSettingTable stTransportManager::s_GetSettings() { return cbMakeSettingTable(kTransportSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(stTransportManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(stTransportManager)

const stTransportManager::RenderOption* stTransportManager::s_GetRenderOptions()
{
    // The order must follow E_RENDER, which indexes this table directly. The first seven rows must
    // also match kTransportSettings row by row, since Ignite uses one index for both.
    static const RenderOption options[E_RENDER_COUNT] = {
        {"Render/RoadShape", &stTransportManager::m_bRenderRoadShape},
        {"Render/RoadCollision", &stTransportManager::m_bRenderRoadCollision},
        {"Render/RoadCollisionBoundBox", &stTransportManager::m_bRenderRoadCollisionBoundBox},
        {"Render/InnerJunctionPolygon", &stTransportManager::m_bRenderInnerJunctionPolygon},
        {"Render/RoadFoundationText", &stTransportManager::m_bRenderRoadFoundationText},
        {"Render/RoadRevertText", &stTransportManager::m_bRenderRoadRevertText},
        {"Render/RoadMissingPatternPtr", &stTransportManager::m_bRenderRoadMissingPatternPtr},
        {"Render/RenderRoadPatternTagText", &stTransportManager::m_bRenderRoadPatternTagText},
    };
    return options;
}

void stTransportManager::s_FillPropertySet(mpPropertySet<stTransportManager>& set)
{
    const RenderOption* options = s_GetRenderOptions();
    for (u32 i = 0; i < E_RENDER_COUNT; ++i)
        set.AddVariable(options[i].m_szPath, options[i].m_pMember, 0, "");
    set.AddVariable("Update/ForceUseSplittedAABBMode", &stTransportManager::m_SplitMode, 0, "");
}

stTransportManager::stTransportManager(sbSimManagerLinks* links) : m_pSimLinks(links)
{
    m_sName = "stTransportManager";
    m_SplitMode = stESplittingForceMode_DISABLED;
}

stTransportManager::~stTransportManager()
{
    ReleaseMessengerLink();
    cmBaseManager* owned[6];
    GetOwned(owned);
    // After a regular Exit all six pointers are null, so the shutdown, including the base class's,
    // is not run a second time from here.
    if (std::any_of(std::begin(owned), std::end(owned), [](cmBaseManager* m) { return m != nullptr; }))
        Exit();
}

// Callers rely on the slot order: CanSave blanks the feedback manager by its index 3, and Stop and
// Reset walk from 5 down to 0. Slots can be null and must be tested.
void stTransportManager::GetOwned(cmBaseManager* (&out)[6]) const
{
    out[0] = m_pFoundationManager;
    out[1] = m_pPathfinder;
    out[2] = m_pTrackManager;
    out[3] = m_pFeedbackManager;
    out[4] = m_pRouteManager;
    out[5] = m_pHubManager;
}

bool stTransportManager::Init()
{
    bool result = ceComponentManager::Init();
    // All six are made before the first one is initialised, so an Init below already finds its
    // siblings' instances.
    m_pFoundationManager = MakeUnlessLive(m_pFoundationManager);
    m_pPathfinder = MakeUnlessLive(m_pPathfinder);
    m_pTrackManager = MakeUnlessLive(m_pTrackManager);
    m_pFeedbackManager = MakeUnlessLive(m_pFeedbackManager);
    m_pRouteManager = MakeUnlessLive(m_pRouteManager);
    m_pHubManager = MakeUnlessLive(m_pHubManager);
    cmBaseManager* owned[6];
    GetOwned(owned);
    for (cmBaseManager* manager : owned)
        if (manager)
            result = manager->Init() && result;
    return result;
}

bool stTransportManager::Exit()
{
    ReleaseMessengerLink();
    // The update state goes while the sub-managers still exist; they are then released in the
    // reverse of their creation order.
    DropUpdateState();
    Release(m_pHubManager);
    Release(m_pRouteManager);
    Release(m_pFeedbackManager);
    Release(m_pTrackManager);
    Release(m_pPathfinder);
    Release(m_pFoundationManager);
    ceComponentManager::Exit();
    return true;
}

bool stTransportManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    // Every option but the pattern tag text is a setting too.
    const RenderOption* options = s_GetRenderOptions();
    // Without a settings instance the flags keep the values they had.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        for (u32 i = 0; i < E_RENDER_ROAD_PATTERN_TAG_TEXT; ++i)
            settings->Read(kTransportSettings[i], this->*options[i].m_pMember);
    ConnectMessenger();
    cmBaseManager* owned[6];
    GetOwned(owned);
    for (cmBaseManager* manager : owned)
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool stTransportManager::Stop()
{
    ReleaseMessengerLink();
    m_pJunctionPrototype = nullptr;
    DropUpdateState();
    cmBaseManager* owned[6];
    GetOwned(owned);
    // Last created, first stopped. The results are not collected, and Stop reports true whatever
    // they are.
    for (s32 i = 5; i >= 0; --i)
        if (owned[i])
            owned[i]->Stop();
    ceComponentManager::Stop();
    return true;
}

// Despite its name this is the scene creation step: it passes SceneCreate on to the owned
// sub-managers and answers true for every scene type, whatever they return.
bool stTransportManager::CanSave(s32 sceneType)
{
    if (sceneType != kGameScene)
        return true;
    cmBaseManager* owned[6];
    GetOwned(owned);
    owned[3] = nullptr; // the feedback manager has no scene of its own
    for (cmBaseManager* manager : owned)
        if (manager)
            manager->SceneCreate(sceneType);
    return true;
}

bool stTransportManager::Reset(s32 sceneType)
{
    if (sceneType != kGameScene)
        return true;
    bool result = true;
    cmBaseManager* owned[6];
    GetOwned(owned);
    // Here the feedback manager takes part too, and a failing sub-manager does not stop the others
    // from dropping their scene.
    for (s32 i = 5; i >= 0; --i)
        if (owned[i])
            result = owned[i]->SceneDestroy(sceneType) && result;
    // The component lists are emptied only after the sub-managers have dropped their scene, so
    // they are still filled while that runs. They hold plain pointers, and clearing them destroys
    // no component.
    m_vpJunctions.clear();
    m_vpLines.clear();
    m_vpTouched.clear();
    m_vpDeferredConnectors.clear();
    DropUpdateState();
    return result;
}

bool stTransportManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    {
        // The inner braces end the tag's life before the track manager touches the stream; without
        // them the track data would be handled while the tag is still open.
        cbSerializeTag tag(stream, 0);
    }
    strTrackManager* tracks = GetTrackManager();
    // A save with a non-zero header id, or the lack of a track manager, is no error: the stream
    // then holds just the empty chunk.
    if (save.GetHeaderId() != 0 || !tracks)
        return true;
    return tracks->Serialize(stream, save);
}

scnTransportFoundationManager* stTransportManager::GetFoundationManager() const { return Live(m_pFoundationManager); }
stPathfinder* stTransportManager::GetPathfinder() const { return Live(m_pPathfinder); }
strTrackManager* stTransportManager::GetTrackManager() const { return Live(m_pTrackManager); }
stTransportFeedbackManager* stTransportManager::GetFeedbackManager() const { return Live(m_pFeedbackManager); }
stTransportRouteManager* stTransportManager::GetRouteManager() const { return Live(m_pRouteManager); }
stHubManager* stTransportManager::GetHubManager() const { return Live(m_pHubManager); }

bool stTransportManager::IsInRebuildList(const ceComponent* component) const
{
    // Null is never reported as listed, even if the rebuild list held a null entry.
    if (!component)
        return false;
    for (const ceComponent* c : m_vpRebuildList)
        if (c == component)
            return true;
    return false;
}
