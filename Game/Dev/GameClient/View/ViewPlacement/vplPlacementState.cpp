/*
 * Holds the record of the placement in progress and the guard that blocks clicks for a short while
 * after a commit. Both Prepare methods reset the record before they fill it, so the old preview is
 * given up before a new entity moves in. Ownership rests on one comparison: the record owns
 * m_pEntity only while m_pPreviewEntity points to the same entity. The click guard shares no data
 * with the record and combines a countdown with a comparison of mouse rays.
 */
#include "vplPlacementState.h"

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "sgNode.h"

vplPlacementHit::vplPlacementHit() = default;
vplPlacementHit::~vplPlacementHit() = default;
vplPlacementHit::vplPlacementHit(const vplPlacementHit& other) = default;
vplPlacementHit& vplPlacementHit::operator=(const vplPlacementHit& other) = default;

// The normal is not touched, so after a reset it still holds the value of the last hit.
void vplPlacementHit::Reset()
{
    m_pPicked = nullptr;
    m_Position = P3f(0.f, 0.f, 0.f);
    m_fHeightOffset = 0.f;
}

vplPlacementState::vplPlacementState() = default;
vplPlacementState::~vplPlacementState() = default;
// A copy shares the tool data but never owns the preview: only the record that
// made the preview deletes it, so that it is deleted once.
vplPlacementState::vplPlacementState(const vplPlacementState& other) { *this = other; }

vplPlacementState& vplPlacementState::operator=(const vplPlacementState& other)
{
    // Without this test a self-assignment would reach the last step, clear m_pPreviewEntity and so
    // lose the ownership of the preview.
    if (this == &other)
        return *this;
    m_bActive = other.m_bActive;
    m_bDestroyMode = other.m_bDestroyMode;
    m_bUpgradeMode = other.m_bUpgradeMode;
    m_bValid = other.m_bValid;
    m_bComplete = other.m_bComplete;
    m_fBuildCost = other.m_fBuildCost;
    m_fDestroyCost = other.m_fDestroyCost;
    m_uPrice = other.m_uPrice;
    m_bRepeat = other.m_bRepeat;
    m_bEnableLayouts = other.m_bEnableLayouts;
    m_bShowFeedbacks = other.m_bShowFeedbacks;
    m_TargetPrototype = other.m_TargetPrototype;
    m_pEntity = other.m_pEntity;
    m_vPointHits = other.m_vPointHits;
    m_CursorHit = other.m_CursorHit;
    m_pPrototype = other.m_pPrototype;
    m_vClickedPoints = other.m_vClickedPoints;
    m_vPath = other.m_vPath;
    m_Ray = other.m_Ray;
    m_RayHit = other.m_RayHit;
    m_pAccount = other.m_pAccount;
    m_pOwner = other.m_pOwner;
    m_spToolData = other.m_spToolData;
    m_fRunningCost = other.m_fRunningCost;
    m_pPreviewEntity = nullptr;
    return *this;
}

void vplPlacementState::Reset()
{
    m_vPointHits.clear();
    m_CursorHit.Reset();
    m_vPath.clear();
    m_vClickedPoints.clear();
    if (m_pEntity)
    {
        // Only a preview this state made is deleted: an existing city entity opened
        // without a mode (an edit that was refused, say) must survive.
        if (OwnsEntity() && !m_bDestroyMode && !m_bUpgradeMode && !m_pEntity->IsFlagged())
        {
            if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
                messenger->Send(cmeMessage(0, m_pEntity));
        }
        // In destroy and upgrade mode m_pEntity keeps its value across the reset.
        if (!m_bDestroyMode && !m_bUpgradeMode)
            m_pEntity = nullptr;
    }
    // This must come after the OwnsEntity test above, which compares against this pointer.
    m_pPreviewEntity = nullptr;
    m_bActive = false;
    m_pAccount = nullptr;
    m_pOwner = nullptr;
    m_spToolData.reset();
    m_RayHit.Reset();
    m_CursorHit.Reset();
    m_fBuildCost = 0.f;
    m_fDestroyCost = 0.f;
    m_uPrice = 0;
    m_fRunningCost = 0.f;
}

bool vplPlacementState::PrepareFromPrototype(ceEntityPrototype* prototype)
{
    // Reset reads the mode flags to decide what happens to the old entity, so it has to run before
    // they are cleared below.
    Reset();
    m_pPrototype = prototype;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntity* entity = (entities && prototype) ? entities->CreateEntity(prototype, true) : nullptr;
    if (!entity)
        return false;
    m_pEntity = entity;
    // Setting both pointers to the same entity is what makes OwnsEntity true.
    m_pPreviewEntity = entity;
    m_bActive = true;
    m_bDestroyMode = false;
    m_bUpgradeMode = false;
    m_bRepeat = true;
    return true;
}

bool vplPlacementState::PrepareFromEntity(ceEntity* entity)
{
    Reset();
    if (!entity)
        return false;
    m_pPrototype = entity->GetPrototype();
    m_pEntity = entity;
    // With no preview recorded, OwnsEntity is false and a later Reset leaves this entity in the
    // city.
    m_pPreviewEntity = nullptr;
    m_pAccount = nullptr;
    m_pOwner = nullptr;
    m_bActive = true;
    m_bDestroyMode = false;
    m_bUpgradeMode = false;
    m_bRepeat = true;
    return true;
}

bool vplPlacementState::RemoveLastClickedPoint()
{
    if (m_vClickedPoints.empty())
        return false;
    m_vClickedPoints.pop_back();
    return true;
}

void vplClickGuard::Arm(const vplPlacementRay& ray)
{
    m_fRemaining = 0.4f;
    m_Ray = ray;
    m_bArmed = true;
}

void vplClickGuard::Clear()
{
    m_bArmed = false;
    m_fRemaining = 0.f;
}

// Both conditions must end before clicks pass: if the ray changes 0.1 s after Arm, the guard is
// disarmed but still blocks for the remaining 0.3 s; if the ray stays the same, it blocks even
// after the time has run out.
bool vplClickGuard::Update(f32 elapsed, const vplPlacementRay& ray)
{
    if (m_bArmed && (ray.m_Origin.x != m_Ray.m_Origin.x || ray.m_Origin.y != m_Ray.m_Origin.y ||
                     ray.m_Origin.z != m_Ray.m_Origin.z || ray.m_Direction.x != m_Ray.m_Direction.x ||
                     ray.m_Direction.y != m_Ray.m_Direction.y || ray.m_Direction.z != m_Ray.m_Direction.z))
        m_bArmed = false;
    // The countdown stops at zero: 0.01 s left and a frame of 0.016 s give 0, not a negative rest.
    m_fRemaining = m_fRemaining - elapsed > 0.f ? m_fRemaining - elapsed : 0.f;
    return !IsBlocking();
}
