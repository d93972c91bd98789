/*
 * Turns a click into a created, grabbed or picked particle system, and moves the selected one
 * while its gizmo is dragged. OnPointAdded settles the mode and the selection, and UpdateCursor
 * relies on both during later mouse moves.
 */
#include "vplPlacementParticle.h"

#include "mmPrimitives.h"
#include "psManager.h"
#include "psSystemInstance.h"
#include "vplAxis.h"

namespace
{
// How far along the mouse ray a particle system can be picked.
constexpr f32 k_fPickLength = 10000.f;
} // namespace

vplPlacementParticle::vplPlacementParticle() = default;

vplPlacementParticle::~vplPlacementParticle() = default;

bool vplPlacementParticle::OnPointAdded(vplPlacementState* state)
{
    if (!state)
        return false;
    // A completed creation ends the click here even when no system was made, so it never goes on
    // to grab or pick.
    if (state->m_bComplete && m_iMode == E_MODE_CREATION)
    {
        if (oxRefPtr<psSystemInstance> created = CreateSystemAtCursor(*state))
            SelectParticleSystem(created.Get());
        return false;
    }
    // The gizmo is tried before the pick, so grabbing it keeps the current selection.
    if (GrabAxis(*state))
        return false;
    psSystemInstance* picked = nullptr;
    if (psManager* particles = psManager::ms_pInstance)
    {
        const P3f& d = state->m_Ray.m_Direction;
        P3f hit;
        picked = particles->PickSystemInstance(
            mmRay(state->m_Ray.m_Origin, P3f(d.x * k_fPickLength, d.y * k_fPickLength, d.z * k_fPickLength)), hit);
    }
    // A pick that finds nothing passes null, which clears the selection and returns the tool to
    // idle.
    SelectParticleSystem(picked);
    return false;
}

void vplPlacementParticle::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    vplParticlePlacement::UpdateCursor(state, ray);
    if (m_iMode != E_MODE_SELECTION || !m_pSelected || !m_pAxis || !m_pAxis->IsDragging())
        return;
    mmTransform transform = m_pSelected->GetTransform();
    // Added to the system's present position on each call, not to the position where the drag
    // began.
    transform.m_Position += m_pAxis->GetTranslation(ray);
    // The system's own orientation first, then the gizmo's turn about the world axis.
    transform.m_Rotation = transform.m_Rotation * m_pAxis->GetRotation(ray);
    m_pSelected->SetTransform(transform);
    const P3f& at = transform.m_Position;
    m_pAxis->SetPosition(at.x, at.y, at.z);
}

void vplPlacementParticle::SelectParticleSystem(psSystemInstance* system)
{
    m_pSelected = system;
    m_iMode = system ? E_MODE_SELECTION : E_MODE_IDLE;
    if (system && m_pAxis)
    {
        const P3f at = system->GetTransform().m_Position;
        m_pAxis->SetPosition(at.x, at.y, at.z);
    }
}
