#pragma once
// The landscape updates of an object with surfaces: one child update per
// surface part of its active surfaces that is neither vertical nor steeper
// than the descriptor's AngleMax. A plane child is told the inflated
// footprints of the other parts it meets; a road child levels its part to the
// part's own road plane out to its inflated footprint, neighbours or not.
#include <vector>

#include "ssfPolygon.h"
#include "vplLandscapeUpdates.h"

class ceEntity;
class sclCollisionShape;
class ssfCoSurfacePosition;
class ssfSurfacePart;
class vplDestroyListPlugin;

class vplLandscapeSurfaceUpdate : public vplLandscapeUpdates
{
public:
    explicit vplLandscapeSurfaceUpdate(const vplTerraformingParams& params);
    ~vplLandscapeSurfaceUpdate() override;

    // True when the object has at least one part on an active surface, whether
    // or not any child could be built (a child whose Build fails is destroyed).
    // With asRoad the children are road shape updates, else plane updates.
    bool Build(ssfCoSurfacePosition& surfacePosition, bool asRoad);

    // The brush form: the parts of the active surface operations, or those of
    // the position's own surface when useShape is set or no operation has a
    // part. False when no child could be built; the update is then unusable.
    bool Init(ssfCoSurfacePosition& surfacePosition, bool useShape);
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    // Computes the children and marks the collision shapes the reshaped area
    // meets (the outlines widened by LevelWidth + CutWidth).
    void ComputeImpacts();
    // The world rectangle of the reshaped area; min above max when there is none.
    void GetRect(f32& minX, f32& minY, f32& maxX, f32& maxY) const;
    // For every marked shape, the entity the plugin's destructor destroys for
    // it, each once.
    void CollectImpactedEntities(oxVector<ceEntity*>& out, vplDestroyListPlugin& plugin) const;
    const std::vector<sclCollisionShape*>& GetImpactedShapes() const { return m_vpImpacted; }

private:
    bool BuildParts(const oxVector<ssfSurfacePart*>& parts, const sclCollisionShape* own, bool asRoad);

    oxVector<ssfPolygon> m_vWidened;
    std::vector<sclCollisionShape*> m_vpImpacted;
    bool m_bActive = false;
};
