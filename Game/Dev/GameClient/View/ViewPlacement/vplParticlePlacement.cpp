/*
 * Manages the gizmo, the cursor point, the chosen particle system and the edit mode that the
 * particle tools build on. Init makes the gizmo, and Open turns an idle tool to creation.
 * UpdateCursor then follows the ground, and CreateSystemAtCursor makes an instance there. GrabAxis
 * starts a gizmo drag, which mouse up and both point-removal operations end through EndAxisDrag.
 */
#include "vplParticlePlacement.h"

#include "cbPools.h"
#include "dlvLevelManager.h"
#include "mmAABB.h"
#include "oxMem.h"
#include "psManager.h"
#include "psSystem.h"
#include "psSystemInstance.h"
#include "vplAxis.h"
#include "vplAxisHandle.h"
#include "vplPlacementManager.h"

vplParticlePlacement::vplParticlePlacement() = default;

vplParticlePlacement::~vplParticlePlacement()
{
    // Exit sets the pointer to null after its own delete, so a tool that was closed down properly
    // is not deleted twice here.
    if (m_pAxis)
        OX_DELETE(m_pAxis);
}

bool vplParticlePlacement::Init()
{
    const bool base = vplPlacement::Init();
    // A second Init reuses the gizmo it finds. When the base fails, the gizmo exists but its own
    // Init is not run.
    if (!m_pAxis)
        m_pAxis = OX_NEW(E_POOL_VIEW) vplAxis();
    return base && m_pAxis->Init(true, true, true);
}

bool vplParticlePlacement::Exit()
{
    const bool base = vplPlacement::Exit();
    bool released = true;
    if (m_pAxis)
    {
        released = m_pAxis->Release();
        OX_DELETE(m_pAxis);
        m_pAxis = nullptr;
    }
    return base && released;
}

bool vplParticlePlacement::Open(vplPlacementState* state)
{
    // Leaving early keeps a selection or a creation under way as it is, with neither the state nor
    // the placing flag touched.
    if (m_iMode != E_MODE_IDLE)
        return true;
    m_iMode = E_MODE_CREATION;
    if (state)
        state->m_bComplete = true;
    m_bPlacing = true;
    return true;
}

void vplParticlePlacement::Close(vplPlacementState* state)
{
    if (state)
        state->m_bComplete = false;
    m_bPlacing = false;
    m_SystemName.Clear();
}

void vplParticlePlacement::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    if (!state)
        return;
    GetGroundHit(ray, state->m_CursorHit, false, false, true);
    m_CursorPosition = state->m_CursorHit.m_Position;
}

void vplParticlePlacement::UpdatePreview(vplPlacementState* state)
{
    if (state)
        state->m_bValid = true;
}

bool vplParticlePlacement::OnMouseUp(vplPlacementState*)
{
    EndAxisDrag();
    return true;
}

bool vplParticlePlacement::PopPointHit(vplPlacementState*)
{
    EndAxisDrag();
    m_iMode = E_MODE_IDLE;
    return true;
}

bool vplParticlePlacement::RemoveLastPoint(vplPlacementState* state)
{
    EndAxisDrag();
    m_iMode = E_MODE_IDLE;
    return !(state && state->m_bComplete);
}

void vplParticlePlacement::SetSystemName(const oxString& name)
{
    m_SystemName = name;
    if (name.IsEmpty())
    {
        // The box is relative to the system's position: -10 to 10 in x and y, and 0 to 10 in z, so
        // it stands on the ground point.
        m_BoundsMin = P3f(-k_fDefaultHalfWidth, -k_fDefaultHalfWidth, 0.f);
        m_BoundsMax = P3f(k_fDefaultHalfWidth, k_fDefaultHalfWidth, k_fDefaultHeight);
        return;
    }
    // Without a particle manager the new name is kept and the bounds stay as they were.
    if (psManager* particles = psManager::ms_pInstance)
    {
        const mmAABB bounds = particles->ReadParticleSystemBounds(psManager::GetNamedSystemPath(name));
        m_BoundsMin = bounds.GetMin();
        m_BoundsMax = bounds.GetMax();
    }
}

oxRefPtr<psSystem> vplParticlePlacement::GetTemplate() const
{
    psManager* particles = psManager::ms_pInstance;
    if (!particles)
        return oxRefPtr<psSystem>();
    if (m_SystemName.IsEmpty())
        return particles->GetDefaultSystem();
    return particles->GetParticleSystem(psManager::GetNamedSystemPath(m_SystemName));
}

bool vplParticlePlacement::IsTemplate(const psSystem* system) const
{
    const oxRefPtr<psSystem> wanted = GetTemplate();
    // Compared by address, so a system counts only when it is the very object GetTemplate gets
    // from the manager.
    return system && wanted.Get() == system;
}

void vplParticlePlacement::DrawAxis() const
{
    if (m_pAxis)
        m_pAxis->Update();
}

void vplParticlePlacement::s_LinkDrawAxis()
{
    const vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!manager || !manager->IsActive())
        return;
    const s32 type = manager->GetCurrentPlacementType();
    // The sign is tested before the cast, since -1 as an unsigned number would be 4294967295.
    if (type < 0 || (u32)type >= manager->GetPlacementCount())
        return;
    if (const auto* tool = dynamic_cast<const vplParticlePlacement*>(manager->GetPlacement((u32)type)))
        tool->DrawAxis();
}

oxRefPtr<psSystemInstance> vplParticlePlacement::CreateSystemAtCursor(const vplPlacementState& state) const
{
    psManager* particles = psManager::ms_pInstance;
    if (!particles)
        return oxRefPtr<psSystemInstance>();
    const P3f& at = state.m_CursorHit.m_Position;
    oxRefPtr<psSystemInstance> created =
        m_SystemName.IsEmpty() ? particles->CreateDefaultSystemInstance(at, true)
                               : particles->CreateSystemInstance(psManager::GetNamedSystemPath(m_SystemName), at, true);
    // Registration needs both an instance and a level manager. Without the latter the caller still
    // receives the instance.
    if (created)
        if (dlvLevelManager* level = dlvLevelManager::s_FindInstance())
            level->RegisterParticleSystem(created);
    return created;
}

bool vplParticlePlacement::GrabAxis(const vplPlacementState& state)
{
    if (!m_pAxis)
        return false;
    // The selection under the click's own ray, as the frame before it chose it under the cursor.
    if (!m_pAxis->IsDragging())
        m_pAxis->Pick(vplAxisHandle::s_CameraPosition(state.m_Ray), state.m_Ray);
    // The drag starts on what Pick has just selected, so the pick has to come first. The dragging
    // flag is set only after BeginDrag accepts the ray, and EndAxisDrag clears it again.
    if (!m_pAxis->BeginDrag(state.m_Ray))
        return false;
    m_pAxis->SetDragging(true);
    return true;
}

void vplParticlePlacement::EndAxisDrag()
{
    if (!m_pAxis)
        return;
    m_pAxis->Reset();
    m_pAxis->SetDragging(false);
}
