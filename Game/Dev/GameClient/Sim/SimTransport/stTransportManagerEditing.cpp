// The line editing steps of the network update: trims, prototype changes,
// refreshes and removals, the cutting of a placed line free of overlaps and at
// its crossings, the splitting of a crossed line and the merging of two lines.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "sclTransportLineShape.h"
#include "sltCoLayouts.h"
#include "sltLayoutMarker.h"
#include "sbPlacementRuler.h"
#include "stNetworkUpdateSupport.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"

using namespace stNetworkUpdate;

namespace
{
const char* const kEditingChannel = "SimTransport";

void PlacePlug(stConnectorPlug* plug, const P3f& position, const P2f& side)
{
    plug->SetPosition(position);
    plug->SetSide(side);
}

// A null line, or a line whose prototype has no transport section, counts as allowing
// intersections; the answer is no just where the prototype says so.
bool LineAllowsIntersection(const stCoTransportLine* line)
{
    const stPsTransportLine* section = line ? line->GetPrototypeSection() : nullptr;
    return !section || section->GetAllowIntersection();
}

f32 Cross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// Gives 0 for a line without primary sections as well as for a line with one, so a caller that
// goes on to read the section must check the count itself.
u32 LastIndex(const stCoTransportLine* line)
{
    const u32 n = line->GetSectionCount(true);
    return n ? n - 1 : 0;
}
} // namespace

// Dissolves a junction that no longer joins anything. With one plug left, the remaining line is
// queued for a rebuild with a free end and the junction is discarded; with no plug it is just
// discarded; with two or more it stays as it is. Callers therefore take their own plug out first
// and then call this.
void stTransportManager::ReleaseJunction(stConnectorBase* connector)
{
    stCoTransportJunction* junction = GetEditableJunction(JunctionOf(connector));
    if (!junction)
        return;
    stConnectorJunction* junctionConnector = junction->GetJunctionConnector();
    // The list is copied because the branches below clear it or disconnect a plug while its entry
    // is still in use.
    const oxVector<stConnectorPlug*> plugs = junctionConnector->GetAttachedPlugs();
    if (plugs.size() == 1)
    {
        stConnectorPlug* plug = plugs[0];
        stCoTransportLine* line = LineOf(plug->GetOwner());
        // A zero stamp in preview takes the branch that leaves the plug itself alone. Outside
        // preview, or for a line with a nonzero stamp, the plug is disconnected directly.
        if (m_bPreview && line && line->m_uPreviewStamp == 0)
        {
            // A preview leaves the real line linked: its copy is rebuilt free.
            junctionConnector->SetAttachedPlugs({});
            stCoTransportLine* copy = FindEditableLine(line);
            AddRebuilt(copy->GetConnector());
            AddAreaConnector(copy->GetConnector());
        }
        else
        {
            AddRebuilt(plug->GetOwner());
            AddAreaConnector(plug->GetOwner());
            plug->Disconnect();
        }
        DiscardComponent(junction);
    }
    else if (plugs.empty())
        DiscardComponent(junction);
}

// The plug leaves the junction's editable copy (in preview the real junction keeps it).
static void DropFromJunction(stCoTransportJunction* junction, stConnectorPlug* plug)
{
    if (!junction)
        return;
    stConnectorJunction* connector = junction->GetJunctionConnector();
    // The attachment list is edited rather than the plug disconnected, so this also works for a
    // real line's plug that must keep its own link during a preview.
    oxVector<stConnectorPlug*> rest = connector->GetAttachedPlugs();
    Erase(rest, plug);
    connector->SetAttachedPlugs(rest);
}

// Removes a line from the network and lets its neighbours close up. The neighbours are noted
// first, then the editable copy is unplugged, the junctions at both ends are reduced, and the copy
// is discarded. The two old end positions are queued last as junction points.
void stTransportManager::DetachLine(stCoTransportLine* line)
{
    stConnectorBase* sides[2];
    for (u32 end = 0; end < 2; ++end)
    {
        // Read before the disconnect below, since the line and its editable copy can be the same
        // object and the links would then be gone.
        sides[end] = line->GetPlug(end)->GetConnectedConnector();
        AddAreaConnector(sides[end]);
    }
    stCoTransportLine* copy = FindEditableLine(line);
    P3f ends[2];
    for (u32 end = 0; end < 2; ++end)
    {
        ends[end] = copy->GetPlug(end)->GetPosition();
        copy->GetPlug(end)->Disconnect();
    }
    for (u32 end = 0; end < 2; ++end)
        if (stCoTransportJunction* junction = JunctionOf(sides[end]))
        {
            // The plug has to leave the list before ReleaseJunction counts what remains. A
            // junction of two plugs drops to one here and is then dissolved; one of three drops to
            // two and survives.
            DropFromJunction(GetEditableJunction(junction), line->GetPlug(end));
            ReleaseJunction(sides[end]);
        }
    DiscardComponent(copy);
    for (const P3f& point : ends)
        AddJunctionPoint(point, true);
}

// Shortens lines from one end. A record holds the range of primary sections to remove, and the
// index that does not touch an end decides where the plug moves. With 10 sections, A = 6 and B = 9
// keeps sections 0 to 5 and puts the end plug at the start of section 6. A = 0 and B = 4 keeps
// section 4 onwards and puts the start plug at the start of section 4.
void stTransportManager::TrimLines()
{
    for (const sbTrimRecord& trim : m_oChangeSet.m_vTrims)
    {
        stCoTransportLine* line = LineOf(trim.m_pLine);
        if (!line)
            continue;
        const s32 count = (s32)line->GetSectionCount(true);
        // A trim whose indices lie past the line's sections, or reach neither end, is ignored.
        const bool keepsStart = trim.m_iA != 0 && count == trim.m_iB + 1 && trim.m_iA > 0 && trim.m_iA < count;
        // A is zero here and nonzero in the test above, so a record can never ask for both cuts.
        const bool keepsEnd = trim.m_iA == 0 && trim.m_iB > 0 && trim.m_iB < count;
        if (!keepsStart && !keepsEnd)
            continue;
        stConnectorBase* sides[2];
        for (u32 end = 0; end < 2; ++end)
        {
            AddJunctionPoint(line->GetPlug(end)->GetPosition(), false);
            // The old neighbours are remembered now because the copy's plugs are disconnected
            // further down, and ReleaseJunction still needs the connector at the trimmed end.
            sides[end] = line->GetPlug(end)->GetConnectedConnector();
            AddAreaConnector(sides[end]);
        }
        stCoTransportLine* copy = FindEditableLine(line);
        copy->ResetCutSections();
        AddRebuilt(copy->GetConnector());
        AddAreaConnector(copy->GetConnector());
        AppendOnce(m_vpAreaLines, copy);
        for (u32 end = 0; end < 2; ++end)
        {
            AddAreaConnector(copy->GetPlug(end)->GetConnectedConnector());
            copy->GetPlug(end)->Disconnect();
        }
        if (keepsStart)
        {
            ReleaseJunction(sides[1]);
            // Position and border are taken from the section before the truncation, which drops
            // this very section from the copy.
            const stTransportSection* section = copy->GetSection((u32)trim.m_iA, true);
            PlacePlug(copy->GetPlug(1), section->GetStart(), section->GetBorder());
            AddJunctionPoint(section->GetStart(), false);
            copy->TruncateAfter((u32)trim.m_iA - 1, false);
        }
        else
        {
            ReleaseJunction(sides[0]);
            const stTransportSection* section = copy->GetSection((u32)trim.m_iB, true);
            // The border is negated at the start plug and used as it is at the end plug, because
            // the sides of a line's two plugs point in opposite directions.
            PlacePlug(copy->GetPlug(0), section->GetStart(), -section->GetBorder());
            AddJunctionPoint(section->GetStart(), false);
            copy->TruncateBefore((u32)trim.m_iB, false);
        }
    }
}

// Swaps a line for a new one of another prototype along the same course. The two lists of the
// change set run in parallel: entry i of the prototypes belongs to entry i of the lines, and a
// line without a matching prototype is skipped.
void stTransportManager::ReplaceLinePrototypes()
{
    const sbNetworkChangeSet& changes = m_oChangeSet;
    for (size_t i = 0; i < changes.m_vpPrototypeChangeLines.size(); ++i)
    {
        // The counter advances before the checks, so an entry that is skipped still uses up a
        // number and later entries keep theirs.
        if (m_bPreview)
            ++m_uCreationCounter;
        stCoTransportLine* old = LineOf(changes.m_vpPrototypeChangeLines[i]);
        if (!old || old->GetSectionCount(true) == 0 || i >= changes.m_vpNewPrototypes.size())
            continue;
        // The replacement is created before the old line is touched; if that fails, the old line
        // stays in the network unchanged.
        stCoTransportLine* line = CreateLine(changes.m_vpNewPrototypes[i], true);
        if (!line)
            continue;
        for (u32 end = 0; end < 2; ++end)
            PlacePlug(line->GetPlug(end), old->GetPlug(end)->GetPosition(), old->GetPlug(end)->GetSide());
        old->SyncLayerValues();
        line->CopyFrom(*old, 0, LastIndex(old));
        // ReattachRouteRecords finds the pieces of a placed line through this field, so null keeps
        // the replacement out of that search.
        line->m_pPreviewSource = nullptr;
        // Comes last because the plugs and sections of the old line are read above, and detaching
        // disconnects and discards it.
        DetachLine(old);
    }
}

// Queues lines for a rebuild without changing their course. The connectors at both ends join the
// area and the end positions become junction points, so the surroundings are looked at again too.
// Null entities and entities without a transport line are skipped.
void stTransportManager::RefreshLines()
{
    for (ceEntity* entity : m_oChangeSet.m_vpRefreshedLines)
    {
        stCoTransportLine* line =
            entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                   : nullptr;
        if (!line)
            continue;
        stConnectorBase* sides[2];
        P3f ends[2];
        for (u32 end = 0; end < 2; ++end)
        {
            sides[end] = line->GetPlug(end)->GetConnectedConnector();
            ends[end] = line->GetPlug(end)->GetPosition();
        }
        AddRebuilt(FindEditableLine(line)->GetConnector());
        for (u32 end = 0; end < 2; ++end)
        {
            AddAreaConnector(sides[end]);
            AddJunctionPoint(ends[end], false);
        }
    }
}

// Makes a temporary line covering the distances t0 to t1 of the given one, for SplitOverlaps to
// test further. It only carries geometry; the lines that stay in the network are made later by
// MakePiece.
stCoTransportLine* stTransportManager::MakeWorkingPiece(stCoTransportLine* line, const P3f& from, const P3f& to, f32 t0,
                                                        f32 t1)
{
    stCoTransportLine* piece = CreateLine(PrototypeOf(line), false);
    if (!piece)
        return nullptr;
    PlacePlug(piece->GetPlug(0), from, line->GetPlug(0)->GetSide());
    // Both sides come from the start plug, since overlap splitting measures along one straight
    // direction from start to end. The end plug takes the opposite sign.
    PlacePlug(piece->GetPlug(1), to, -line->GetPlug(0)->GetSide());
    piece->CopyFromDistances(*line, t0, t1);
    piece->m_pPreviewSource = line->m_pPreviewSource;
    // The piece is discarded at once yet returned and still read by the recursion, so discarding
    // must not destroy the object on the spot.
    DiscardComponent(piece);
    return piece;
}

// Collects in pieces the parts of a line that do not run on top of another area line. True means
// the line itself was covered or replaced by shorter parts. False means it was kept whole, or that
// it yielded nothing because its ends coincide or the depth limit was reached, so a caller must
// look at pieces rather than at the result.
bool stTransportManager::SplitOverlaps(stCoTransportLine* line, oxVector<stCoTransportLine*>& pieces, s32 depth)
{
    const P3f e = line->GetPlug(0)->GetPosition();
    const P3f f = line->GetPlug(1)->GetPosition();
    if (IsClose2D(e, f))
        return false;
    if (depth >= E_MAX_SPLIT_DEPTH)
    {
        // Reported once per update; the piece yields nothing.
        if (!m_bSplitCapReported)
            OX_ERROR(kEditingChannel, "stTransportManager: overlap splitting stopped at depth %d", depth);
        m_bSplitCapReported = true;
        return false;
    }
    const stPsTransportLine* own = line->GetPrototypeSection();
    // The start plug's direction points out of the line, so its negative runs from e towards f.
    // All distances below are measured along d from e, and n is the left normal used to measure
    // sideways offset.
    const P2f d = -line->GetPlug(0)->GetDirection();
    const P2f n(-d.y, d.x);
    if (own && own->GetAllowCrossedLineBreakUp())
    {
        const f32 k = d.Dot(Flat(f) - Flat(e));
        oxVector<std::pair<P3f, P3f>> runs;
        // A copy of the list keeps this loop valid if the area lines change while the recursion
        // creates pieces.
        const oxVector<stCoTransportLine*> others = m_vpAreaLines;
        for (stCoTransportLine* other : others)
        {
            if (other == line)
                continue;
            FindCollinearRuns(e, d, n, other, runs);
            for (const auto& run : runs)
            {
                // A run is stored in the other line's own order, which may be opposite to d.
                // Sorting the two projections gives lo and hi, with the matching points in nearEnd
                // and farEnd.
                const f32 t0 = d.Dot(Flat(run.first) - Flat(e));
                const f32 t1 = d.Dot(Flat(run.second) - Flat(e));
                const f32 lo = std::min(t0, t1);
                const f32 hi = std::max(t0, t1);
                const P3f& nearEnd = t0 <= t1 ? run.first : run.second;
                const P3f& farEnd = t0 <= t1 ? run.second : run.first;
                // Runs that merely touch an end, within 0.01, are no overlap. For a line of length
                // k = 20, a run from 20 to 30 or from -5 to 0 is skipped here.
                if (k < lo + 0.01f || hi < 0.01f)
                    continue;
                // The remaining cases, traced with k = 20: a run from -3 to 30 covers everything
                // and leaves no piece; -3 to 4 leaves 4 to 20; 5 to 12 leaves 0 to 5 and 12 to 20;
                // 15 to 25 leaves 0 to 15.
                if (lo <= 0.0f && k < hi + 0.01f)
                    return true;
                if (lo <= 0.0f)
                {
                    if (stCoTransportLine* piece = MakeWorkingPiece(line, farEnd, f, hi, k))
                        SplitOverlaps(piece, pieces, depth + 1);
                    return true;
                }
                if (k > hi + 0.01f)
                {
                    if (stCoTransportLine* piece = MakeWorkingPiece(line, e, nearEnd, 0.0f, lo))
                        SplitOverlaps(piece, pieces, depth + 1);
                    if (stCoTransportLine* piece = MakeWorkingPiece(line, farEnd, f, hi, k))
                        SplitOverlaps(piece, pieces, depth + 1);
                    // The first overlapping run ends this call. The pieces have been tested
                    // against the full list in their own calls, so going on with the uncut line
                    // would only add duplicates.
                    return true;
                }
                if (stCoTransportLine* piece = MakeWorkingPiece(line, e, nearEnd, 0.0f, lo))
                    SplitOverlaps(piece, pieces, depth + 1);
                return true;
            }
        }
    }
    // Reached when no run overlaps, and also when the prototype does not allow crossed lines to be
    // broken up; such a line is passed on whole.
    pieces.push_back(line);
    return false;
}

// Finds the stretches of another line that lie along the ray from e in direction d. Neighbouring
// primary sections that qualify are joined into one run, so a straight road of many sections gives
// a single pair of points. A line whose prototype forbids the break-up gives none.
void stTransportManager::FindCollinearRuns(const P3f& e, const P2f& d, const P2f& n, stCoTransportLine* other,
                                           oxVector<std::pair<P3f, P3f>>& runs) const
{
    runs.clear();
    const stPsTransportLine* section = other->GetPrototypeSection();
    if (!section || !section->GetAllowCrossedLineBreakUp() || other->GetSectionCount(true) == 0)
        return;
    const f32 jmd = GetJunctionMinDistance();
    bool open = false;
    P3f start;
    for (const stTransportSection& s : other->GetSections(true))
    {
        // The absolute dot product accepts both driving directions and allows about 2.6 degrees of
        // deviation. The sideways offset is tested at the section's start alone and may be as
        // large as the minimum junction distance.
        const bool on =
            std::fabs(s.GetDirection().Dot(d)) >= 0.999f && std::fabs(n.Dot(Flat(s.GetStart()) - Flat(e))) <= jmd;
        if (on && !open)
        {
            open = true;
            start = s.GetStart();
        }
        else if (!on && open)
        {
            open = false;
            // The first section that does not qualify begins where the last qualifying one ended,
            // so its start closes the run.
            runs.push_back({start, s.GetStart()});
        }
    }
    // A run still open after the last section has no following start to close it and reaches to
    // the end plug.
    if (open)
        runs.push_back({start, other->GetPlug(1)->GetPosition()});
}

// Creates a lasting line from the sections first to last of a piece. The link to the placed line
// set here is what ReattachRouteRecords later searches by.
stCoTransportLine* stTransportManager::MakePiece(stCoTransportLine* piece, stCoTransportLine* placed, const P3f& from,
                                                 const P2f& fromSide, const P3f& to, const P2f& toSide, u32 first,
                                                 u32 last)
{
    stCoTransportLine* line = CreateLine(PrototypeOf(placed), true);
    if (!line)
        return nullptr;
    PlacePlug(line->GetPlug(0), from, fromSide);
    PlacePlug(line->GetPlug(1), to, toSide);
    const u32 lastIndex = LastIndex(piece);
    // Both indices are limited to the existing sections and the range is never reversed: with
    // lastIndex = 6, first = 4 and last = 2 copies section 4 alone.
    line->CopyFrom(*piece, std::min(first, lastIndex), std::min(std::max(first, last), lastIndex));
    line->m_pPreviewSource = placed;
    return line;
}

// Tells whether a loose end sticks out so little past a crossing that it is hidden under the
// crossing road. The end must be unconnected, nearer than half that road's width (under 4 for a
// width of 8), and share its spot with no plug of a third line. Without a crossing road the reach
// is 0 and the answer is no.
bool stTransportManager::IsFreeEndWithin(const P3f& crossing, const stCoTransportLine* across,
                                         const stConnectorPlug* end, const stCoTransportLine* own,
                                         const stCoTransportLine* other) const
{
    const f32 reach = across ? 0.5f * across->GetDimension().y : 0.0f;
    if (!end || end->GetConnectedConnector() || !((Flat(end->GetPosition()) - Flat(crossing)).Length() < reach))
        return false;
    oxVector<stConnectorPlug*> plugs;
    GetPlugsAt(end->GetPosition(), plugs);
    for (const stConnectorPlug* plug : plugs)
    {
        const stCoTransportLine* line = plug ? LineOf(plug->GetOwner()) : nullptr;
        if (plug != end && line != own && line != other)
            return false;
    }
    return true;
}

// Cuts a piece into lines between its crossings. The loop carries the start of the next line: its
// point g, its side sigma and its section s. The crossings must be ordered from the start plug
// onwards. A piece of length 40 crossed at 10 and 25 gives 0 to 10, 10 to 25 and 25 to 40.
void stTransportManager::CutPieceAtCrossings(stCoTransportLine* piece, stCoTransportLine* placed,
                                             const oxVector<stCrossingPoint>& crossings)
{
    P3f g = piece->GetPlug(0)->GetPosition();
    P2f sigma = piece->GetPlug(0)->GetSide();
    u32 s = 0;
    // Just the outer ends are queued in this method; the crossing points themselves are queued by
    // SplitLineAtCrossing.
    if (crossings.empty())
        AddJunctionPoint(g, false);
    for (size_t c = 0; c < crossings.size(); ++c)
    {
        const stCrossingPoint& x = crossings[c];
        if (IsClose2D(x.m_vPoint, g) ||
            (c == 0 && IsFreeEndWithin(x.m_vPoint, x.m_pLine, piece->GetPlug(0), piece, placed)))
        {
            // No line is made for a stretch of no length or for a short free stub before the first
            // crossing. The start moves up to the crossing instead, and the stub disappears.
            g = x.m_vPoint;
            s = (u32)x.m_iSegment;
            continue;
        }
        MakePiece(piece, placed, g, sigma, x.m_vPoint, x.m_vSide, s, (u32)x.m_iSegment);
        if (c == 0)
            AddJunctionPoint(g, false);
        g = x.m_vPoint;
        // The line after a crossing starts with the side opposite to the one on which the line
        // before it ended.
        sigma = -x.m_vSide;
        s = (u32)x.m_iSegment;
    }
    const stConnectorPlug* end = piece->GetPlug(1);
    const stCoTransportLine* last = crossings.empty() ? nullptr : crossings.back().m_pLine;
    // The same stub rule for the far end, measured against the last crossed line. Without
    // crossings that line is null, the reach is 0, and the whole piece is made as one line.
    if (!IsClose2D(end->GetPosition(), g) && !IsFreeEndWithin(g, last, end, piece, placed))
    {
        MakePiece(piece, placed, g, sigma, end->GetPosition(), end->GetSide(), s, LastIndex(piece));
        AddJunctionPoint(end->GetPosition(), false);
    }
}

// Divides the crossed line at the crossing, or trims it there when a loose end barely reaches
// past. Returns true when the line was changed. The crossing is queued as a junction point even
// when the answer is false, as happens where it falls on an end of the line and no cut is needed.
bool stTransportManager::SplitLineAtCrossing(const stCrossingPoint& crossing, const stCoTransportLine* piece)
{
    stCoTransportLine* line = crossing.m_pLine;
    AddJunctionPoint(crossing.m_vPoint, false);
    if (!line || IsClose2D(crossing.m_vPoint, line->GetPlug(0)->GetPosition()) ||
        IsClose2D(crossing.m_vPoint, line->GetPlug(1)->GetPosition()))
        return false;
    // A negative segment index is treated as the first section.
    const u32 i = (u32)std::max(0, crossing.m_iCrossedSegment);
    if (i >= line->GetSectionCount(true))
        return false;
    stConnectorBase* sides[2] = {line->GetPlug(0)->GetConnectedConnector(), line->GetPlug(1)->GetConnectedConnector()};
    stCoTransportLine* h = FindEditableLine(line);
    h->ResetCutSections();
    const P3f oldStart = h->GetPlug(0)->GetPosition();
    const P2f oldStartSide = h->GetPlug(0)->GetSide();
    const P3f oldEnd = h->GetPlug(1)->GetPosition();
    const P2f oldEndSide = h->GetPlug(1)->GetSide();
    // A free end of the crossed line that lies on the crossing piece is trimmed to
    // the crossing rather than split off as a line of its own.
    const bool trimEnd = IsFreeEndWithin(crossing.m_vPoint, piece, line->GetPlug(1), line, h);
    const bool trimStart = !trimEnd && IsFreeEndWithin(crossing.m_vPoint, piece, line->GetPlug(0), line, h);
    // Must follow the two tests above: they ask whether an end is connected, and after this loop
    // the ends of a line that is its own editable copy would look free.
    for (u32 end = 0; end < 2; ++end)
        h->GetPlug(end)->Disconnect();
    if (trimEnd || trimStart)
    {
        const P2f side = crossing.m_vNormal;
        if (trimEnd)
        {
            PlacePlug(h->GetPlug(0), oldStart, oldStartSide);
            PlacePlug(h->GetPlug(1), crossing.m_vPoint, side);
            // Section i holds the crossing, so it stays in the kept half and its cut end is set by
            // the plug placed above.
            h->TruncateAfter(i, false);
        }
        else
        {
            PlacePlug(h->GetPlug(0), crossing.m_vPoint, -side);
            PlacePlug(h->GetPlug(1), oldEnd, oldEndSide);
            h->TruncateBefore(i, false);
        }
        AddRebuilt(h->GetConnector());
        for (stConnectorBase* connector : sides)
            AddAreaConnector(connector);
        // The outer end of the kept half is queued; the trimmed end needs nothing beyond the
        // crossing point already recorded.
        AddJunctionPoint(trimEnd ? oldStart : oldEnd, false);
        return true;
    }
    stCoTransportLine* v = CreateLine(PrototypeOf(line), true);
    if (!v)
        return false;
    // The new half takes the lower of the two stamps, so it does not rank as newer than the line
    // it was cut from.
    v->m_uPreviewStamp = std::min(h->m_uPreviewStamp, v->m_uPreviewStamp);
    // The crossed line's own left normal at the crossing orders its new ends.
    const P2f side = crossing.m_vNormal;
    PlacePlug(h->GetPlug(0), oldStart, oldStartSide);
    PlacePlug(h->GetPlug(1), crossing.m_vPoint, side);
    PlacePlug(v->GetPlug(0), crossing.m_vPoint, -side);
    PlacePlug(v->GetPlug(1), oldEnd, oldEndSide);
    // The second half is copied before the first is truncated, since the sections after i exist
    // only until then. With 8 sections and i = 3, v receives 3 to 7 and h keeps 0 to 3; both hold
    // section 3, shortened by their plugs at the crossing.
    v->CopyFrom(*h, i, LastIndex(h));
    v->m_pPreviewSource = h->m_pPreviewSource;
    v->m_bRebuildWithJunction = h->m_bRebuildWithJunction;
    h->TruncateAfter(i, false);
    AddRebuilt(h->GetConnector());
    AddRebuilt(v->GetConnector());
    AddAreaConnector(v->GetConnector());
    // Later steps go through the area lines, so the new half has to be listed for them to see it.
    AppendOnce(m_vpAreaLines, v);
    for (stConnectorBase* connector : sides)
        AddAreaConnector(connector);
    AddJunctionPoint(oldStart, false);
    AddJunctionPoint(oldEnd, false);
    return true;
}

// Joins two lines that meet into one. Line A survives: its plug at the meeting point moves to B's
// far end, takes over B's sections and B's link there, and B is discarded together with the
// junction between them. Nothing happens if both connectors belong to the same line or a plug is
// not an end of its line.
void stTransportManager::MergeLines(stConnectorBase* a, stConnectorPlug* plugA, stConnectorBase* b,
                                    stConnectorPlug* plugB, stCoTransportJunction* junction)
{
    stCoTransportLine* lineA = LineOf(a);
    stCoTransportLine* lineB = LineOf(b);
    const s32 endA = EndOf(lineA, plugA);
    const s32 endB = EndOf(lineB, plugB);
    if (!lineA || !lineB || lineA == lineB || endA < 0 || endB < 0)
        return;
    stConnectorPlug* farA = lineA->GetPlug(1 - (u32)endA);
    stConnectorPlug* farB = lineB->GetPlug(1 - (u32)endB);
    stConnectorBase* farSideA = farA->GetConnectedConnector();
    stConnectorBase* farSideB = farB->GetConnectedConnector();
    // B's far end is linked either to a connector or directly to another plug. Both links, like
    // the position and side below, are saved before B's plugs are disconnected.
    stConnectorBase* farLinkedB = farB->GetLinkedConnector();
    stConnectorPlug* farLinkedPlugB = farB->GetLinkedPlug();
    const P3f farPositionA = farA->GetPosition();
    const P3f farPositionB = farB->GetPosition();
    const P2f farSideVectorB = farB->GetSide();
    stCoTransportLine* copyA = FindEditableLine(lineA);
    stCoTransportLine* copyB = FindEditableLine(lineB);
    copyA->m_uPreviewStamp = std::min(copyA->m_uPreviewStamp, copyB->m_uPreviewStamp);
    for (u32 end = 0; end < 2; ++end)
        copyB->GetPlug(end)->Disconnect();
    stConnectorPlug* mergePlug = copyA->GetPlug((u32)endA);
    // Taken from the real line before the merge plug is disconnected, because outside a separate
    // copy that is the same plug and the connector could no longer be found.
    stConnectorBase* u = lineA->GetPlug((u32)endA)->GetConnectedConnector();
    mergePlug->Disconnect();
    // With a separate copy, the disconnect above does not concern the real plug, so that one is
    // taken out of the junction's list by hand.
    if (copyA != lineA)
        DropFromJunction(GetEditableJunction(JunctionOf(u)), lineA->GetPlug((u32)endA));
    copyA->ResetCutSections();
    copyB->ResetCutSections();
    // The merge plug takes B's far end before the sections join up to it.
    mergePlug->SetPosition(farPositionB);
    mergePlug->SetSide(farSideVectorB);
    copyA->JoinWith(mergePlug, *copyB, copyB->GetPlug((u32)endB));
    if (farLinkedB)
    {
        stConnectorBase* target = farLinkedB;
        if (stCoTransportJunction* far = JunctionOf(farLinkedB))
        {
            stCoTransportJunction* editable = GetEditableJunction(far);
            // B's plug leaves the far junction before the merge plug is attached, so the junction
            // does not count the same road twice.
            DropFromJunction(editable, lineB->GetPlug(1 - (u32)endB));
            target = editable->GetConnector();
        }
        target->AttachPlug(mergePlug);
    }
    else if (farLinkedPlugB && farLinkedPlugB->GetOwner())
        if (!m_bPreview)
            farLinkedPlugB->GetOwner()->AttachPlugTo(mergePlug, farLinkedPlugB);
    mergePlug->SetSide(farSideVectorB);
    copyA->FitEnds();
    if (junction)
        DiscardComponent(GetEditableJunction(junction));
    if (stCoTransportJunction* uJunction = JunctionOf(u))
        DiscardComponent(GetEditableJunction(uJunction));
    DiscardComponent(copyB);
    AddRebuilt(copyA->GetConnector());
    AddAreaConnector(farSideA);
    AddAreaConnector(farSideB);
    AddJunctionPoint(farPositionA, true);
    AddJunctionPoint(farPositionB, true);
}

// Connects loose road ends to a freshly placed line that passes close in front of them. For a free
// end of an area line, a ray is cast along the end's direction; where it meets the placed line at
// a suitable distance and angle, a new straight line of one section bridges the gap.
void stTransportManager::SnapDanglingEnds()
{
    const f32 reach = 0.4f * GetJunctionMinDistance();
    // A local count repeats the numbering by placed line, so a link can carry the number of the
    // line that caused it without moving the shared counter.
    u32 counter = m_uCreationCounter;
    oxVector<const sclSectionVolume*> joined;
    for (ceEntity* entity : m_oChangeSet.m_vpPlacedLines)
    {
        if (m_bPreview)
            ++counter;
        stCoTransportLine* placed = LineOf(entity);
        if (!placed || !LineAllowsIntersection(placed) || placed->GetSectionCount(false) == 0 || !placed->GetShape())
            continue;
        oxVector<P3f> vertices;
        placed->CollectCentrePoints3D(vertices, false, false);
        // The collected points begin at this section, so point k belongs to section firstSection +
        // k. A negative search result is taken as 0.
        const s32 firstSection = std::max(0, placed->FindSectionIndex(stETransportSectionType_BEGINCUT, false));
        const oxVector<stCoTransportLine*> others = m_vpAreaLines;
        for (stCoTransportLine* other : others)
        {
            sclTransportLineShape* otherShape = other->GetShape();
            const u32 count = other->GetSectionCount(false);
            if (other == placed || !LineAllowsIntersection(other) || !otherShape || count == 0)
                continue;
            for (u32 end = 0; end < 2; ++end)
            {
                stConnectorPlug* plug = other->GetPlug(end);
                if (plug->GetConnectedConnector())
                    continue;
                const u32 index = end == 0 ? 0u : count - 1u;
                const sclSectionVolume* volume = otherShape->GetVolume(index);
                // The end's volume marks it as joined, so it gets one link even if several placed
                // lines pass by. A line with a single section has the same volume at both ends and
                // therefore gets at most one link.
                if (!volume || volume->IsEmpty() || Contains(joined, volume) ||
                    !SectionAllowsIntersection(other->GetSection(index, false)) ||
                    !placed->GetShape()->IntersectsVolume(*volume, nullptr))
                    continue;
                const P3f e = plug->GetPosition();
                P2f dir = plug->GetDirection();
                if (!(dir.Length() > 0.0f))
                    continue;
                dir.Normalize();
                const f32 width = other->GetDimension().y;
                for (size_t k = 0; k + 1 < vertices.size() && !Contains(joined, volume); ++k)
                {
                    if (!SectionAllowsIntersection(placed->GetSection((u32)firstSection + (u32)k, false)))
                        continue;
                    const P2f v0 = Flat(vertices[k]);
                    const P2f seg = Flat(vertices[k + 1]) - v0;
                    const f32 denominator = Cross(dir, seg);
                    // Nearly parallel directions have no usable meeting point, and dividing by
                    // this value would blow up.
                    if (std::fabs(denominator) < 0.0001f)
                        continue;
                    const P2f w = v0 - Flat(e);
                    // Solves e + dir * d = v0 + seg * t. As dir has length 1, d is a real
                    // distance, while t is a fraction of the segment. With e = (0, 0), dir = (1,
                    // 0), v0 = (5, -2) and seg = (0, 8), the denominator is 8, d = 40 / 8 = 5 and
                    // t = 2 / 8 = 0.25, so they meet at (5, 0).
                    const f32 d = Cross(w, seg) / denominator;
                    const f32 t = Cross(w, dir) / denominator;
                    // The angle between the end and the road, whichever way the road runs.
                    const f32 angle = std::atan2(std::fabs(denominator), std::fabs(dir.Dot(seg)));
                    // The angle limit is 44 degrees. The distance must lie between 0.4 times the
                    // minimum junction distance and 1.5 road widths: for values of 10 and 8 that
                    // is 4 to 12. A meeting point behind the end has a negative d and fails as
                    // well.
                    if (t < -0.001f || t > 1.001f || d < reach || d > 1.5f * width || angle < 0.7679449f)
                        continue;
                    const P3f hit(e.x + dir.x * d, e.y + dir.y * d,
                                  vertices[k].z + (vertices[k + 1].z - vertices[k].z) * std::clamp(t, 0.0f, 1.0f));
                    stCoTransportLine* link = CreateLine(PrototypeOf(other), true);
                    if (!link)
                        break;
                    // From the free end to the road (turned round at a start end).
                    const P3f from = end == 1 ? e : hit;
                    const P3f to = end == 1 ? hit : e;
                    const P2f forward = end == 1 ? dir : -dir;
                    P2f along = seg;
                    along.Normalize();
                    // The border must lie to the left of the travel direction, which also keeps
                    // the scale below positive.
                    if (Cross(forward, along) < 0.0f)
                        along = -along;
                    stTransportSection section;
                    section.SetStart(from);
                    section.SetDirection(forward);
                    section.SetBorder(along);
                    // Stretches the slanted border so that the road keeps its width: 1 at a right
                    // angle, about 1.41 at 45 degrees. The angle limit above keeps it below about
                    // 1.44.
                    section.SetBorderScale(1.0f / Cross(forward, along));
                    section.SetType(stETransportSectionType_NONE);
                    section.SetLength(d);
                    link->SetAllSections({section});
                    link->GetPlug(0)->SetPosition(from);
                    // Plug directions point outwards at both ends, hence the negative at the
                    // start; the sides are the right of the travel direction at the start and the
                    // left at the end.
                    link->GetPlug(0)->SetDirection(-forward);
                    link->GetPlug(0)->SetSide(P2f(forward.y, -forward.x));
                    link->GetPlug(1)->SetPosition(to);
                    link->GetPlug(1)->SetDirection(forward);
                    link->GetPlug(1)->SetSide(P2f(-forward.y, forward.x));
                    link->m_pPreviewSource = nullptr;
                    link->m_uPreviewStamp = m_bPreview ? counter : 0;
                    if (ceEntity* owner = link->GetEntity())
                        if (auto* layouts =
                                dynamic_cast<sltCoLayouts*>(owner->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
                            layouts->Rebuild(true);
                    if (sclTransportLineShape* shape = link->GetShape())
                    {
                        sclBox2D box;
                        shape->GetBoundingBox(box, 0.0f);
                        shape->AppendVolume(*volume);
                    }
                    AddJunctionPoint(from, false);
                    AddJunctionPoint(to, false);
                    // Also ends the loop over the placed line's segments, as its condition checks
                    // this list.
                    joined.push_back(volume);
                }
            }
        }
    }
}

namespace
{
// The primary section whose span holds the point's projection, nearest first; -1 when none.
s32 LocatePrimary(const stCoTransportLine* line, const P2f& point)
{
    const oxVector<stTransportSection>& sections = line->GetSections(true);
    s32 best = -1;
    f32 bestDistance = FLT_MAX;
    for (u32 i = 0; i < sections.size(); ++i)
    {
        const P2f a = Flat(sections[i].GetStart());
        const P2f b = Flat(i + 1 < sections.size() ? sections[i + 1].GetStart() : line->GetPlug(1)->GetPosition());
        const P2f ab = b - a;
        const f32 squared = ab.Dot(ab);
        // Sections without length have no direction to project on and would lead to a division by
        // zero.
        if (!(squared > 0.0f))
            continue;
        const f32 t = (point - a).Dot(ab) / squared;
        // A point beyond both ends of a section does not count for it, so one lying outside a
        // sharp bend can end up with no section at all.
        if (t < 0.0f || t > 1.0f)
            continue;
        const P2f foot = a + ab * t;
        const f32 distance = (point - foot).Dot(point - foot);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = (s32)i;
        }
    }
    return best;
}

// The start and end of a primary or secondary section.
void SectionEnds(const stCoTransportLine* line, u32 index, bool full, P2f& start, P2f& end)
{
    const oxVector<stTransportSection>& sections = line->GetSections(full);
    start = Flat(sections[index].GetStart());
    end = Flat(index + 1 < sections.size() ? sections[index + 1].GetStart() : line->GetPlug(1)->GetPosition());
}
} // namespace

// Carries route markers over to the editable lines. Live route handles are shared with the whole
// copy of their owner line, which is then rebuilt. Route records that sit on existing lines are
// moved from the secondary section they name to the matching primary section.
void stTransportManager::PrepareRouteRecords()
{
    for (const std::weak_ptr<sltLayoutMarker>& handle : m_oChangeSet.m_vRouteHandles)
    {
        const std::shared_ptr<sltLayoutMarker> route = handle.lock();
        stCoTransportLine* line = route ? route->m_pOwner : nullptr;
        if (!line)
            continue;
        if (m_bPreview)
            ++m_uCreationCounter;
        const bool copied = std::any_of(m_vPreviewCopies.begin(), m_vPreviewCopies.end(),
                                        [line](const auto& pair) { return pair.first == line; });
        // A line that already has a preview copy is left alone, so the copy's sections are not
        // marked a second time.
        if (copied)
            continue;
        stConnectorBase* sides[2];
        P3f ends[2];
        for (u32 end = 0; end < 2; ++end)
        {
            sides[end] = line->GetPlug(end)->GetConnectedConnector();
            ends[end] = line->GetPlug(end)->GetPosition();
        }
        stCoTransportLine* copy = GetEditableLine(line);
        // Every section of the copy, of both arrays, carries the route.
        for (bool full : {true, false})
            for (stTransportSection& section : copy->GetSectionsInPlace(full))
                section.ShareMarker(route);
        AddRebuilt(copy->GetConnector());
        for (u32 end = 0; end < 2; ++end)
        {
            AddAreaConnector(sides[end]);
            AddJunctionPoint(ends[end], false);
        }
    }
    for (sbRouteRecord& record : m_oChangeSet.m_vRouteRecords)
    {
        stCoTransportLine* line = record.m_pLine;
        // Records on placed lines are passed over here; ReattachRouteRecords takes exactly those,
        // once the placed line has been cut into pieces.
        if (!line || Contains(m_oChangeSet.m_vpPlacedLines, line->GetEntity()) || record.m_iSection < 0 ||
            (u32)record.m_iSection >= line->GetSectionCount(false))
            continue;
        if (m_bPreview)
            ++m_uCreationCounter;
        // The record's layout tile: back to its first section, on to the one ending it.
        const oxVector<stTransportSection>& cut = line->GetSections(false);
        u32 first = (u32)record.m_iSection;
        // A tile starts at layout value 0 and ends at exactly 1. With sections 0 to 0.5, 0.5 to 1
        // and 0 to 1, a record on the second one steps back to the first and then runs forward to
        // the second again, leaving the third out.
        while (first > 0 && cut[first].GetLayoutStart() > 0.0f)
            --first;
        u32 last = first;
        while (last + 1 < cut.size() && cut[last].GetLayoutEnd() != 1.0f)
            ++last;
        s32 sum = 0;
        s32 count = 0;
        for (u32 i = first; i <= last; ++i)
        {
            P2f a, b;
            SectionEnds(line, i, false, a, b);
            const s32 found = LocatePrimary(line, (a + b) * 0.5f);
            if (found < 0)
                continue;
            sum += found;
            ++count;
        }
        if (!count)
            continue;
        // The average of the primary sections found, rounded to the nearest: 4, 5 and 5 give 4.67
        // and so section 5. Tile sections without a match are left out of the average.
        const s32 chosen = (s32)((f32)sum / (f32)count + 0.5f);
        stCoTransportLine* copy = FindEditableLine(line);
        if (stTransportSection* section = copy->GetSection((u32)chosen, true))
            record.m_pAttachment = section->AddMarker(record.m_pFirstTag, record.m_pSecondTag, copy);
    }
}

// Puts the records of placed lines onto the pieces made from them. It looks through the rebuilt
// connectors, so the pieces must already be queued there with their source set by MakePiece.
// Returns true if at least one record found its section.
bool stTransportManager::ReattachRouteRecords()
{
    bool any = false;
    for (sbRouteRecord& record : m_oChangeSet.m_vRouteRecords)
    {
        stCoTransportLine* placed = record.m_pLine;
        if (!placed || !Contains(m_oChangeSet.m_vpPlacedLines, placed->GetEntity()) || record.m_iSection < 0 ||
            (u32)record.m_iSection >= placed->GetSectionCount(false))
            continue;
        P2f start, end;
        SectionEnds(placed, (u32)record.m_iSection, false, start, end);
        // Compares squared distances, so points up to 0.1 apart count as the same.
        auto near = [](const P2f& a, const P2f& b) { return (a - b).Dot(a - b) <= 0.01f; };
        bool attached = false;
        for (stConnectorBase* connector : m_vpRebuiltConnectors)
        {
            stCoTransportLine* piece = LineOf(connector);
            if (attached || !piece || piece->m_pPreviewSource != placed)
                continue;
            for (u32 i = 0; i < piece->GetSectionCount(true) && !attached; ++i)
            {
                P2f a, b;
                SectionEnds(piece, i, true, a, b);
                // Both orders of the ends are accepted, so a section running the other way still
                // matches. A section shortened by a cut has other ends and does not match, and its
                // record keeps the attachment it had.
                if ((near(a, start) && near(b, end)) || (near(a, end) && near(b, start)))
                {
                    record.m_pAttachment =
                        piece->GetSection(i, true)->AddMarker(record.m_pFirstTag, record.m_pSecondTag, piece);
                    attached = true;
                    any = true;
                }
            }
        }
    }
    return any;
}
