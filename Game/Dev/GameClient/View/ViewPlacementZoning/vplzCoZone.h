#pragma once
// The zone component (VPLZCOZONE): a surface position whose surface is a zone
// object (a zone tool for the zone kinds, which create and own it). It forwards
// the outline to the zone object, keeps the placement dependencies of the
// generated content, prices it, and on commit decides whether the zone is valid
// and which of its generated roads go to the transport network in one update.
#include <memory>

#include "oxVector.h"
#include "ssfCoSurfacePosition.h"
#include "vplzPlacementDependency.h"

class ceEntity;
class sclCollisionShape;
class scnFeedback;
class vplPSPlacement;
class vplPlacementState;
class vplPlacementStatePlugin;
struct vplPlacementHit;
struct vplPlacementRay;
class vplzZone;
class vplzZoneTool;

class vplzCoZone : public ssfCoSurfacePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 44, // VPLZCOZONE
    };

    vplzCoZone();
    ~vplzCoZone() override;

    // The base's, then the zone object the kind creates (none here).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // A zone object the component made is cleared and deleted; then the base's.
    bool OnDestroy() override;
    virtual void OnSurfaceHook() {}
    // The zone object as a surface; null without one.
    ssfSurface* GetSurface() override;

    vplzZone* GetZone() const { return m_pZone; }
    // The zone object as a zone tool; null for any other zone object.
    vplzZoneTool* GetZoneTool() const;
    // A zone object the component does not own.
    void SetZone(vplzZone* zone) { m_pZone = zone; }
    sclCollisionShape* GetZoneShape() const { return m_pZoneShape; }
    void SetZoneShape(sclCollisionShape* shape) { m_pZoneShape = shape; }

    // Dependencies and feedbacks cleared, the outline passed on (without a
    // closing point on the first), the error flag ORed with the tool's outcome.
    virtual bool Update(const oxVector<P3f>& points);
    // The x, y and z of each path point.
    virtual bool UpdateFromPath(const oxVector<P4f>& path);
    // The state's cost from the valid children; 0 without a zone tool.
    virtual void ComputeCost(vplPlacementState& state) const;
    // The commit check of the zone and its nested zones; the roads to hand on
    // go to the transport network in one update when this is the active zone.
    virtual bool Validate(vplPlacementState& state);
    // The placement records of the zone's own that the placement tool keeps with the
    // zone's placement; none here.
    virtual bool CollectPlacementStates(oxVector<std::shared_ptr<vplPlacementStatePlugin>>&) { return true; }
    virtual void ResetPlacement(vplPlacementState&) {}
    // The cursor hit for the cursor ray; false: the placement tool snaps the point itself.
    virtual bool SnapPoint(const vplPlacementRay&, vplPlacementHit&) { return false; }
    // The first of the placement manager's picks (the cursor display's pick in the game) whose
    // entity kindOf gives a kind other than 0; a hit of groundKind takes the ground's height and,
    // under water, the water surface along the ray; the height offset is added. False without a
    // picker or a pick of a kind.
    static bool s_SnapThroughPicker(const vplPlacementRay& ray, vplPlacementHit& out, s32 (*kindOf)(const ceEntity*),
                                    s32 groundKind);
    // The zoning manager's check of a PLACEMENT section: the ground and layers
    // of a point zone, else every valid child's own ground check.
    virtual void CheckPlacement(const vplPSPlacement& section, vplPlacementState& state);

    bool AreDependenciesSatisfied() const;
    void AddDependency(const vplzPlacementDependency& dependency) { m_vDependencies.push_back(dependency); }
    const oxVector<vplzPlacementDependency>& GetDependencies() const { return m_vDependencies; }
    oxVector<scnFeedback*>& GetFeedbacks() { return m_vpFeedbacks; }
    const oxVector<scnFeedback*>& GetFeedbacks() const { return m_vpFeedbacks; }

protected:
    // For the zone kinds, which bind to their own pools.
    explicit vplzCoZone(const char* poolName);
    // The zone object a kind created: owned, cleared and deleted by OnDestroy.
    void AdoptZone(vplzZone* zone);

private:
    // A feedback of that standard value at the point for the state's entity.
    static void RaiseFeedback(u32 value, const P3f& at, vplPlacementState& state);

    vplzZone* m_pZone = nullptr;
    bool m_bOwnsZone = false;
    sclCollisionShape* m_pZoneShape = nullptr;
    oxVector<vplzPlacementDependency> m_vDependencies;
    oxVector<scnFeedback*> m_vpFeedbacks;
};
