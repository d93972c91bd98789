#pragma once
// The landscape update under a building: the grid points of its collision
// shape's box, widened by LevelWidth, are brought to the building's base
// height (clamped to the terrain when the parameters ask); a building whose
// ground lies more than HeightMax from that height anywhere above the water
// cannot be placed. The per-row loop runs on OpenMP threads when the
// terraforming manager's "UpdateBuildingOMP" is on; rows write disjoint points.
#include "mmPnt.h"
#include "vplLandscapeUpdate.h"

class sclCollisionShape;

class vplLandscapeBuildingUpdate : public vplLandscapeUpdate
{
public:
    explicit vplLandscapeBuildingUpdate(const vplTerraformingParams& params);
    ~vplLandscapeBuildingUpdate() override;

    // From the shape's bounding box; false (nothing kept) when the parameters are
    // not enabled, no landscape is loaded or the widened box misses the landscape.
    bool Build(const sclCollisionShape& shape, f32 baseHeight);
    // The same from a world box.
    bool BuildFromBox(const P2f& min, const P2f& max, f32 baseHeight);
    // An update is applied only once switched on.
    void SwitchOn() { m_bOn = true; }
    bool IsOn() const { return m_bOn; }

    // Built, switched on and within the height tolerance.
    bool IsValid() const override { return m_bBuilt && m_bOn && !m_bOutOfTolerance; }
    // The earth moved in cubic metres; -1 while not valid.
    f32 GetTotalHeightChange() const override { return IsValid() ? m_fVolume : -1.0f; }
    void Compute() override;
    bool IsOutOfTolerance() const { return m_bOutOfTolerance; }
    f32 GetBaseHeight() const { return m_fBaseHeight; }

private:
    P2f m_oMin{0.0f, 0.0f};
    P2f m_oMax{0.0f, 0.0f};
    f32 m_fBaseHeight = 0.0f;
    f32 m_fVolume = 0.0f;
    bool m_bBuilt = false;
    bool m_bOn = false;
    bool m_bOutOfTolerance = false;
};
