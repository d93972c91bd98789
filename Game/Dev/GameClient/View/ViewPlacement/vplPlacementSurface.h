#pragma once
// The surface tool: the player draws a polygon on the ground corner by corner
// for an entity with a surface position (a park, a field, a zone). From the
// third corner on the cursor snaps onto the first one, which closes the
// polygon; the next click hands the entity to the city. A road-map zone is
// closed as soon as its road map is complete and its checks hold (a box zone
// with its third corner under the cursor). The ground under the surface is
// terraformed, and a zone component, when there is one, takes over the
// building, the price and the checks; a zone that reaches off the level is not
// valid. The tool also destroys surfaces.
#include "ssfSurfaceSnapDesc.h"
#include "vplPlacement.h"

class ssfCoSurfacePosition;
class vplzCoZone;

class vplPlacementSurface : public vplPlacement
{
public:
    // The snapping and the too-close test without placement rules.
    static constexpr f32 s_fDefaultSnapDistance = 10.f;

    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    void UpdatePreview(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    bool OnPointAdded(vplPlacementState* state) override;
    bool PopPointHit(vplPlacementState* state) override;
    bool HasCost(vplPlacementState*) override { return true; }
    bool CanDestroy(vplPlacementState*) override { return true; }
    // The destroy cost keeps its value.
    void ComputeDestroyCost(vplPlacementState*) override {}
    bool Destroy(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool AddPoint(vplPlacementState* state) override;
    bool SetMode(vplPlacementState* state, const oxString& mode) override;
    // The path replaced by the points and the surface built from it (a
    // nested zone generates its previews); the answer of BuildSurface.
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override;
    // A complete and valid state whose entity still is the state's (a zone's
    // plot, committed without a click of its own) hands the entity over as
    // OnPointAdded does; anything else is left as it is. True.
    bool Commit(vplPlacementState* state) override;

    ssfSurfaceSnapDesc& GetSnapDesc() { return m_SnapDesc; }
    const ssfSurfaceSnapDesc& GetSnapDesc() const { return m_SnapDesc; }
    // A caller that needs other switches for one placement saves these, sets its
    // own and puts the saved ones back.
    void SetSnapDesc(const ssfSurfaceSnapDesc& descriptor) { m_SnapDesc = descriptor; }
    // The four switches, Curve, SnapDirection, SnapPosition, SnapAltitude, into the receiving record.
    void CopySnapSwitches(ssfSurfaceSnapDesc& receiving) const;
    // The surface from the state's path; the answer of the zone's build or of the outline.
    bool BuildSurface(vplPlacementState* state);
    // One landscape update per sub-surface handed to the terraforming manager;
    // false when the surface is missing or an update reports itself invalid.
    bool TerraformUnderSurface(vplPlacementState* state);
    // SnapLineDistance of the manager's rules, 10 without rules.
    static f32 s_GetSnapDistance();

    ssfSurfaceSnapDesc m_SnapDesc;
};

// The zone component of the entity, or null.
vplzCoZone* vplZoneOf(ceEntity* entity);
// The level's ground: x and y from low to high, the height map layer's square around the
// origin. False without a height map, whose level bounds nothing.
bool vplLevelArea(P2f& low, P2f& high);
// The first point of the zone's outline, or of the roads and plots it lays, that lies off the
// level's ground; false when none does.
bool vplFindZoneCornerOffLevel(vplzCoZone* zone, P3f& corner);
