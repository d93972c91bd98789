/*
 * Applies a road-map zone's settings to its tool and collects the feedbacks of a zoning pass. The
 * settings are loaded when the component is created, and their slope limit is pushed to the roads
 * at each validation. A pass begins with ClearFeedbacks; the Add methods then append through one
 * helper, and HasNoWarning and IsSlopeOk sum up the result.
 */
#include "vplzCoRoadmapZone.h"

#include "cbPools.h"
#include "ceEntityPrototype.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "scnFeedback.h"
#include "ssfPsAreaInfo.h"
#include "ssfPsSurfaceOperation.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmapZone.h"
#include "vplzZoningManager.h"

vplzCoRoadmapZone::~vplzCoRoadmapZone()
{
    if (auto* zone = dynamic_cast<vplzRoadmapZone*>(GetZone()))
    {
        zone->Clear();
        SetZone(nullptr);
        OX_DELETE(zone);
    }
}

bool vplzCoRoadmapZone::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool created = vplzCoZone::OnCreate(entity, prototype);
    if (!GetZone())
        AdoptZone(OX_NEW(E_POOL_VIEW) vplzRoadmapZone(this));
    m_oParams.LoadFromPrototype(prototype);
    SetSurfaceValid(false);
    return created;
}

bool vplzCoRoadmapZone::OnDestroy()
{
    m_oParams.Clear();
    return vplzCoZone::OnDestroy();
}

bool vplzCoRoadmapZone::Validate(vplPlacementState& state)
{
    // The limit has to be set before the base's check, which calls CheckSlope on the roads. Only
    // this tool's own roads get it, not those of nested zones.
    if (vplzZoneTool* tool = GetZoneTool())
        for (vplzPlacementSurface* child : tool->GetSurfaces())
            if (child->IsKindOf(ssfESurfaceType_PLACEMENTROAD))
                static_cast<vplzPlacementRoad*>(child)->SetMaxSlope(m_oParams.GetRoadMaxSlope());
    return vplzCoZone::Validate(state);
}

void vplzCoRoadmapZone::ClearFeedbacks()
{
    GetFeedbacks().clear();
    // The flag starts out false in a new component, so the slope counts as fine only after a first
    // call here.
    m_bSlopeOk = true;
}

scnFeedback* vplzCoRoadmapZone::Append(u32 value)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    scnFeedback* feedback = zoning ? zoning->CreateFeedback(value) : nullptr;
    if (feedback)
        GetFeedbacks().push_back(feedback);
    return feedback;
}

scnFeedback* vplzCoRoadmapZone::AddBadTagsFeedback() { return Append(scnEFeedbackStandardInfo_ERROR_ZONING_BADTAGS); }

scnFeedback* vplzCoRoadmapZone::AddTooBigFeedback() { return Append(scnEFeedbackStandardInfo_WARNING_ZONING_TOOBIG); }

scnFeedback* vplzCoRoadmapZone::AddTooSmallFeedback()
{
    return Append(scnEFeedbackStandardInfo_WARNING_ZONING_TOOSMALL);
}

scnFeedback* vplzCoRoadmapZone::AddNotReachedFeedback()
{
    return Append(scnEFeedbackStandardInfo_ERROR_ZONING_NOTREACHED);
}

scnFeedback* vplzCoRoadmapZone::AddSlopeFeedback(const P3f& position)
{
    // The flag drops even when no feedback can be made, so IsSlopeOk does not depend on the list.
    m_bSlopeOk = false;
    scnFeedback* feedback = Append(scnEFeedbackStandardInfo_ERROR_ZONING_SLOPE_TOO_HIGH);
    if (feedback)
        feedback->SetPosition(position);
    return feedback;
}

// A company prototype takes precedence: min and max are then ignored, and a company without area
// information gives no feedback instead of falling back to them.
scnFeedback* vplzCoRoadmapZone::AddSizeFeedback(ceEntityPrototype* company, f32 min, f32 max, f32 area)
{
    ssfPsAreaInfo limits;
    if (company)
    {
        const auto* section = dynamic_cast<const ssfPsSurfaceOperation*>(
            company->GetSection(sbEPrototypeSection_SURFACEOPERATION, false));
        const ssfPsAreaInfo* info = section ? section->GetAreaInfo() : nullptr;
        if (!info)
            return nullptr;
        limits.m_AreaLimits = info->m_AreaLimits;
        limits.m_AreaEfficiency = info->m_AreaEfficiency;
    }
    else
    {
        if (min < 0.0f || max < 0.0f)
            return nullptr;
        limits.m_AreaLimits = P2f(min, max);
        // A range the ratio cannot be taken over measures nothing.
        if (!limits.HasValidLimits())
            return nullptr;
    }
    // t places the area within the limits: 0.4 keeps the plain size information, -0.1 turns it
    // into the too-small warning, and exactly 1 already counts as too big.
    const f32 t = limits.GetAreaPercent(area);
    const f32 value = limits.GetEfficiency(t);
    u32 id = scnEFeedbackStandardInfo_INFO_ZONING_SIZE;
    if (t < 0.0f)
        id = scnEFeedbackStandardInfo_WARNING_ZONING_SIZE_TOO_SMALL;
    else if (t >= 1.0f)
        id = scnEFeedbackStandardInfo_WARNING_ZONING_SIZE_TOO_BIG;
    scnFeedback* feedback = Append(id);
    // The cast cuts off the fraction: an efficiency of 0.756 is shown as 75.
    if (feedback)
        feedback->Format(1, {scnFeedbackArg((s32)(value * 100.0f))});
    return feedback;
}

bool vplzCoRoadmapZone::HasNoWarning() const
{
    // Errors do not count here: a list holding only errors still answers true. Null entries and
    // feedbacks without a definition are skipped.
    for (const scnFeedback* feedback : GetFeedbacks())
    {
        const scnFeedbackDefinition* definition = feedback ? feedback->GetDefinition() : nullptr;
        if (definition && definition->GetType() == scnEFeedbackType_WARNING)
            return false;
    }
    return true;
}
