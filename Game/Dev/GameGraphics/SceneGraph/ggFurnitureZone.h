#pragma once
// The cell node of the furniture grid: the street furniture of one cell in four groups of
// decreasing importance. Each frame the culling shows, and keeps loaded, only as many groups as
// the cell's ground distance from the camera allows. The culling runs on the display's worker:
// there the zone only records the level it wants, and the loads and instancing releases that
// follow run on the main thread at the graphics root's next update (s_ApplyPendingLevels).
#include <atomic>

#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "oxCriticalSection.h"
#include "mpColor.h"
#include "oxVector.h"

class sgActionCtrl;
class sgAction;

class ggFurnitureZone : public ggTGraphicKind<ggEClassID_FURNITURE_ZONE, false>
{
public:
    enum : u32
    {
        FURNITURE_GROUP_NB = 4,
    };
    // The view distance unit is the factor ("Furniture/ViewDistFactor") times the base distance.
    static f32 s_fViewDistFactor;
    static f32 s_fBaseDistance;

    ggFurnitureZone();
    ~ggFurnitureZone() override;
    oxString& GetTypeName(oxString& out) const override;

    // Into the group of its group number (brought into 0 to 3); loaded at once when the zone
    // has that group loaded.
    void AddFurniture(const ggFurniturePtr& furniture);
    // Out of its group; a piece the zone does not hold changes nothing.
    void RemoveFurniture(ggFurniture* furniture);
    // The piece's world box; an invalid one, or one 1000 units across or more, is reported.
    static mmAABB GetFurnitureBox(ggFurniture& furniture);

    // Records the highest group to keep loaded (-1: none; above 3: 3); safe from the culling job.
    void SetLoadedLevel(s32 level);
    // Loads the groups up to the recorded level and gives back the instancing of those above it
    // (main thread).
    void ApplyLoadedLevel();
    // ApplyLoadedLevel on every zone that recorded a level since the last call.
    static void s_ApplyPendingLevels();
    // Forgets the zones waiting for that step (at the graphics root's exit).
    static void s_DropPendingLevels();
    s8 GetLoadedLevel() const { return m_iLoadedLevel; }
    s8 GetRequestedLevel() const { return m_iRequestedLevel.load(); }
    // A copy of one group, read under the lock.
    oxVector<ggFurniturePtr> GetGroup(u32 group) const;

    // The cull handler: see the class comment; never descends into the children.
    static bool s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);
    // Main pass with ShowFurniture and DebugFurnitureBoxes on: the zone's world box in a colour
    // that follows the loaded level.
    void OnPass(u32 pass);
    static mgColor s_DebugColour(s8 loadedLevel);

private:
    void ShowGroups(u32 groups, void* param, sgAction& action);

    mutable oxCriticalSection m_Lock;
    oxVector<ggFurniturePtr> m_avGroups[FURNITURE_GROUP_NB];
    s8 m_iLoadedLevel = -1;
    std::atomic<s8> m_iRequestedLevel{-1};
    std::atomic<bool> m_bPending{false};
};
typedef oxRefPtr<ggFurnitureZone> ggFurnitureZonePtr;
