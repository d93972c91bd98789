#pragma once
// One stop of the public-transport network, shared by every line that calls
// there. It belongs to a stop building (its owner) or stands by a road, held
// by a placement marker on a line section. For each calling line it counts
// the passengers boarding and alighting in the current turn, and it lists the
// metajunctions where the line vehicles halt.
#include <memory>

#include "oxVector.h"

class cbSave;
class ceEntity;
class ceComponent;
class oxStreamIO;
class sltLayoutMarker;
class smtMetaJunction;
class stCoTransportRoute;
class stGemRouteManager;

// One line calling at a stop.
struct stRouteStopLine
{
    static constexpr u16 E_CHUNK_VERSION = 2;

    stCoTransportRoute* m_pRoute = nullptr;
    u32 m_uAlighting = 0;
    u32 m_uBoarding = 0;

    bool Serialize(oxStreamIO& stream, cbSave& save);
};

class stRouteStop
{
public:
    static constexpr u16 E_CHUNK_VERSION = 4;
    // Class tag of a stop in saves: "RSTP".
    static constexpr u32 E_SAVE_TAG = 0x50545352u;
    // The tag metajunction pointers of old stop chunks must resolve to: "MJNC".
    static constexpr u32 E_JUNCTION_SAVE_TAG = 0x434E4A4Du;

    stRouteStop() = default;
    ~stRouteStop() = default;
    stRouteStop(const stRouteStop&) = delete;
    stRouteStop& operator=(const stRouteStop&) = delete;

    // A line that calls twice gets two entries.
    void AddRoute(stCoTransportRoute* route);
    void RemoveRoute(stCoTransportRoute* route);
    u32 GetRouteCount() const { return (u32)m_vRoute.size(); }
    // Null past the end.
    stRouteStopLine* GetRouteEntry(u32 index);
    const stRouteStopLine* GetRouteEntry(u32 index) const;
    s32 FindRouteEntry(const stCoTransportRoute* route) const;
    // Appends every calling line not listed yet.
    void CollectRoutes(oxVector<stCoTransportRoute*>& out) const;
    void CountPassenger(const stCoTransportRoute* route, bool boarding);
    // The people boarding, or getting off, here for the line of that identifier, over its
    // entries; 0 when the line has none.
    u32 GetBoardingNumber(u32 lineId) const;
    u32 GetDetrainingNumber(u32 lineId) const;
    void ResetPassengerCounts();
    void RefreshOwnerManager();
    stGemRouteManager* GetOwnerManager() const { return m_pOwnerManager; }

    bool HasMetaJunctions() const { return !m_vpMetaJunction.empty(); }
    bool HasMetaJunction(const smtMetaJunction* junction) const;
    const oxVector<smtMetaJunction*>& GetMetaJunctions() const { return m_vpMetaJunction; }
    // Finds the stop's halting points when it has none yet.
    void RebuildMetaJunctions();
    // Each listed metajunction forgets the stop; the list is emptied.
    void DetachMetaJunctions();
    // A halting point about to be freed leaves the list (the junction is not told).
    void ForgetMetaJunction(const smtMetaJunction* junction);
    // The owner's position or the target's line going away empties the list.
    void OnComponentRemoved(const ceComponent* component);
    // The entity of the owner or of the target's line changed: the stop lets its
    // halting points go, and the next RebuildMetaJunctions finds them anew.
    void OnEntityChanged(const ceEntity* entity);

    ceComponent* GetOwner() const { return m_pOwner; }
    void SetOwner(ceComponent* owner) { m_pOwner = owner; }
    ceComponent* GetPortal() const { return m_pPortal; }
    void SetPortal(ceComponent* portal) { m_pPortal = portal; }
    void SetTarget(const std::weak_ptr<sltLayoutMarker>& target) { m_wpTarget = target; }
    const std::weak_ptr<sltLayoutMarker>& GetTarget() const { return m_wpTarget; }
    // The full line section the target marks, or -1 (with line null).
    s32 GetTargetSection(ceComponent*& line) const;

    bool IsAlive() const { return m_pOwner || !m_wpTarget.expired(); }
    bool IsUnused() const { return m_vRoute.empty() && !m_pOwner; }

    // Chunk of version 4; false, logged, for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream, cbSave& save);
    // After the save's pointers are resolved: metajunctions that named nothing
    // are dropped, a line entry naming a component that is no route is
    // dropped, a portal that is neither portal nor route building is cleared
    // (the last two logged).
    void CheckLoadedLinks();

    // The link test of a sideway junction holding this stop: the junction is
    // one of the stop's, or its portal's.
    static bool s_IsLinked(const void* stop, const smtMetaJunction* junction);

private:
    void Attach(smtMetaJunction* junction);

    oxVector<smtMetaJunction*> m_vpMetaJunction;
    oxVector<stRouteStopLine> m_vRoute;
    std::weak_ptr<sltLayoutMarker> m_wpTarget;
    ceComponent* m_pOwner = nullptr;
    ceComponent* m_pPortal = nullptr;
    stGemRouteManager* m_pOwnerManager = nullptr;
};
