#pragma once
// The plaza tool: a plaza is a surface entity seeded with a square around the
// cursor that its expand operation grows up to the roads and buildings around
// it. The tool judges the share of the plaza's border those obstacles cover
// (refused below ErrorCoverageRatio, accepted with a warning below
// WarningCoverageRatio, a larger seed tried then), checks the ground and the
// layer rules under it, prices it by area, terraforms it and destroys plazas.
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "vplPlacement.h"

class scnFeedbackDefinition;
class ssfCoSurfacePosition;
class ssfSOExpand;

class vplPlacementPlaza : public vplPlacement
{
    MP_DECLARE_PROPERTY_SET(vplPlacementPlaza)

public:
    static constexpr f32 s_fDefaultExpandMargin = 5.f;
    static constexpr f32 s_fGroundSampleStep = 10.f;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool Init() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override { state->m_bComplete = false; }
    void UpdatePreview(vplPlacementState*) override {}
    void ComputeCost(vplPlacementState* state) override;
    bool CanDestroy(vplPlacementState*) override { return true; }
    void ComputeDestroyCost(vplPlacementState* state) override;
    bool Destroy(vplPlacementState* state) override;
    // The path is ignored.
    bool SetPath(vplPlacementState*, const oxVector<P3f>&) override { return false; }
    bool UpdateFromRay(vplPlacementState* state) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool AddPoint(vplPlacementState* state) override;
    bool RemoveLastPoint(vplPlacementState* state) override;
    bool SetMode(vplPlacementState*, const oxString&) override { return true; }
    bool Commit(vplPlacementState* state) override;

    // Seeds the plaza with the square of that half side around the ray's
    // ground hit and lets it expand; the border coverage (0 without an expand
    // operation or surface position).
    f32 Compute(vplPlacementState* state, f32 limit);
    // The border check: ERROR_PLAZA_NOBORDER or WARNING_PLAZA_NOBORDER by coverage.
    void CheckBorder(vplPlacementState* state);
    // The ground type and layer rules on a 10-unit grid over each sub-surface
    // that counts in the area; false when a sample fails.
    bool CheckGround(vplPlacementState* state);
    // The summed area of the sub-surfaces that count in the area.
    static f32 s_CountedArea(ssfCoSurfacePosition& position);
    // The first expand sub-surface, or null.
    static ssfSOExpand* s_FindExpand(ssfCoSurfacePosition& position);

    // The number of plaza computations the last UpdateFromRay made.
    u32 GetLastComputations() const { return m_uComputations; }

    scnFeedbackDefinition* m_pErrorFeedback = nullptr;
    scnFeedbackDefinition* m_pWarningFeedback = nullptr;
    f32 m_fFirstLimitDistance = 20.f;
    f32 m_fSecondLimitDistance = 40.f;
    f32 m_fErrorCoverageRatio = 0.2f;
    f32 m_fWarningCoverageRatio = 0.99f;

private:
    u32 m_uComputations = 0;
    // The validity the last surface pass gave.
    bool m_bRayValid = false;
};

// The plaza tool's own set under the manager's "PLAZA"; nothing while that entry is another tool.
class vplPlazaToolAccess : public mpAggregationAccessMethod<vplPlacementManager, vplPlacementPlaza>
{
public:
    explicit vplPlazaToolAccess(vplPlacement* vplPlacementManager::*member) : m_Member(member) {}
    vplPlacementPlaza* GetMember(vplPlacementManager* owner) const override;

private:
    vplPlacement* vplPlacementManager::*m_Member;
};
