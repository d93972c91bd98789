/*
 * Adds to the particle tool a mode in which the base's gizmo moves and turns the entity held by
 * the placement state. UpdateCursor writes the drag into the entity's position component and then
 * brings the gizmo to it, while OnPointAdded either creates a system or starts a drag.
 */
#include "vplPlacementEntityParticle.h"

#include "ceEntity.h"
#include "mmMatrix44.h"
#include "psSystemInstance.h"
#include "sbCoBasePosition.h"
#include "vplAxis.h"

namespace
{
// The base position component (SBCOBASEPOSITION).
constexpr s32 k_iBasePositionType = 26;
} // namespace

vplPlacementEntityParticle::vplPlacementEntityParticle() = default;

vplPlacementEntityParticle::~vplPlacementEntityParticle() = default;

void vplPlacementEntityParticle::Close(vplPlacementState* state)
{
    // The base closes while the state still holds the entity; the pointer is dropped only
    // afterwards.
    vplParticlePlacement::Close(state);
    // The edited entity stays in the city: the state must not delete it as a preview.
    if (state)
        state->m_pEntity = nullptr;
}

void vplPlacementEntityParticle::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    vplParticlePlacement::UpdateCursor(state, ray);
    ceEntity* entity = state ? state->m_pEntity : nullptr;
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(k_iBasePositionType)) : nullptr;
    if (m_iMode != E_MODE_SELECTION || !position || !m_pAxis)
        return;
    mmMatrix44 transform;
    position->GetMatrix(transform);
    if (m_pAxis->IsDragging())
    {
        // Step and turn apply to the entity's present matrix at every update, not to the one from
        // the start of the drag. With the entity at (10, 0, 5), a step of (1, 0, 0) ends at (11,
        // 0, 5) whatever the turn.
        const P3f step = m_pAxis->GetTranslation(ray);
        const P3f at = transform.GetTranslation();
        mmMatrix44 turn;
        turn.SetFromQuat(m_pAxis->GetRotation(ray));
        // The gizmo's turn about the entity's own position, then the step.
        transform.SetTranslation(P3f(0.f, 0.f, 0.f));
        mmMatrix44 turned;
        mmMatrix44::Multiply(turned, turn, transform);
        turned.SetTranslation(P3f(at.x + step.x, at.y + step.y, at.z + step.z));
        position->SetMatrix(turned);
        transform = turned;
    }
    const P3f at = transform.GetTranslation();
    // Runs without a drag as well, so the gizmo follows an entity moved by other means.
    m_pAxis->SetPosition(at.x, at.y, at.z);
}

bool vplPlacementEntityParticle::OnPointAdded(vplPlacementState* state)
{
    if (!state)
        return false;
    // An incomplete placement in creation mode falls through to the gizmo.
    if (state->m_bComplete && m_iMode == E_MODE_CREATION)
    {
        CreateSystemAtCursor(*state);
        return false;
    }
    GrabAxis(*state);
    return false;
}
