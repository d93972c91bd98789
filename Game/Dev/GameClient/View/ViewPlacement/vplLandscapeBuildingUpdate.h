#pragma once
// The landscape update under a building: a plane update, level (its normal
// up) through the building's base, whose grid points of the footprint's box,
// widened by LevelWidth, are brought to that base height (clamped to the
// terrain when the parameters ask). CheckTolerance refuses a building whose
// ground lies more than HeightMax from that height anywhere above the water
// within LevelWidth of its footprint rectangle. Both cell loops run their
// rows on OpenMP threads when the terraforming manager's "UpdateBuildingOMP"
// is on and the loop covers at least 4096 grid points (smaller ones stay on
// the calling thread); rows write disjoint points, and the tolerance flag is
// a reduction of the threads' own flags.
#include <functional>
#include <vector>

#include "mmPnt.h"
#include "ssfOrientedRect.h"
#include "vplLandscapePlaneUpdate.h"

class sclCollisionShape;
class ssfSurface;

class vplLandscapeBuildingUpdate : public vplLandscapePlaneUpdate
{
public:
    explicit vplLandscapeBuildingUpdate(const vplTerraformingParams& params);
    ~vplLandscapeBuildingUpdate() override;

    // From the shape's bounding box; false (nothing kept) when the parameters are
    // not enabled, no landscape is loaded or the widened box misses the landscape.
    bool Build(const sclCollisionShape& shape, f32 baseHeight);
    // The same from a world box; the footprint rectangle becomes the box.
    bool BuildFromBox(const P2f& min, const P2f& max, f32 baseHeight);
    // From the building's footprint rectangle (its bounding box is the one built).
    bool BuildFromFootprint(const ssfOrientedRect& footprint, f32 baseHeight);
    // From the surface a building is laid on (a zone's building placement
    // surface, its outline the building's footprint): the footprint rectangle
    // is the outline's, along its first edge; the plane goes level through the
    // outline's centre at its mean height, the building's base, and the plane
    // update's rectangle is the one around the outline. False (nothing kept)
    // for fewer than three outline points or when the plane update refuses it.
    virtual bool BuildFromBuilding(ssfSurface& surface);
    // Sets the out-of-tolerance flag from every step-th cell of the grid on
    // both axes (one cell, the origin, for step 0): a sample within LevelWidth
    // of the footprint rectangle whose terrain, at or above the water level,
    // lies more than HeightMax from the base height.
    void CheckTolerance(u32 step);
    const ssfOrientedRect& GetFootprintRect() const { return m_oFootprintRect; }
    // The cells the last CheckTolerance read (samples inside the rectangle's band).
    u64 GetToleranceSamples() const { return m_uToleranceSamples; }
    // An update is applied only once switched on.
    void SwitchOn() { m_bOn = true; }
    bool IsOn() const { return m_bOn; }

    // Built, switched on, within the height tolerance and valid as a plane.
    bool IsValid() const override
    {
        return m_bBuilt && m_bOn && !m_bOutOfTolerance && vplLandscapePlaneUpdate::IsValid();
    }
    // The earth moved in cubic metres; -1 while not valid.
    f32 GetTotalHeightChange() const override { return IsValid() ? m_fVolume : -1.0f; }
    // The grid's target heights and the volume; the tolerance is CheckTolerance's.
    void Compute() override;
    bool IsOutOfTolerance() const { return m_bOutOfTolerance; }
    f32 GetBaseHeight() const { return m_fBaseHeight; }
    // The ground under the shape (a road, a crossing) stays as it is: every grid
    // point of the built area outside the footprint rectangle (edges belong to
    // the footprint) that the shape stands on
    // (vplLandscapeTerraformingManager::s_StandsOn) gets no height from Compute.
    // Nothing without a landscape or before Build.
    void KeepGroundUnder(const sclCollisionShape& shape);

private:
    // What every build keeps once its area is set: the footprint rectangle, its
    // box widened by LevelWidth (the ground Compute brings to the base) and the
    // base height.
    void KeepFootprint(const ssfOrientedRect& footprint, f32 baseHeight);
    // The builds from a box or a rectangle: the plane goes level through the
    // rectangle's centre at the base height, the rectangle its footprint.
    void KeepLevelPlane();

    // One mark per grid point of the area, set where the ground is kept; empty
    // while none is.
    std::vector<u8> m_vKept;
    ssfOrientedRect m_oFootprintRect;
    u64 m_uToleranceSamples = 0;
    P2f m_oMin{0.0f, 0.0f};
    P2f m_oMax{0.0f, 0.0f};
    f32 m_fBaseHeight = 0.0f;
    bool m_bBuilt = false;
    bool m_bOn = false;
    bool m_bOutOfTolerance = false;
};

// The terrain height at a world point, for the shore probe.
typedef std::function<f32(f32 x, f32 y)> vplShoreHeight;

// The horizontal unit direction from centre towards the water: on the circle
// of radius2, then that of radius1, one sample about every 5 world units
// (2 pi radius2 / 5 rounded, the same count on both), the longest run of wet
// samples (terrain below the water level) gives the outward normal of its
// chord, the two circles' normals summed. False, direction untouched, when
// the circle of radius2 is all land or all water, radius2 is not positive, or
// the normals cancel out. A run of one sample gives its own outward radius.
// The level manager's terrain and water level; false without a level manager.
bool vplComputeShoreDirection(const P3f& centre, f32 radius1, f32 radius2, P2f& direction);
// The same over a given terrain and water level.
bool vplComputeShoreDirection(const vplShoreHeight& height, f32 water, const P3f& centre, f32 radius1, f32 radius2,
                              P2f& direction);
