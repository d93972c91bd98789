/*
 * Computes one world change from a pivot frame and applies it, or its inverse, to a list of
 * elements. Setup or SetPivot fixes the pivot and clears the change, Rebase derives the change
 * from a new frame, and the private Apply composes it onto each element's current matrix. Commit
 * is a separate last step that validates the positions. Elements are held as plain pointers, so
 * the entity manager, when there is one, is asked about each before it is used.
 */
#include "vplEditorMoveTransform.h"

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mmPnt.h"
#include "oxLog.h"
#include "sbCoEditorPosition.h"
#include "vplEditorSnap.h"

namespace
{
constexpr f32 kMoveEpsilon = 1.1920929e-7f;

sbCoEditorPosition* vplMovePositionOf(const ceEntity* entity)
{
    return entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

// The product in reading order for row vectors: first a, then b.
mmMatrix44 vplThen(const mmMatrix44& a, const mmMatrix44& b)
{
    // Multiply takes the later transform first, hence the swapped arguments.
    mmMatrix44 out;
    mmMatrix44::Multiply(out, b, a);
    return out;
}

mmMatrix44 vplInverse(const mmMatrix44& matrix)
{
    mmMatrix44 out(true);
    if (!out.Invert(matrix))
    {
        OX_WARNING("VIEWPLACEMENT", "[vplEditorMoveTransform] : a frame that cannot be inverted is taken as identity");
        out.SetIdentity();
    }
    return out;
}

// A frame whose Z axis is the direction, its X axis kept horizontal (no roll).
mmMatrix44 vplFrameAlong(const P3f& direction, const P3f& at)
{
    P3f z = direction;
    // A direction too short to normalise counts as straight up. The frame then gets the world
    // axes: z (0, 0, 1), y (0, 1, 0), x (1, 0, 0).
    if (z.LengthSq() <= kMoveEpsilon)
        z = P3f(0.f, 0.f, 1.f);
    z.Normalize();
    P3f y;
    const P3f tilt(z.x, z.y, 0.f);
    if (tilt.LengthSq() > kMoveEpsilon)
        y = P3f::Cross(z, tilt.GetNormalized()).GetNormalized();
    else
        y = P3f::Cross(z, P3f(1.f, 0.f, 0.f)).GetNormalized();
    const P3f x = P3f::Cross(y, z);
    mmMatrix44 frame(true);
    frame.SetAxes(x, y, z, at);
    return frame;
}

// The manager's word on whether the element still exists; without a manager the
// element is taken as it is (a world of loose entities).
bool vplIsAlive(const ceEntity* entity)
{
    if (!entity)
        return false;
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return !entities || entities->HasEntity(entity);
}
} // namespace

bool vplEditorMoveTransform::Setup(ceEntity* pivot, const oxVector<ceEntity*>& selection, const vplEditorSnap& snap,
                                   bool local)
{
    m_pPivotEntity = pivot;
    m_vEntities = selection;
    // The search matters because Apply moves an element once per entry: a pivot listed twice would
    // take the change twice.
    if (pivot && std::find(m_vEntities.begin(), m_vEntities.end(), pivot) == m_vEntities.end())
        m_vEntities.push_back(pivot);
    m_bLocal = local;
    // Both changes start as identity, so applying before a Rebase moves nothing.
    m_Delta.SetIdentity();
    m_DeltaInverse.SetIdentity();
    m_Pivot.SetIdentity();
    if (!local)
    {
        if (!pivot)
        {
            // Reset to match the identity pivot, or the inverse of an earlier setup would remain.
            m_PivotInverse.SetIdentity();
            return false;
        }
        const sbCoEditorPosition* position = vplMovePositionOf(pivot);
        if (position && position->IsValidated())
        {
            position->GetMatrix(m_Pivot, false);
            m_Pivot.SetTranslation(vplEditorSnap::SnapVector(snap, m_Pivot.GetTranslation()));
        }
        m_PivotInverse = vplInverse(m_Pivot);
        return true;
    }
    P3f sum(0.f, 0.f, 0.f);
    P3f axis(0.f, 0.f, 0.f);
    u32 count = 0;
    for (ceEntity* entity : m_vEntities)
    {
        // The alive test comes first because the position lookup dereferences the entity.
        const sbCoEditorPosition* position = vplIsAlive(entity) ? vplMovePositionOf(entity) : nullptr;
        if (!position || !position->IsValidated())
            continue;
        mmMatrix44 world;
        position->GetMatrix(world, false);
        sum = sum + world.GetTranslation();
        P3f z = world.GetAxisZ();
        if (z.LengthSq() > kMoveEpsilon)
            z.Normalize();
        axis = axis + z;
        ++count;
    }
    // With one element the sums are simply its own position and Z axis, and its place is not
    // snapped. Several are averaged: elements at x = 2 and x = 6 sum to 8, and the centre 4 is
    // then snapped. With none the pivot stays identity.
    if (count == 1)
        m_Pivot = vplFrameAlong(axis, sum);
    else if (count > 1)
        m_Pivot.SetTranslation(vplEditorSnap::SnapVector(snap, sum * (1.f / (f32)count)));
    m_PivotInverse = vplInverse(m_Pivot);
    return true;
}

void vplEditorMoveTransform::SetPivot(const mmMatrix44& pivot)
{
    m_Pivot = pivot;
    m_PivotInverse = vplInverse(pivot);
    // The old change was measured from the old pivot and means nothing for the new one.
    m_Delta.SetIdentity();
    m_DeltaInverse.SetIdentity();
}

void vplEditorMoveTransform::Rebase(const mmMatrix44& frame)
{
    // The world change that takes the pivot frame onto the new frame; each element
    // taking it keeps its place relative to the pivot.
    m_PivotInverse = vplInverse(m_Pivot);
    // Measured from the pivot, not from the previous frame, so repeated calls replace the change
    // and do not add up. For pure translations, a pivot at x = 4 and a frame at 10 give +6, which
    // takes an element at 7 to 13.
    m_Delta = vplThen(m_PivotInverse, frame);
    m_DeltaInverse = vplInverse(m_Delta);
}

bool vplEditorMoveTransform::Apply(const mmMatrix44& change) const
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    u32 gone = 0;
    for (ceEntity* entity : m_vEntities)
    {
        if (!entity)
            continue;
        // Tested before IsEnabled, as the pointer may belong to an element that has gone since the
        // list was made. Such elements are counted for a single warning after the loop.
        if (!vplIsAlive(entity))
        {
            ++gone;
            continue;
        }
        if (!entity->IsEnabled() && entities)
            entities->EnableEntity(entity);
        sbCoEditorPosition* position = vplMovePositionOf(entity);
        if (!position)
            continue;
        mmMatrix44 world;
        position->GetMatrix(world, false);
        // The change is added to where the element stands now, so two forward calls move it twice,
        // and one backward call undoes one forward call.
        position->SetMatrix(vplThen(world, change), false);
    }
    if (gone)
        OX_WARNING("VIEWPLACEMENT", "[vplEditorMoveTransform] : %u moved element(s) no longer exist and are skipped",
                   gone);
    return true;
}

bool vplEditorMoveTransform::Commit() const
{
    // Elements that are gone or have no editor position are passed over silently, and the result
    // is still true.
    for (ceEntity* entity : m_vEntities)
        if (sbCoEditorPosition* position = vplIsAlive(entity) ? vplMovePositionOf(entity) : nullptr)
            position->Validate();
    return true;
}
