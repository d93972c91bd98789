#pragma once
// The manager of the live contexts (the component manager of LSNCOCONTEXT): it follows the
// camera, keeps the contexts of the roads and buildings the display drew within the camera's live
// distance in two sets (network, building), and asks its five controllers (traffic, decoration,
// scene, orphan, beacon) to bind content to them in timed passes, one bound building per pass. It
// drops content when the live layer is switched off, on a world reset and on scene types without
// live content, and formats and draws the live statistics text.
#include <boost/signals2/connection.hpp>

#include <set>
#include <string>
#include <vector>

#include "ceComponentManager.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "lsnCameraData.h"
#include "mmPnt.h"
#include "oxTypes.h"

class ceEntity;
class dsDisplayTraversal;
class lsnCoContext;
class lsnContextController;
class mpBasePropertySet;

// Orders contexts by the sequence number each took when it was made.
struct lsnContextOrder
{
    bool operator()(const lsnCoContext* a, const lsnCoContext* b) const;
};

// An ordered set of contexts without duplicates. A context stays after it leaves range: only
// Erase and Clear take it out.
class lsnContextSet
{
public:
    typedef std::set<lsnCoContext*, lsnContextOrder> Contexts;

    virtual ~lsnContextSet() = default;
    virtual void Insert(lsnCoContext* context);
    virtual void Erase(lsnCoContext* context);
    virtual void Clear();
    // The in-range flag of every member.
    virtual void SetInRange(bool inRange);
    virtual const Contexts& GetContexts() const { return m_Contexts; }

private:
    Contexts m_Contexts;
};

// The network set (mask 1) and the building set (mask 2).
class lsnContextRegistry
{
public:
    enum : u32
    {
        E_NETWORK = 1,
        E_BUILDING = 2,
        E_BOTH = 3,
    };
    void Insert(u32 mask, lsnCoContext* context);
    void Erase(u32 mask, lsnCoContext* context);
    void Clear(u32 mask);
    void SetInRange(u32 mask, bool inRange);
    // The network set for mask 1, the building set otherwise.
    const lsnContextSet::Contexts& GetContexts(u32 mask) const;

private:
    lsnContextSet m_aSets[2];
};

// A node the display drew this frame, as the scans read it: the entity its owner record names
// (null without one), its position and whether it answers the flag test with 32.
struct lsnVisibleNode
{
    ceEntity* m_pEntity = nullptr;
    P3f m_Position{0.f, 0.f, 0.f};
    bool m_bFlag32 = false;
};

class lsnContextManager : public ceComponentManager
{
public:
    enum : u32
    {
        E_FLAG_RESCAN = 2,
        E_FLAG_ENABLED = 4,
    };
    // Indices of the controllers, in the order of every pass that asks them all.
    enum : u32
    {
        E_TRAFIC = 0,
        E_DECORATION,
        E_SAYNETE,
        E_ORPHAN,
        E_BEACON,
        E_CONTROLLER_COUNT
    };
    // Broadcasts the manager reacts to.
    enum : s32
    {
        E_NOTIFY_CAN_SAVE = 4,
        E_NOTIFY_RESET = 5,
        E_NOTIFY_SCENE_TYPE = 7,
        E_NOTIFY_LAYOUT = 8,
        E_NOTIFY_CAMERA_DATA = 9,
        E_NOTIFY_CONNECTOR = 12,
        E_NOTIFY_JUNCTION = 33,
    };
    static constexpr f32 s_fSettleDelay = 1.5f;
    static constexpr f32 s_fMoveThreshold = 0.1f;
    static constexpr const char* s_szTimeOutSetting = "Live/ContextManager/TimeOutBuildingBinding";
    static constexpr const char* s_szStatisticsFormat =
        "    Stats Live    \n------------------\nVehicles    : %d\nPedestrians : %d\nRoads       : %d\n\nSpawn\n"
        "Capacity : %d\nSampling : %d\n\nPool\nSize        : %d\nActors      : %d\nFreeSlots   : %d\nActor "
        "Creation : %d\nActor Retrieve : %d";

    lsnContextManager();
    // What Exit did not release goes (controllers stepped down, registry, connection).
    ~lsnContextManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    // The base Init, then the five controllers (each Init), the registry and the building
    // binding time-out read from its setting.
    bool Init() override;
    // Both sets cleared, the registry and the controllers (stepped down) deleted, the base Exit.
    bool Exit() override;
    // The base Ignite; on success the controllers started and the rescan flag cleared. The
    // message handler connected in every case.
    bool Ignite(const cmIgniteContext& context) override;
    // Both sets cleared, the controllers shut down, the base Stop.
    bool Stop() override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // The context erased from both sets, its bindings removed, the entity's messages taken back by
    // the message manager, then the base hook.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // Simulation message 8 (a layout was rebuilt): the traffic of the entity's context rebuilt.
    virtual void OnMessage(const cmeMessage& message);

    // A camera move sets the rescan flag, as does a scan due again (see FrameUpdate).
    void UpdateCamera(const cglTimeDesc& time);
    bool IsInRange(const lsnVisibleNode& node, ceEntity* entity) const;
    void ScanVisible(u32 mask);
    void Rescan();
    void BindNetwork();
    void BindBuildings();
    void BindBuildingsAndRoads();
    void FrameUpdate(const cglTimeDesc& time);

    // Each controller's settings, then the building binding time-out.
    void RegisterSettings(mpBasePropertySet* settings);
    void UnregisterSettings(mpBasePropertySet* settings);
    const lsnContextSet::Contexts& GetContexts(u32 mask) const;

    // The statistics text with the counters and the pool's figures (0 without a pool); the
    // traffic spawn counters are 0, the program having no traffic sampler.
    static std::string s_FormatStatistics();
    // The statistics text drawn with the engine's debug font at (back-buffer width - 250, 100),
    // depth 0, in opaque white; nothing without an engine or a debug font. The display frame
    // calls it while its live-context debug flag is on.
    static void s_DrawStatistics();
    static constexpr f32 s_fStatisticsRightMargin = 250.f;
    static constexpr f32 s_fStatisticsTop = 100.f;

    static void s_SetEnabled(bool enabled) { ms_bEnabled = enabled; }
    static bool s_IsEnabled() { return ms_bEnabled; }
    static void s_SetSuspended(bool suspended) { ms_bSuspended = suspended; }
    static bool s_IsSuspended() { return ms_bSuspended; }
    static void s_CountVehicle() { ++ms_iVehicles; }
    static void s_CountPedestrian() { ++ms_iPedestrians; }
    static void s_CountRoad() { ++ms_iRoads; }
    static void s_ResetCounters() { ms_iVehicles = ms_iPedestrians = ms_iRoads = 0; }
    static s32 s_GetVehicleCount() { return ms_iVehicles; }
    static s32 s_GetPedestrianCount() { return ms_iPedestrians; }
    static s32 s_GetRoadCount() { return ms_iRoads; }
    static f32 s_GetTimeOut() { return ms_fTimeOut; }
    static void s_SetTimeOut(f32 timeOut) { ms_fTimeOut = timeOut; }
    // The time-out from "Live/ContextManager/TimeOutBuildingBinding" when that setting exists; a
    // negative or non-finite value is refused with an Error and the time-out kept.
    static void s_ReadTimeOut();

    // The lists the scans read: the network nodes (roads, junctions) and the building nodes the
    // display drew this frame.
    std::vector<lsnVisibleNode>& GetVisibleNodes(u32 mask) { return m_avVisible[mask == 1 ? 0 : 1]; }
    // Both lists refilled from a traversal the display has culled: the network list from its road
    // list (roads and junctions), the building list from its building list. Each node carries the
    // entity of its owner record, its world position (a graphic's world sphere centre) and
    // whether it is of the building class (32).
    void TakeVisibleNodes(const dsDisplayTraversal& drawn);
    // With a display manager whose scene engine holds a drawn display traversal: its lists taken
    // (TakeVisibleNodes), true. Otherwise the lists stay as they are, false.
    bool TakeDrawnNodes();

    u32 GetFlags() const { return m_uFlags; }
    lsnContextController* GetController(u32 index) const;
    f32 GetBuildingTimer() const { return m_fBuildingTimer; }
    f32 GetSettleTimer() const { return m_fSettleTimer; }
    bool IsNetworkPassPending() const { return m_bNetworkPassPending; }
    const lsnCameraData& GetCameraLiveData() const { return m_CameraLiveData; }

    // The entity a visible node names.
    static ceEntity* s_EntityOf(const lsnVisibleNode& node) { return node.m_pEntity; }

private:
    // The sets cleared, the registry and the controllers (stepped down) deleted, the message
    // handler disconnected.
    void Release();
    // Every controller's RemoveAllBindings, both sets and the rescan flag cleared, the pool's
    // released actors destroyed.
    void TearDown();
    void OnLayoutChanged();
    void OnCameraDataChanged(const void* data);
    static bool s_CurrentLiveData(lsnCameraData& out);

    u32 m_uFlags = 0;
    std::vector<lsnContextController*>* m_pControllers = nullptr;
    lsnContextRegistry* m_pRegistry = nullptr;
    bool m_bNetworkPassPending = false;
    bool m_bMovedThisFrame = false; // the camera moved in this frame's UpdateCamera
    bool m_bRescanAgain = false;    // the next frame scans again
    lsnCameraData m_CameraLiveData;
    const void* m_pLastCameraData = nullptr;
    f32 m_fLastHeight = 0.f;
    P3f m_LastEye{0.f, 0.f, 0.f};
    P3f m_LastTarget{0.f, 0.f, 0.f};
    f32 m_fBuildingTimer = 0.f;
    f32 m_fSettleTimer = 0.f;
    boost::signals2::connection m_MessageConnection;
    std::vector<lsnVisibleNode> m_avVisible[2];

    static inline f32 ms_fTimeOut = 1.0f;
    static inline bool ms_bEnabled = true;
    static inline bool ms_bSuspended = false;
    static inline s32 ms_iVehicles = 0;
    static inline s32 ms_iPedestrians = 0;
    static inline s32 ms_iRoads = 0;
};
