#pragma once
// The placement tuning values (grid step, snapping distances, junction
// tolerance, terraforming and forest defaults, road and water heights) and the
// small geometric helpers that use them. Read from the placement rules file
// when ignited.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxString.h"

class sbPlacementRuler : public cmBaseManager, public cmManagerInstance<sbPlacementRuler>
{
public:
    static constexpr const char* s_szInstanceName = "sbPlacementRuler";
    static constexpr const char* s_szInstanceModule = "SimBase";

    sbPlacementRuler(); // name "sbPlacementRuler"
    ~sbPlacementRuler() override;

    // Registers the properties, then reads the rules file into them ("Can't
    // serialize <path>" when it cannot be read; the values are kept).
    bool Ignite(const cmIgniteContext& context) override;
    // Empties the property set (the next Ignite registers it again).
    bool Stop() override;

    void RegisterProperties();
    void SetRulesFile(const char* path) { m_sRulesFile = path ? path : ""; }

    f32 GetGridStep() const { return m_fGridStep; }
    // Refused (reported, kept) unless finite and above 0: the grid helpers divide by it.
    bool SetGridStep(f32 step);
    f32 GetHalfGridStep() const { return m_fHalfGridStep; }
    f32 GetSnapLineDistance() const { return m_fSnapLineDistance; }
    f32 GetSnapBuildingDistance() const { return m_fSnapBuildingDistance; }
    f32 GetSnapHeightDistance() const { return m_fSnapHeightDistance; }
    f32 GetJunctionMinDistance() const { return m_fJunctionMinDistance; }
    f32 GetCollisionTolerance() const { return m_fCollisionTolerance; }
    f32 GetSnapToPavementHeight() const { return m_fSnapToPavementHeight; }
    f32 GetRoadHeightOffset() const { return m_fRoadHeightOffset; }
    // The running ruler's road height offset; 0 without a ruler.
    static f32 s_GetRoadHeightOffset();
    f32 GetTerraformCost() const { return m_fTerraformCost; }
    f32 GetDefaultDigDepth() const { return m_fDefaultDigDepth; }
    f32 GetDefaultLevelWidth() const { return m_fDefaultLevelWidth; }
    f32 GetDefaultCutWidth() const { return m_fDefaultCutWidth; }
    f32 GetDefaultMaxAngle() const { return m_fDefaultMaxAngle; }
    f32 GetForestCollisionDist() const { return m_fForestCollisionDist; }
    f32 GetTreeDestructionCost() const { return m_fTreeDestructionCost; }
    f32 GetRoadmapMaxArea() const { return m_fRoadmapMaxArea; }
    f32 GetWaterDiffMin() const { return m_fWaterDiffMin; }
    f32 GetWaterCarpetDiffMin() const { return m_fWaterCarpetDiffMin; }

    // Grid helpers (rounding half away from zero).
    void ToGridCell(const P2f& point, s32 (&cell)[2]) const;
    void FromGridCell(const s32 (&cell)[2], P2f& point) const;
    void SnapToGrid(P2f& point) const;
    // The crossing of the segment with the grid lines around reference's cell
    // nearest to reference; false when there is none.
    bool NearestGridCrossing(const P2f& start, const P2f& end, const P2f& reference, P2f& crossing) const;

    // Junction helpers (strict tests against the junction minimum distance).
    bool IsSameJunctionPoint(const P2f& a, const P3f& b) const;
    bool IsSameJunctionPoint3D(const P3f& a, const P3f& b) const;
    // ends -1: nothing; 0: both ends outward by 0.4 x the junction minimum
    // distance, 1: only a, 2: only b. A segment of no length is left as it is.
    void ExtendSegment(P3f& a, P3f& b, s32 ends) const;

private:
    f32 m_fGridStep = 20.0f;
    f32 m_fHalfGridStep = 10.0f;
    f32 m_fSnapLineDistance = 10.0f;
    f32 m_fSnapBuildingDistance = 20.0f;
    f32 m_fSnapHeightDistance = 20.0f;
    f32 m_fJunctionMinDistance = 0.01f;
    f32 m_fCollisionTolerance = 0.5f;
    f32 m_fSnapToPavementHeight = 0.6f;
    f32 m_fRoadHeightOffset = -0.3f;
    f32 m_fTerraformCost = 0.1f;
    f32 m_fDefaultDigDepth = 0.6f;
    f32 m_fDefaultLevelWidth = 12.0f;
    f32 m_fDefaultCutWidth = 20.0f;
    f32 m_fDefaultMaxAngle = 30.0f;
    f32 m_fForestCollisionDist = 20.0f;
    f32 m_fTreeDestructionCost = 1.0f;
    f32 m_fRoadmapMaxArea = 200000.0f;
    f32 m_fWaterDiffMin = 0.6f;
    f32 m_fWaterCarpetDiffMin = 0.6f;
    oxString m_sRulesFile;
};
