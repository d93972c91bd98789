// The line component's cut sections as lane building and the metatracks
// read them.
#include <algorithm>
#include <memory>

#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stLineBuildContext.h"
#include "strPsJunction.h"
#include "strPsTrack.h"

namespace
{
// Shows a line's cut sections to lane building through the stLineBuildSections interface. It holds
// a reference and no copies, so the line has to outlive it and changes to the sections show
// through at once. Layout positions count in tiles while piece positions are lengths along local
// x; m_fTileLength converts between them. A section the line doesn't have gives a neutral answer
// such as 0, null or false.
class stLineLaneSections final : public stLineBuildSections
{
public:
    stLineLaneSections(const stCoTransportLine& line, f32 tileLength) : m_rLine(line), m_fTileLength(tileLength) {}

    u32 GetSectionCount() const override { return m_rLine.GetSectionCount(false); }
    // On false, start and end are left untouched.
    bool GetSectionSegment(u32 section, P3f& start, P3f& end) const override
    {
        if (!m_rLine.GetSection(section))
            return false;
        f32 length = 0.0f;
        m_rLine.GetSectionSegment(start, end, length, (s32)section, false, false);
        return true;
    }
    f32 GetSectionLength(u32 section) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        return s ? s->GetLength() : 0.0f;
    }
    s32 GetSectionType(u32 section) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        return s ? (s32)s->GetType() : (s32)stETransportSectionType_NONE;
    }
    bool IsSectionActive(u32 section) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        return s && s->IsActive();
    }
    bool IsJunctionEnd(u32 end) const override
    {
        const stConnectorPlug* plug = m_rLine.GetPlug(end);
        // More than 3 plugs means the central one and at least three others. A junction joining
        // just two lines is therefore not reported as a junction end.
        const stConnectorBase* other = plug ? plug->GetLinkedConnector() : nullptr;
        // The junction's own central plug is not a line end.
        return other && other->IsKindOf(stEConnectorKind_JUNCTION) && other->GetPlugCount() > 3;
    }
    f32 GetStartParam(u32 section) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        return s ? s->GetLayoutStart() : 0.0f;
    }
    strTrackPattern* GetPattern(u32 section) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        return s ? s->GetTrackPattern() : nullptr;
    }
    void GetKeys(u32 section, oxVector<ctTag*>& out) const override
    {
        // Cleared before the lookup, so a missing section gives an empty list and not the tags of
        // the previous one.
        out.clear();
        if (const stTransportSection* s = m_rLine.GetSection(section))
            s->CollectMarkerTags(out);
    }
    u32 FindSectionOf(const P3f& local, u32 from) const override
    {
        const u32 count = GetSectionCount();
        if (count == 0)
            return 0;
        // With a tile length of 8, local x 20 is layout position 2.5. If this section ends at 2
        // and the next has a non-zero start, the walk goes on; a next start of 0 marks a new piece
        // and stops it. The walk doesn't go back, so from must not lie past the wanted section.
        const f32 at = m_fTileLength > 0.0f ? local.x / m_fTileLength : 0.0f;
        u32 s = std::min(from, count - 1);
        // Walk on while the next section carries on the same piece and the
        // point lies past this one's part of it.
        while (s + 1 < count && m_rLine.GetSection(s + 1)->GetLayoutStart() != 0.0f &&
               at > m_rLine.GetSection(s)->GetLayoutEnd())
            ++s;
        return s;
    }
    void ToWorldPoint(P3f& out, const P3f& local, u32 section, sbEDockingPos docking) const override
    {
        stEntryPosition position;
        // If the line can't place the point, the local coordinates are returned unchanged.
        out = m_rLine.ComputeEntryPosition(position, local, (s32)section, (u32)docking) ? position.m_vPoint : local;
    }
    bool ClipPieceToSection(const strPsTrack* track, u32 section, P3f& start, P3f& end) const override
    {
        const stTransportSection* s = m_rLine.GetSection(section);
        const strPsJunction* a = track ? track->GetJunction(0) : nullptr;
        const strPsJunction* b = track ? track->GetJunction(1) : nullptr;
        if (!s || !a || !b || m_fTileLength <= 0.0f)
            return false;
        const P3f& p0 = a->GetLocalPos();
        const P3f& p1 = b->GetLocalPos();
        // With a tile length of 8 and a layout from 0.5 to 1, the section covers x 4 to 8. A piece
        // from x 0 to 8 whose y goes from 0 to 2 is clipped to start at x 4 with y 1.
        const f32 lo = s->GetLayoutStart() * m_fTileLength;
        const f32 hi = s->GetLayoutEnd() * m_fTileLength;
        const f32 x0 = std::max(std::min(p0.x, p1.x), lo);
        const f32 x1 = std::min(std::max(p0.x, p1.x), hi);
        // Pieces that merely touch the section are rejected, and so are pieces without extent in
        // x.
        if (x0 >= x1)
            return false;
        // Clipped points keep their place across the road along the track.
        auto at = [&](f32 x) {
            const f32 dx = p1.x - p0.x;
            const f32 t = dx != 0.0f ? (x - p0.x) / dx : 0.0f;
            return P3f(x, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t);
        };
        // Start stays on the side of the track's junction 0 even if the track runs towards smaller
        // x, so each end gets the docking of its own junction.
        const bool forward = p0.x <= p1.x;
        ToWorldPoint(start, at(forward ? x0 : x1), section, a->GetDocking());
        ToWorldPoint(end, at(forward ? x1 : x0), section, b->GetDocking());
        return true;
    }

private:
    const stCoTransportLine& m_rLine;
    f32 m_fTileLength;
};
} // namespace

std::unique_ptr<stLineBuildSections> stCoTransportLine::NewLaneSections() const
{
    // The tile length is read once here, while the sections are read through the reference on each
    // call.
    return std::make_unique<stLineLaneSections>(*this, GetDimension().x);
}
