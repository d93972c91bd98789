/*
 * Places a track between its two junctions. UpdateTransform reads both junctions' editor
 * positions, writes their mean to the track's own position, then has s_SegmentMatrix build the
 * frame for the display object. It runs when the track is enabled and when a junction's display
 * calls it.
 */
#include "etCoDisplayTrack.h"

#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "deObjectBase.h"
#include "etCoEditableJunction.h"
#include "etCoEditableTrack.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "sbCoEditorPosition.h"

namespace
{
sbCoEditorPosition* PositionOf(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    return entity ? dynamic_cast<sbCoEditorPosition*>(entity->GetComponentByName("SBCOEDITORPOSITION")) : nullptr;
}

P3f Normalised(const P3f& v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? P3f(v.x / length, v.y / length, v.z / length) : P3f(0.0f, 0.0f, 0.0f);
}

P3f Cross(const P3f& a, const P3f& b)
{
    return P3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
} // namespace

etCoDisplayTrack::etCoDisplayTrack() { BindPool("ETCODISPLAYTRACK"); }

etCoDisplayTrack::~etCoDisplayTrack() = default;

bool etCoDisplayTrack::s_SegmentMatrix(const P3f& p0, const P3f& p1, mmMatrix44& out)
{
    const P3f d(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    out.SetIdentity();
    out.SetTranslation(P3f((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f));
    P3f across;
    // Each branch divides by a component larger than FLT_EPSILON and picks a vector whose dot
    // product with d is zero. For d = (3, 4, 0) it is (1, -0.75, 0), since 3 - 3 = 0, which
    // normalises to (0.8, -0.6, 0); for d = (10, 0, 0) the last branch gives (0, 1, 0).
    if (length > 0.0f && std::fabs(d.y) - FLT_EPSILON > 0.0f)
        across = P3f(1.0f, -d.x / d.y, 0.0f);
    else if (length > 0.0f && std::fabs(d.z) - FLT_EPSILON > 0.0f)
        across = P3f(1.0f, 0.0f, -d.x / d.z);
    else if (length > 0.0f && std::fabs(d.x) - FLT_EPSILON > 0.0f)
        across = P3f(-d.y / d.x, 1.0f, 0.0f);
    else
    {
        out.SetZero();
        out.SetTranslation(p0);
        out[15] = 1.0f;
        return false;
    }
    const P3f a = Normalised(across);
    out.SetAxisX(a);
    // The cross product is perpendicular to both but has the length of d, so it is normalised: (0,
    // 0, -5) becomes (0, 0, -1) in the example above.
    out.SetAxisY(Normalised(Cross(d, a)));
    // Left unnormalised on purpose of scale: a segment of length 5 stretches the object five times
    // along this axis.
    out.SetAxisZ(d);
    return true;
}

void etCoDisplayTrack::UpdateTransform()
{
    ceEntity* entity = GetEntity();
    auto* track = entity ? dynamic_cast<etCoEditableTrack*>(entity->GetComponentByName("ETCOEDITABLETRACK")) : nullptr;
    if (!track || !IsEnabled())
        return;
    sbCoEditorPosition* first = PositionOf(track->GetJunction(0));
    sbCoEditorPosition* second = PositionOf(track->GetJunction(1));
    sbCoEditorPosition* own = PositionOf(this);
    if (!first || !second || !own)
        return;
    mmMatrix44 m0, m1;
    first->GetMatrix(m0, false);
    second->GetMatrix(m1, false);
    mmMatrix44 mean;
    // Averaged element by element, so junctions at (0, 8, 0) and (4, 0, 0) put the track at (2, 4,
    // 0).
    for (u32 i = 0; i < 16; ++i)
        mean[i] = (m0[i] + m1[i]) * 0.5f;
    // Set before the segment test, so the editor position follows even when the segment has no
    // length.
    own->SetMatrix(mean, false);
    mmMatrix44 segment;
    if (!s_SegmentMatrix(m0.GetTranslation(), m1.GetTranslation(), segment))
        return;
    mmTransform transform;
    if (GetDisplayObject() && transform.SetFromMatrix(segment))
        GetDisplayObject()->SetTransform(transform);
}

void etCoDisplayTrack::OnEnable(bool enable)
{
    dbCoEditorDisplay::OnEnable(enable);
    // UpdateTransform does nothing while the component is disabled, so junction moves made
    // meanwhile are picked up here.
    if (enable)
        UpdateTransform();
}
