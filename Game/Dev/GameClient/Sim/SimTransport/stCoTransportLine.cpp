/*
 * Keeps a transport line as a chain of sections in two lists, the full line and a cut list whose
 * typed border, cut and run sections handle the ends, and answers position, height, slope and
 * length queries on them. A section stores only its start, so its end is the next section's start
 * or, for the last one, the end plug raised to road height. Most queries therefore pass through
 * ComputeSectionFrame, and local layout coordinates become world points by interpolating along
 * that frame. OnCreate builds the collision shape and connector that the queries and Serialize
 * rely on, and OnDestroy releases them. Serialize reads and writes through one path, then upgrades
 * older data step by step, recomputes the upkeep and finally refreshes the collision shape.
 */
#include "stCoTransportLine.h"
#include "mmGeom2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbPlacementQuery.h"
#include "sbPlacementRuler.h"
#include "scPsBudgetAgent.h"
#include "sclTransportLineShape.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "stCoTransportJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stInterpolator.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
const char* const kCoTransportLineModule = "SimTransport";
// UpdateLengths never stores less than this, so a length stays usable as a divisor. CheckSlope
// treats a section at this floor as having no length and skips it.
constexpr f32 kMinLength = 0.00001f;
// Divisors smaller than this in absolute value count as zero, and each place that tests against it
// picks its own fallback.
constexpr f32 kCoTransportLineTiny = 1e-6f;
// A stored section takes at least this many bytes in either form.
constexpr u32 kMinSectionBytes = 8;

using mmGeom2D::Cross;
P2f CoTransportLineFlat(const P3f& p) { return P2f(p.x, p.y); }
P2f Lerp(const P2f& a, const P2f& b, f32 f) { return a + (b - a) * f; }

stPsTransportLine* LineSectionOf(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<stPsTransportLine*>(
                           prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                     : nullptr;
}

// A prototype without a budget section costs nothing, so callers can add the result without
// testing for null themselves.
u32 UpkeepOf(const ceEntityPrototype* prototype)
{
    const auto* budget = prototype ? dynamic_cast<const scPsBudgetAgent*>(
                                         prototype->GetSection(stCoTransportLine::E_SECTION_BUDGETAGENT, false))
                                   : nullptr;
    return budget ? budget->GetUpkeepCost() : 0;
}
} // namespace

stCoTransportLine::stCoTransportLine() { BindPool("STCOTRANSPORTLINE"); }

stCoTransportLine::~stCoTransportLine()
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Exit comes before the delete here as in OnCreate and OnDestroy. OnDestroy nulls both owned
    // pointers, so a destructor that runs after it finds nothing left to release.
    if (m_pConnector)
    {
        m_pConnector->Exit();
        delete m_pConnector;
    }
    delete m_pCollisionShape;
}

// ---- component slots

void stCoTransportLine::OnPrototypeChanged(ceEntityPrototype* prototype)
{
    // The prototype section must be replaced first, because GetDimension and GetRoadWidth read it
    // from here on. A null prototype clears it, and those two then return their defaults.
    m_pPrototypeSection =
        prototype ? dynamic_cast<stPsTransportLine*>(prototype->GetSection(E_SECTION_TRANSPORTLINE, true)) : nullptr;
    // The sections take their patterns before an enabled line builds its lanes on them.
    if (IsEnabled())
        AssignSectionPatterns();
    if (m_pConnector)
        m_pConnector->RefreshTrackPattern();
}

// May run again on a live component: the old shape and connector are released before new ones take
// their place. A null prototype leaves the current prototype section as it is. The result is that
// of the connector's Init, so a false return still leaves both objects allocated and owned here.
bool stCoTransportLine::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    (void)entity;
    if (prototype)
        m_pPrototypeSection = dynamic_cast<stPsTransportLine*>(prototype->GetSection(E_SECTION_TRANSPORTLINE, true));
    delete m_pCollisionShape;
    m_pCollisionShape = new sclTransportLineShape(this);
    if (m_pConnector)
    {
        m_pConnector->Exit();
        delete m_pConnector;
    }
    m_pConnector = new stConnectorLine();
    return m_pConnector->Init(this);
}

// Nulling the pointers matters as much as deleting: GetPlug and the other queries test them and
// fall back to defaults, and the destructor does not release them a second time.
bool stCoTransportLine::OnDestroy()
{
    m_pPrototypeSection = nullptr;
    if (m_pConnector)
    {
        m_pConnector->Exit();
        delete m_pConnector;
        m_pConnector = nullptr;
    }
    delete m_pCollisionShape;
    m_pCollisionShape = nullptr;
    return true;
}

void stCoTransportLine::OnPreEnable()
{
    ceComponent::OnPreEnable();
    // ForgetTrackPatterns sets this flag when it has cleared a pattern in use. The patterns are
    // fetched again here, before the line is enabled, and the flag is reset so that later enables
    // skip the work.
    if (!m_bRetakePatterns)
        return;
    m_bRetakePatterns = false;
    if (m_pConnector)
        m_pConnector->RefreshTrackPattern();
    AssignSectionPatterns();
}

void stCoTransportLine::OnEnable(bool enable)
{
    // Enabling ends the preview state. With the stamp back at 0, CheckSlope still returns its
    // verdict but posts no feedback.
    if (!enable)
        return;
    m_pPreviewSource = nullptr;
    m_uPreviewStamp = 0;
    UpdateUpkeepCost();
}

sclCollisionShape* stCoTransportLine::GetCollisionShape() { return m_pCollisionShape; }

stConnectorBase* stCoTransportLine::GetConnector() { return m_pConnector; }

stConnectorPlug* stCoTransportLine::GetPlug(u32 index) const
{
    return m_pConnector ? m_pConnector->GetEndPlug(index) : nullptr;
}

P2f stCoTransportLine::GetDimension() const
{
    // The x component is the length of one layout along the road and y is the width across it.
    // Without a prototype section the line counts as 40 long and 20 wide, so the position queries
    // keep a usable divisor.
    return m_pPrototypeSection ? m_pPrototypeSection->GetDimension() : P2f(40.0f, 20.0f);
}

P3f stCoTransportLine::GetRoadEndPoint() const
{
    // This is the end of the last section in either list. The road height offset is added to the
    // plug's position here, so callers must not add it again. Without an end plug the result is
    // the origin raised by that offset.
    const stConnectorPlug* plug = GetPlug(1);
    P3f end = plug ? plug->GetPosition() : P3f(0, 0, 0);
    end.z += sbPlacementRuler::s_GetRoadHeightOffset();
    return end;
}

// ---- sections

stTransportSection* stCoTransportLine::GetSection(u32 index, bool full)
{
    oxVector<stTransportSection>& sections = full ? m_aFullSections : m_aSections;
    // Callers cast a signed index to u32, so -1 arrives as 4294967295, fails the size test and
    // gives null just like an index past the end.
    return index < sections.size() ? &sections[index] : nullptr;
}

const stTransportSection* stCoTransportLine::GetSection(u32 index, bool full) const
{
    const oxVector<stTransportSection>& sections = GetSections(full);
    return index < sections.size() ? &sections[index] : nullptr;
}

// Searches the cut list only and returns the first match. With fallback set, a missing begin type
// maps to section 0 and a missing end type or RUNMIDDLE to the last section. On an empty list the
// begin types still give 0 while the end types give -1, so a fallback result needs a range check
// before it is used as an index.
s32 stCoTransportLine::FindSectionIndex(stETransportSectionType type, bool fallback) const
{
    for (u32 i = 0; i < m_aSections.size(); ++i)
        if (m_aSections[i].GetType() == type)
            return (s32)i;
    if (!fallback)
        return -1;
    switch (type)
    {
    case stETransportSectionType_BEGINBORDER:
    case stETransportSectionType_BEGINCUT:
    case stETransportSectionType_RUNBEGIN:
        return 0;
    case stETransportSectionType_ENDBORDER:
    case stETransportSectionType_ENDCUT:
    case stETransportSectionType_RUNEND:
    case stETransportSectionType_RUNMIDDLE:
        return (s32)m_aSections.size() - 1;
    default:
        return -1;
    }
}

// Gives a section as a start, an end and a step at each of them, where a step is the vector that
// moves a point one unit across the road along the slanted border. Neighbouring sections share a
// border because the end step is taken from the next section. An index out of range returns the
// default frame.
stSectionFrame stCoTransportLine::ComputeSectionFrame(s32 index, bool reversed, bool full) const
{
    stSectionFrame frame;
    const oxVector<stTransportSection>& sections = GetSections(full);
    if (index < 0 || index >= (s32)sections.size())
        return frame;
    const stTransportSection& s = sections[index];
    const bool last = index + 1 == (s32)sections.size();
    P2f startStep = s.GetBorder() * s.GetBorderScale();
    P2f endStep = startStep;
    P3f end;
    if (!last)
    {
        const stTransportSection& next = sections[index + 1];
        endStep = next.GetBorder() * next.GetBorderScale();
        end = next.GetStart();
    }
    else
    {
        end = GetRoadEndPoint();
        if (const stConnectorPlug* plug = GetPlug(1))
        {
            // Dividing by the cross product scales the plug's side so that one step is one unit
            // measured square to the road. With direction (1, 0) and side (0.6, 0.8) the product
            // is 0.8 and the step is (0.75, 1): slanted, yet exactly 1 across. The division also
            // corrects the sign when the side points the other way.
            const f32 c = Cross(s.GetDirection(), plug->GetSide());
            // A border along the road has no step across it: the start's stands.
            if (std::fabs(c) > kCoTransportLineTiny)
                endStep = plug->GetSide() / c;
        }
    }
    frame.m_fLength = s.GetLength();
    if (!reversed)
    {
        frame.m_vStart = s.GetStart();
        frame.m_vEnd = end;
        frame.m_vDirection = s.GetDirection();
        frame.m_vStartStep = startStep;
        frame.m_vEndStep = endStep;
    }
    else
    {
        // Reversing turns the frame by half a circle: the ends trade places, and the direction and
        // both steps change sign together. Negating only the direction would mirror the layout and
        // swap its left and right.
        frame.m_vStart = end;
        frame.m_vEnd = s.GetStart();
        frame.m_vDirection = -s.GetDirection();
        frame.m_vStartStep = -endStep;
        frame.m_vEndStep = -startStep;
    }
    return frame;
}

void stCoTransportLine::ComputeSectionPosition(P3f& start, P3f& end, P2f& direction, f32& length, s32 index,
                                               bool full) const
{
    const oxVector<stTransportSection>& sections = GetSections(full);
    if (index < 0 || index >= (s32)sections.size())
    {
        start = end = P3f(0, 0, 0);
        direction = P2f(0, 0);
        length = 0.0f;
        return;
    }
    const stTransportSection& s = sections[index];
    start = s.GetStart();
    end = index + 1 < (s32)sections.size() ? sections[index + 1].GetStart() : GetRoadEndPoint();
    direction = s.GetDirection();
    length = s.GetLength();
}

void stCoTransportLine::GetSectionSegment(P3f& start, P3f& end, f32& length, s32 index, bool swap, bool full) const
{
    // Swap exchanges only the two points. It is not the reversed frame, and the length is the same
    // either way.
    const stSectionFrame frame = ComputeSectionFrame(index, false, full);
    start = swap ? frame.m_vEnd : frame.m_vStart;
    end = swap ? frame.m_vStart : frame.m_vEnd;
    length = frame.m_fLength;
}

void stCoTransportLine::GetSectionMidpoint(P3f& out, s32 index, bool full) const
{
    const stSectionFrame frame = ComputeSectionFrame(index, false, full);
    out = (frame.m_vStart + frame.m_vEnd) * 0.5f;
}

f32 stCoTransportLine::GetLength(bool full) const
{
    f32 length = 0.0f;
    if (full)
    {
        for (const stTransportSection& s : m_aFullSections)
            length += s.GetLength();
        return length;
    }
    // In the cut list only the stretch from BEGINCUT up to, but not including, ENDCUT counts. With
    // BEGINCUT at 1 and ENDCUT at 4, sections 1, 2 and 3 are summed, since section 3 already
    // reaches the start of section 4. A missing cut extends the range to that end of the list.
    const s32 begin = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 endCut = FindSectionIndex(stETransportSectionType_ENDCUT, false);
    const s32 first = begin < 0 ? 0 : begin;
    const s32 end = endCut < 0 ? (s32)m_aSections.size() : endCut;
    for (s32 i = first; i < end; ++i)
        length += m_aSections[i].GetLength();
    return length;
}

void stCoTransportLine::UpdateActiveFlags()
{
    // Sections from BEGINBORDER through ENDCUT, both included, are active. With ENDCUT at 4 and
    // ENDBORDER at 5, section 4 is active and 5 is not. Where a type is missing, the fallback
    // makes the range reach that end of the list.
    const s32 first = FindSectionIndex(stETransportSectionType_BEGINBORDER, true);
    const s32 last = FindSectionIndex(stETransportSectionType_ENDCUT, true);
    for (s32 i = 0; i < (s32)m_aSections.size(); ++i)
        m_aSections[i].SetActive(first <= i && i <= last);
}

void stCoTransportLine::UpdateUpkeepCost()
{
    const ceEntity* entity = GetEntity();
    const u32 perSection = entity ? UpkeepOf(entity->GetPrototype()) : 0;
    // Charged on the full list, so the way the ends are cut does not change the cost. Ten sections
    // at 5 each with two foundations at 20 each cost 90. The sum is kept in 64 bits and narrowed
    // only when stored.
    s64 cost = (s64)m_aFullSections.size() * perSection;
    for (const stTransportSection& s : m_aFullSections)
        cost += UpkeepOf(s.GetFoundation().m_pPrototype);
    m_iUpkeepCost = (s32)cost;
}

void stCoTransportLine::UpdateLengths(bool full)
{
    oxVector<stTransportSection>& sections = full ? m_aFullSections : m_aSections;
    for (s32 i = 0; i < (s32)sections.size(); ++i)
    {
        const P3f end = i + 1 < (s32)sections.size() ? sections[i + 1].GetStart() : GetRoadEndPoint();
        // Lengths are measured on the ground plane and ignore height, which is why slopes
        // elsewhere are rise divided by this length. The stored values depend on the section
        // starts and the end plug, so they must be updated after either has moved.
        const f32 length = CoTransportLineFlat(end - sections[i].GetStart()).Length();
        sections[i].SetLength(length < kMinLength ? kMinLength : length);
    }
}

void stCoTransportLine::AssignSectionPatterns()
{
    ceEntity* entity = GetEntity();
    auto* layouts =
        entity ? dynamic_cast<sltCoSectionLayouts*>(entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE))
               : nullptr;
    // The layouts are refreshed before any definition is read, because definitions are looked up
    // by section index and have to match the current cut list. A section without a definition, or
    // a missing track manager, gets a null pattern instead of keeping its old one.
    if (layouts)
        layouts->Refresh(true);
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    for (u32 i = 0; i < m_aSections.size(); ++i)
    {
        const sltLayoutDefinition* definition = layouts ? layouts->GetFirstDefinition(i) : nullptr;
        m_aSections[i].SetTrackPattern(definition && tracks ? tracks->FindOrLoadPattern(definition->GetName().c_str())
                                                            : nullptr);
    }
}

// Clears each pointer to a dropped pattern from both lists and from the connector, and reports
// whether this line used one. Nothing is reloaded here: the next OnPreEnable fetches the patterns
// again.
bool stCoTransportLine::ForgetTrackPatterns(const oxVector<strTrackPattern*>& dropped)
{
    auto isDropped = [&](const strTrackPattern* pattern) {
        return pattern && std::find(dropped.begin(), dropped.end(), pattern) != dropped.end();
    };
    bool used = false;
    for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
        for (stTransportSection& section : *sections)
            if (isDropped(section.GetTrackPattern()))
            {
                section.SetTrackPattern(nullptr);
                used = true;
            }
    if (m_pConnector && isDropped(m_pConnector->GetTrackPattern()))
    {
        m_pConnector->SetTrackPattern(nullptr);
        used = true;
    }
    // Combined with the old value so that a second call which finds nothing does not cancel the
    // reload that an earlier call asked for.
    m_bRetakePatterns = m_bRetakePatterns || used;
    return used;
}

void stCoTransportLine::ClearSections()
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    m_aSections.clear();
    m_aFullSections.clear();
}

void stCoTransportLine::CollectCentrePoints3D(oxVector<P3f>& out, bool full, bool borderRange) const
{
    // The output is replaced, not extended. N sections give N + 1 points: their starts plus one
    // closing point. With borderRange the range runs between the border sections instead of the
    // cut sections.
    out.clear();
    const oxVector<stTransportSection>& sections = GetSections(full);
    s32 first = 0;
    s32 end = (s32)sections.size();
    if (!full)
    {
        const s32 a = FindSectionIndex(
            borderRange ? stETransportSectionType_BEGINBORDER : stETransportSectionType_BEGINCUT, false);
        const s32 b =
            FindSectionIndex(borderRange ? stETransportSectionType_ENDBORDER : stETransportSectionType_ENDCUT, false);
        first = a < 0 ? 0 : a;
        end = b < 0 ? end : b;
    }
    for (s32 i = first; i < end; ++i)
        out.push_back(sections[i].GetStart());
    // The closing point is the start of the first section after the range, or the road's end when
    // the range reaches the end of the list. With a range of 1 to 4 the points are the starts of
    // sections 1, 2 and 3, closed by the start of section 4.
    out.push_back(end < (s32)sections.size() ? sections[end].GetStart() : GetRoadEndPoint());
}

s32 stCoTransportLine::FindSectionContaining(const P3f& point) const
{
    const s32 a = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 b = FindSectionIndex(stETransportSectionType_ENDCUT, false);
    const s32 first = a < 0 ? 0 : a;
    const s32 end = b < 0 ? (s32)m_aSections.size() : b;
    return FindSectionHolding(CoTransportLineFlat(point), first, end, false);
}

// Starts at the middle of a section, moves sideways by the given distance and asks which section
// lies there, possibly in the other list. That makes it a way to translate an index between the
// full and the cut list.
s32 stCoTransportLine::FindSectionAcross(s32 index, f32 across, bool full, bool holderFull) const
{
    if (index < 0 || (u32)index >= GetSectionCount(full))
        return -1;
    const stSectionFrame frame = ComputeSectionFrame(index, false, full);
    // The middle of the centre line and the mean of the two border steps are used, so the sideways
    // move follows a slant halfway between both borders.
    const P2f middle = (CoTransportLineFlat(frame.m_vStart) + CoTransportLineFlat(frame.m_vEnd)) * 0.5f;
    const P2f step = (frame.m_vStartStep + frame.m_vEndStep) * 0.5f;
    const s32 count = (s32)GetSectionCount(holderFull);
    s32 first = 0;
    s32 end = count;
    if (!holderFull)
    {
        const s32 a = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
        const s32 b = FindSectionIndex(stETransportSectionType_ENDCUT, false);
        first = a < 0 ? 0 : a;
        end = b < 0 ? count : b;
    }
    const s32 holding = FindSectionHolding(middle + step * across, first, end, holderFull);
    // Falling back to the given index is valid only when both indices refer to the same list.
    // Across lists the number would name an unrelated section, so the result stays -1.
    if (holding < 0 && holderFull == full)
        return index;
    return holding;
}

f32 stCoTransportLine::GetRoadWidth() const
{
    // There is no default here, unlike in GetDimension: a line without a prototype section has
    // width 0.
    return m_pPrototypeSection ? m_pPrototypeSection->GetDimension().y : 0.0f;
}

s32 stCoTransportLine::FindSectionHolding(const P2f& p, s32 first, s32 end, bool full) const
{
    s32 best = -1;
    f32 bestDistance = FLT_MAX;
    for (s32 i = first; i < end; ++i)
    {
        const stSectionFrame f = ComputeSectionFrame(i, false, full);
        // The point must lie past the start border and before the end border, tested by which side
        // of each border line it is on. For a section along x from 0 to 40 with step (0, 1), a
        // point at x = 10 gives -10 and 30 and is held. Both tests are strict, so a point exactly
        // on a border does not pass.
        if (!(Cross(f.m_vStartStep, p - CoTransportLineFlat(f.m_vStart)) < 0.0f &&
              Cross(f.m_vEndStep, p - CoTransportLineFlat(f.m_vEnd)) > 0.0f))
            continue;
        // The borders are treated as endless lines and the road's width is not tested, so on a
        // bending line several sections can hold the same point. The one whose middle is nearest
        // wins.
        const P2f mid = (CoTransportLineFlat(f.m_vStart) + CoTransportLineFlat(f.m_vEnd)) * 0.5f;
        const f32 d = mid.SquaredDistance(p);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// ---- position queries

bool stCoTransportLine::ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking)
{
    stEntryPosition position;
    const bool ok = ComputeEntryPosition(position, local, section, (u32)docking);
    out = position.m_vPoint;
    return ok;
}

bool stCoTransportLine::LocalToWorld(sbPlacementQuery& out, const sbPlacementQuery& in, s32 section, s32)
{
    stEntryPosition position;
    // Docking flags of 0 mean that a reversed section is honoured. On failure the output is left
    // untouched.
    if (!ComputeEntryPosition(position, in.m_oPoint, section, 0u))
        return false;
    out.m_oPoint = position.m_vPoint;
    // A direction the line cannot give (a section without length) leaves the caller's.
    auto give = [](P3f* to, const P3f& from) {
        if (to && from.x * from.x + from.y * from.y + from.z * from.z > 0.0f)
            *to = from;
    };
    give(out.m_pFirstDirection, position.m_vDirection);
    give(out.m_pSecondDirection, position.m_vAcross);
    return true;
}

bool stCoTransportLine::ComputeEntryPosition(stEntryPosition& out, const P3f& local, s32 section, u32 docking) const
{
    const stTransportSection* s = GetSection((u32)section);
    if (section < 0 || !s)
        return false;
    const bool reversed = s->IsReversed() && !(docking & sbEDockingPos_IGNOREREVERSE);
    const stSectionFrame frame = ComputeSectionFrame(section, reversed, false);
    const P2f dimension = GetDimension();
    const f32 part = s->GetLayoutEnd() - s->GetLayoutStart();
    // A zero divisor gives the section's start, the nearest defined point.
    f32 f = 0.0f;
    // Turns local x into a fraction of the section, which may show only part of a layout. With a
    // layout length of 40 and a section covering 0.5 to 1.0, x = 30 is 0.75 of the layout and f is
    // 0.5, the section's middle. The fraction is not clamped, so x outside the covered part
    // continues past the section's ends.
    if (std::fabs(dimension.x) > kCoTransportLineTiny && std::fabs(part) > kCoTransportLineTiny)
        f = (local.x / dimension.x - s->GetLayoutStart()) / part;
    const P3f rise = frame.m_vEnd - frame.m_vStart;
    const f32 rise3 = std::sqrt(rise.x * rise.x + rise.y * rise.y + rise.z * rise.z);
    // Direction and slope are filled in before the junction branch because ComputeJunctionEntry
    // writes only the point. The direction includes the rise and is zero when both ends coincide,
    // which LocalToWorld relies on to keep the caller's own direction.
    out.m_vDirection = rise3 > 0.0f ? rise / rise3 : P3f(0, 0, 0);
    f32 slopeStart = 0.0f, slopeEnd = 0.0f;
    GetEndSlopes(slopeStart, slopeEnd, section);
    out.m_fSlope = slopeStart + (slopeEnd - slopeStart) * f;
    if (m_bTooShort && ComputeJunctionEntry(out, local, section, f))
        return true;
    // The step is blended between both borders, so a layout on a section with slanted ends fans
    // out smoothly and meets its neighbours at the shared border. At f = 0 it is exactly the start
    // border and at f = 1 the end border.
    const P2f across = Lerp(frame.m_vStartStep, frame.m_vEndStep, f);
    out.m_vAcross = P3f(across.x, across.y, 0.0f);
    const P2f plane =
        CoTransportLineFlat(frame.m_vStart) + frame.m_vDirection * (f * frame.m_fLength) + across * local.y;
    out.m_vPoint = P3f(plane.x, plane.y, frame.m_vStart.z + f * rise.z + local.z);
    return true;
}

bool stCoTransportLine::ComputeJunctionEntry(stEntryPosition& out, const P3f& local, s32 section, f32 f) const
{
    (void)f;
    // Used for a line too short to have a run of its own: the point is placed on the cross-section
    // where the junction at plug 0 limits the road. The position along the section has no
    // influence, so entries that differ only in x land on the same spot. Without a junction or a
    // limit for this plug the caller continues with the normal placement.
    const stCoTransportJunction* junction = GetJunctionAt(0);
    const stJunctionLimit* limit = junction ? junction->GetLimitFor(GetPlug(0)) : nullptr;
    if (!limit)
        return false;
    const P2f dimension = GetDimension();
    const P2f pavement = m_pPrototypeSection ? m_pPrototypeSection->GetPavementWidth() : P2f(5.0f, 5.0f);
    const f32 w = dimension.y;
    const f32 px = pavement.x;
    const f32 py = pavement.y;
    const f32 y = local.y;
    const P3f leftEdge(limit->m_vLeftEdgeCorner.x, limit->m_vLeftEdgeCorner.y, 0.0f);
    const P3f leftKerb(limit->m_vLeftKerbCorner.x, limit->m_vLeftKerbCorner.y, 0.0f);
    const P3f rightKerb(limit->m_vRightKerbCorner.x, limit->m_vRightKerbCorner.y, 0.0f);
    const P3f rightEdge(limit->m_vRightEdgeCorner.x, limit->m_vRightEdgeCorner.y, 0.0f);
    // Each piece falls back to its own corner when its width is zero.
    auto along = [](const P3f& from, const P3f& to, f32 offset, f32 width) {
        return std::fabs(width) > kCoTransportLineTiny ? from + (to - from) * (offset / width) : from;
    };
    P3f point;
    // The cross-section has three pieces: right pavement, carriageway and left pavement. With
    // width 20 and pavements of 5, y = 7.5 lies halfway from the right kerb to the right edge, y =
    // 0 halfway between the kerbs, and y = -7.5 halfway from the left kerb to the left edge. The
    // left piece passes a negative width because its offset is negative too, which keeps the ratio
    // positive.
    if (y > w / 2 - px)
        point = along(rightKerb, rightEdge, y - (w / 2 - px), px);
    else if (y < py - w / 2)
        point = along(leftKerb, leftEdge, y - (py - w / 2), -py);
    else
        point = along(leftKerb, rightKerb, y - (py - w / 2), w - px - py);
    const stTransportSection* s = GetSection((u32)section);
    // The corners were built with height 0, so the section's start height and the local height are
    // put in only after the interpolation.
    point.z = (s ? s->GetStart().z : 0.0f) + local.z;
    out.m_vPoint = point;
    return true;
}

bool stCoTransportLine::ComputeEntryQuad(stEntryQuad& out, const mmAABB& box, s32 section, u32 docking) const
{
    const stTransportSection* s = GetSection((u32)section);
    if (section < 0 || !s)
        return false;
    const bool reversed = s->IsReversed() && !(docking & sbEDockingPos_IGNOREREVERSE);
    const stSectionFrame frame = ComputeSectionFrame(section, reversed, false);
    const P2f dimension = GetDimension();
    const f32 ls = s->GetLayoutStart();
    const f32 le = s->GetLayoutEnd();
    P2f corners[2][2];
    f32 heights[2];
    const f32 xs[2] = {box.p0.x, box.p1.x};
    for (u32 k = 0; k < 2; ++k)
    {
        f32 u = std::fabs(dimension.x) > kCoTransportLineTiny ? xs[k] / dimension.x : ls;
        // Unlike ComputeEntryPosition, the box is trimmed to the part of the layout that this
        // section shows. For a section covering 0.25 to 0.75, a box over the whole layout gives f
        // = 0 and f = 1, the section's own ends. A box wholly outside the range collapses onto the
        // nearer end.
        u = u < ls ? ls : (u > le ? le : u);
        const f32 f = std::fabs(le - ls) > 0.001f ? (u - ls) / (le - ls) : 0.0f;
        const P2f across = Lerp(frame.m_vStartStep, frame.m_vEndStep, f);
        const P2f centre = CoTransportLineFlat(frame.m_vStart) + frame.m_vDirection * (f * frame.m_fLength);
        corners[k][0] = centre + across * box.p0.y;
        corners[k][1] = centre + across * box.p1.y;
        heights[k] = frame.m_vStart.z + box.p0.z + f * (frame.m_vEnd.z - frame.m_vStart.z);
    }
    // The corners go round the outline: both at the start, then both at the end in the opposite
    // order. Copying them row by row would make the quad cross itself.
    out.m_aCorners[0] = corners[0][0];
    out.m_aCorners[1] = corners[0][1];
    out.m_aCorners[2] = corners[1][1];
    out.m_aCorners[3] = corners[1][0];
    out.m_fZStart = heights[0];
    out.m_fZEnd = heights[1];
    out.m_fHeight = box.p1.z - box.p0.z;
    return true;
}

void stCoTransportLine::GetCenter(P3f& out) const
{
    // With fewer than two sections the midpoint between the plugs is used, or the origin if either
    // plug is missing. Otherwise the point comes from the middle section, which is index 2 of five
    // sections and index 1 of four.
    if (m_aSections.size() < 2)
    {
        const stConnectorPlug* a = GetPlug(0);
        const stConnectorPlug* b = GetPlug(1);
        out = (a && b) ? (a->GetPosition() + b->GetPosition()) * 0.5f : P3f(0, 0, 0);
        return;
    }
    stEntryPosition position;
    ComputeEntryPosition(position, P3f(GetDimension().x * 0.5f, 0, 0), (s32)(m_aSections.size() - 1) / 2,
                         sbEDockingPos_STRETCH);
    out = position.m_vPoint;
}

void stCoTransportLine::GetHeightAt(f32& height, s32& section, const P3f& point) const
{
    section = FindSectionContaining(point);
    // The height is not written when no section holds the point, so callers must check the
    // returned section before they use it.
    if (section < 0)
        return;
    const stSectionFrame f = ComputeSectionFrame(section, false, false);
    const P3f a = f.m_vEnd - f.m_vStart;
    const P3f b(-f.m_vDirection.y, f.m_vDirection.x, 0.0f);
    // The normal of the plane spanned by the sloping centre line and a level line square to it.
    // For a section that rises 2 over 10 along x the normal points along (-2, 0, 10), and at x = 5
    // with a start height of 10 the last line gives 10 + 10 / 10 = 11. Normalising does not change
    // that ratio, but it makes the test on n.z independent of the section's length.
    P3f n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const f32 length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f)
        n = n / length;
    // A plane standing on edge has no height under the point: the start's is the nearest.
    if (std::fabs(n.z) < kCoTransportLineTiny)
    {
        height = f.m_vStart.z;
        return;
    }
    height = f.m_vStart.z - (n.x * (point.x - f.m_vStart.x) + n.y * (point.y - f.m_vStart.y)) / n.z;
}

void stCoTransportLine::CollectLinkedComponents(oxVector<ceComponent*>& out) const
{
    // Appends to the list without clearing it. A component linked at both ends is added twice.
    for (u32 i = 0; i < 2; ++i)
        if (const stConnectorPlug* plug = GetPlug(i))
            if (const stConnectorBase* other = plug->GetConnectedConnector())
                if (other->GetOwner())
                    out.push_back(other->GetOwner());
}

bool stCoTransportLine::IsLinkedTo(const sbCoBasePosition* other) const
{
    if (!other)
        return false;
    for (u32 i = 0; i < 2; ++i)
        if (const stConnectorPlug* plug = GetPlug(i))
            if (const stConnectorBase* linked = plug->GetConnectedConnector())
                if (linked->GetOwner() == other)
                    return true;
    return false;
}

s32 stCoTransportLine::FindSectionAtLayoutPosition(f32 distance, s32 start, bool exact) const
{
    const s32 count = (s32)m_aSections.size();
    if (start < 0 || start >= count)
        return -1;
    s32 i = start;
    // Several sections can share one layout, each showing a part of it. Walking back to the
    // section whose layout part starts at 0 lets the search cover the whole layout, whichever of
    // its sections the caller named.
    while (i > 0 && m_aSections[i].GetLayoutStart() > 0.0f)
        --i;
    const f32 dx = GetDimension().x;
    const f32 fraction = std::fabs(dx) > kCoTransportLineTiny ? distance / dx : 0.0f;
    s32 scanned = -1;
    for (; i < count; ++i)
    {
        const stTransportSection& s = m_aSections[i];
        if (!s.IsActive())
            continue;
        // A section starting at 0 after one has been scanned belongs to the next layout, so the
        // search must stop there. Otherwise the same distance would match one layout too far along
        // the road.
        if (scanned >= 0 && s.GetLayoutStart() == 0.0f && m_aSections[scanned].GetLayoutEnd() != 0.0f)
            return exact ? -1 : scanned;
        // A reversed section runs through its layout backwards, so the position is mirrored: 10 of
        // 40 is 0.25 and becomes 0.75. Both bounds are inclusive, so a position exactly between
        // two parts goes to the section that comes first.
        const f32 u = s.IsReversed() ? 1.0f - fraction : fraction;
        if (s.GetLayoutStart() <= u && u <= s.GetLayoutEnd())
            return i;
        scanned = i;
    }
    if (scanned >= 0)
        return scanned;
    return exact ? -1 : start;
}

bool stCoTransportLine::IsStraightLine() const
{
    const stConnectorPlug* begin = GetPlug(0);
    // For unit vectors 0.999 allows a deviation of about 2.6 degrees. This first test demands that
    // the road meets its begin plug squarely. The plug points out of the line, so its direction is
    // negated before the sections are compared with it.
    if (!begin || Cross(begin->GetDirection(), begin->GetSide()) < 0.999f)
        return false;
    const P2f along = -begin->GetDirection();
    for (const stTransportSection& s : m_aFullSections)
        if (s.GetDirection().Dot(along) < 0.999f)
            return false;
    return true;
}

s32 stCoTransportLine::NearestPointOnCentreLine(const P3f& point, P3f& out, bool full, bool borderRange) const
{
    oxVector<P3f> polyline;
    CollectCentrePoints3D(polyline, full, borderRange);
    // Too few points make no segment: the query point itself is returned at height 0 with index
    // -1.
    if (polyline.size() < 2)
    {
        out = P3f(point.x, point.y, 0.0f);
        return -1;
    }
    s32 base = 0;
    if (!full)
    {
        const s32 first = FindSectionIndex(
            borderRange ? stETransportSectionType_BEGINBORDER : stETransportSectionType_BEGINCUT, false);
        // The polyline starts at the first section of the range, so this offset turns a segment
        // number back into an index of the cut list. With BEGINCUT at 1, segment 0 is section 1.
        base = first < 0 ? 0 : first;
    }
    f32 best = FLT_MAX;
    s32 index = -1;
    const P2f p = CoTransportLineFlat(point);
    for (u32 i = 0; i + 1 < polyline.size(); ++i)
    {
        const P3f& a = polyline[i];
        const P3f& b = polyline[i + 1];
        const P2f ab = CoTransportLineFlat(b - a);
        const f32 l = ab.Dot(ab);
        // Projects onto the segment and clamps to its ends; a segment without length uses its
        // start. Distance is compared on the ground plane only, while the returned point takes its
        // height from the line. The comparison below is strict, so at a point shared by two
        // segments the earlier section is returned.
        f32 t = l > 0.0f ? (p - CoTransportLineFlat(a)).Dot(ab) / l : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const P3f q = a + (b - a) * t;
        const f32 d = CoTransportLineFlat(q).SquaredDistance(p);
        if (d < best)
        {
            best = d;
            out = q;
            index = base + (s32)i;
        }
    }
    return index;
}

void stCoTransportLine::RemoveMarkerEverywhere(const sltLayoutMarker* marker)
{
    for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
        for (stTransportSection& s : *sections)
            s.RemoveMarker(marker);
}

s32 stCoTransportLine::FindSectionWithMarker(const sltLayoutMarker* marker, bool full) const
{
    const oxVector<stTransportSection>& sections = GetSections(full);
    for (u32 i = 0; i < sections.size(); ++i)
        if (sections[i].HasMarker(marker))
            return (s32)i;
    return -1;
}

void stCoTransportLine::FindSectionsWithMarker(const sltLayoutMarker* marker, oxVector<s32>& out) const
{
    // Looks through the cut list only and appends, so indices already in the output stay there.
    for (u32 i = 0; i < m_aSections.size(); ++i)
        if (m_aSections[i].HasMarker(marker))
            out.push_back((s32)i);
}

void stCoTransportLine::ClearAllMarkers()
{
    for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
        for (stTransportSection& s : *sections)
            s.ClearMarkers();
}

void stCoTransportLine::AdoptAllMarkers()
{
    for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
        for (stTransportSection& s : *sections)
            s.AdoptMarkers(this);
}

void stCoTransportLine::SetAllMarkersOwner()
{
    for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
        for (stTransportSection& s : *sections)
            s.SetMarkersOwner(this);
}

// ---- slopes

f32 stCoTransportLine::GetSlopeAngle(s32 index, bool* flat) const
{
    // The flat pointer is both a request and an answer. With it, a section shorter than 5 takes a
    // neighbour's slope and reports true; without it, the section's own slope is returned whatever
    // its length. An index out of range gives 0.
    const stTransportSection* s = GetSection((u32)index);
    if (index < 0 || !s)
        return 0.0f;
    auto own = [this](s32 i) {
        const stTransportSection* t = GetSection((u32)i);
        if (i < 0 || !t)
            return 0.0f;
        const stSectionFrame f = ComputeSectionFrame(i, false, false);
        // Climbing gives a negative angle: a rise of 2 over a length of 40 is about -0.05 radians.
        return std::atan2(-(f.m_vEnd.z - f.m_vStart.z), f.m_fLength);
    };
    if (flat)
        *flat = false;
    if (flat && s->GetLength() < 5.0f)
    {
        const f32 previous = own(index - 1);
        const f32 next = own(index + 1);
        *flat = true;
        // A small height step on a very short section would give a misleadingly steep angle, so
        // the gentler neighbour is used, compared without sign. Of -0.05 and 0.2 the result is
        // -0.05. A neighbour that does not exist counts as level, so a short section at either end
        // of the list is level too.
        return std::fabs(previous) < std::fabs(next) ? previous : next;
    }
    return own(index);
}

void stCoTransportLine::GetEndSlopes(f32& start, f32& end, s32 index) const
{
    bool flat = false;
    const f32 c = GetSlopeAngle(index, &flat);
    start = end = c;
    // A short section keeps one slope over its whole length, already borrowed from a neighbour, so
    // neither end is blended.
    if (flat)
        return;
    const s32 count = (s32)m_aSections.size();
    const stTransportSection* s = GetSection((u32)index);
    const stETransportSectionType type = s ? s->GetType() : stETransportSectionType_NONE;
    auto meanWith = [&](s32 other) {
        bool otherFlat = false;
        const f32 angle = GetSlopeAngle(other, &otherFlat);
        // Both sections at a border compute the same mean, so the slope does not jump there: -0.1
        // next to -0.2 gives -0.15 on either side. A short neighbour does no blending of its own,
        // so its angle is taken whole to match it.
        return otherFlat ? angle : (c + angle) * 0.5f;
    };
    const stConnectorPlug* begin = GetPlug(0);
    const stConnectorPlug* finish = GetPlug(1);
    const bool beginLinked = begin && begin->GetConnectedConnector();
    const bool endLinked = finish && finish->GetConnectedConnector();
    const s32 beginCut = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 endCut = FindSectionIndex(stETransportSectionType_ENDCUT, false);
    // A linked end is level where it meets the junction. When a begin cut exists, the start stays
    // level up to and including that section and blending begins after it: with BEGINCUT at 1,
    // section 2 is the first to blend with its predecessor. An unlinked first section keeps its
    // own slope.
    if (index == 0 && beginLinked)
        start = 0.0f;
    else if (beginLinked && beginCut >= 0)
        start = (index <= beginCut || type == stETransportSectionType_ENDCUT) ? 0.0f : meanWith(index - 1);
    else
        start = (index > 0 && type != stETransportSectionType_ENDCUT) ? meanWith(index - 1) : c;
    // The mirror of the begin case: with ENDCUT at 5, section 4 already ends level, while section
    // 3 still blends with section 4.
    if (index == count - 1 && endLinked)
        end = 0.0f;
    else if (endLinked && endCut >= 0)
        end = (index + 1 >= endCut || type == stETransportSectionType_BEGINBORDER) ? 0.0f : meanWith(index + 1);
    else
        end = (index == count - 1 || type == stETransportSectionType_BEGINBORDER) ? c : meanWith(index + 1);
}

bool stCoTransportLine::CheckSlope(f32 limit)
{
    // Slopes here are rise over flat length, not angles. A positive limit can only tighten the
    // prototype's maximum; zero, a negative value or a larger one leaves it as it is.
    f32 maximum = m_pPrototypeSection ? m_pPrototypeSection->GetMaxSlope() : 2.0f;
    if (limit > 0.0f && limit < maximum)
        maximum = limit;
    const s32 a = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 b = FindSectionIndex(stETransportSectionType_ENDCUT, false);
    const s32 first = a < 0 ? 0 : a;
    const s32 end = b < 0 ? (s32)m_aSections.size() : b;
    stTransportFeedbackManager* feedbacks = stTransportFeedbackManager::s_FindInstance();
    const void* concerned = m_pPreviewSource ? (const void*)m_pPreviewSource->GetEntity() : nullptr;
    bool ok = true;
    for (s32 i = first; i < end; ++i)
    {
        const stTransportSection& s = m_aSections[i];
        // Dividing by the minimum length would turn the slightest height difference into a huge
        // slope, so such sections are left out.
        if (!(s.GetLength() > kMinLength))
            continue;
        const P3f start = s.GetStart();
        P3f finish = i + 1 < (s32)m_aSections.size() ? m_aSections[i + 1].GetStart() : P3f(0, 0, 0);
        if (i + 1 == (s32)m_aSections.size())
            finish = GetPlug(1) ? GetPlug(1)->GetPosition() : start;
        const f32 slope = std::fabs(finish.z - start.z) / s.GetLength();
        const stPsTransportLine* foundation = LineSectionOf(s.GetFoundation().m_pPrototype);
        const bool tooSteep = slope > maximum + 0.01f;
        // A foundation has a maximum slope of its own, tested only when the line's own limit
        // holds. The line's limit has a margin of 0.01, so with a maximum of 0.10 a slope of 0.105
        // passes and 0.12 fails. The foundation's limit has no margin.
        const bool foundationTooSteep = !tooSteep && foundation && foundation->GetMaxSlope() < slope;
        if (!tooSteep && !foundationTooSteep)
            continue;
        ok = false;
        // Failure is returned whether or not a message is posted. Messages need a preview stamp,
        // and a slope that only the foundation refuses also needs a preview source.
        const bool post = m_uPreviewStamp != 0 && (tooSteep || m_pPreviewSource);
        if (post && feedbacks)
            feedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_SLOPE_TOO_HIGH, concerned,
                                   (start + finish) * 0.5f);
    }
    return ok;
}

// ---- save

void stCoTransportLine::ComputeSharedRun(s32& shared, s32& first, s32& end) const
{
    // Finds the stretch of the cut list that repeats the full list, so that Serialize can refer to
    // the full records there. On success, cut section i in [first, end) equals full section shared
    // + i - first. All three are -1 when there is no such run, and a line with a RUNMIDDLE section
    // does not share one.
    shared = first = end = -1;
    if (FindSectionIndex(stETransportSectionType_RUNMIDDLE, false) >= 0)
        return;
    // An end without a cut lets the run reach that end of the list. With a cut, the run is bounded
    // by RUNBEGIN or RUNEND, and if that section is missing the -1 makes the tests below reject
    // the run.
    first = FindSectionIndex(stETransportSectionType_BEGINCUT, false) < 0
                ? 0
                : FindSectionIndex(stETransportSectionType_RUNBEGIN, false);
    end = FindSectionIndex(stETransportSectionType_ENDCUT, false) < 0
              ? (s32)m_aSections.size()
              : FindSectionIndex(stETransportSectionType_RUNEND, false);
    if (first >= 0 && end >= 0 && first < (s32)m_aSections.size() && !m_aFullSections.empty())
    {
        const stTransportSection& cut = m_aSections[first];
        for (s32 i = 0; i < (s32)m_aFullSections.size() && shared < 0; ++i)
            if (m_aFullSections[i].GetStart() == cut.GetStart() && m_aFullSections[i].GetLength() == cut.GetLength())
                shared = i;
    }
    // A template only stands for a cut record whose geometry it carries exactly.
    bool sound = shared >= 0 && end >= first && end <= (s32)m_aSections.size() &&
                 shared + (end - first) <= (s32)m_aFullSections.size();
    for (s32 i = first; sound && i < end; ++i)
    {
        const stTransportSection& c = m_aSections[i];
        const stTransportSection& t = m_aFullSections[shared + i - first];
        // Compared exactly and without tolerance, because loading takes the geometry from the
        // template and a near match would shift the road. One differing record rejects the whole
        // run.
        sound = c.GetStart() == t.GetStart() && c.GetDirection() == t.GetDirection() &&
                c.GetBorder() == t.GetBorder() && c.GetBorderScale() == t.GetBorderScale() &&
                c.GetLength() == t.GetLength() && c.GetLayoutStart() == t.GetLayoutStart() &&
                c.GetLayoutEnd() == t.GetLayoutEnd();
    }
    if (!sound)
        shared = first = end = -1;
}

bool stCoTransportLine::SerializeArray(oxStreamIO& stream, cbSave& save, oxVector<stTransportSection>& sections,
                                       bool compact, bool ownMarkers)
{
    u32 count = (u32)sections.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Tested before the list is allocated, so a damaged count cannot demand a huge amount of
        // memory. The product is formed in 64 bits: 536870912 sections times 8 bytes would wrap to
        // 0 in 32 bits and pass the test.
        if ((u64)count * kMinSectionBytes > stream.GetBytesLeft())
        {
            OX_ERROR(kCoTransportLineModule, "Transport line: %u sections run past the end of the data", count);
            sections.clear();
            return false;
        }
        sections.assign(count, stTransportSection());
    }
    for (stTransportSection& s : sections)
        if (!(compact ? s.SerializeCompact(stream, save, ownMarkers, nullptr) : s.Serialize(stream, save, ownMarkers)))
            return false;
    return true;
}

// Serialize can get here twice in one load, once for a refused run and once for an obsolete
// pattern.
void stCoTransportLine::QueueRebuild(cbSave& save)
{
    // A component, never its entity: the post-load pass enables each entry.
    save.AddUnique(static_cast<ceComponent*>(this));
}

// Loading and saving share this sequence, so the order of the stream calls is the file format. A
// change to it needs a new chunk version and a branch that still reads the old layout. Failures
// after the tag is valid go through fail, which skips the tag before returning false.
bool stCoTransportLine::Serialize(oxStreamIO& stream, cbSave* savePointer)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    if (!savePointer)
        return false;
    cbSave& save = *savePointer;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool reading = stream.IsLoading();
    bool ok = true;
    auto fail = [&tag]() {
        tag.Skip();
        return false;
    };

    if (m_pCollisionShape && !m_pCollisionShape->Serialize(save, nullptr))
        return fail();
    if (version <= 2)
    {
        // Values that old chunks carry and nothing uses. They still have to be read so that the
        // stream stands at the right place for what follows.
        u32 dropped[2] = {0, 0};
        ok = stream.SerializeU32(dropped[0]) == 1 && stream.SerializeU32(dropped[1]) == 1;
    }
    u8 unused = 0;
    ok = stream.SerializeU8(unused) == 1 && ok;
    if (!ok)
        return fail();
    if (version >= 1 && m_pConnector && !m_pConnector->Serialize(stream, save))
        return fail();
    if (version >= 2)
    {
        // Chunks of versions 2 to 5 hold a value and a curve here. They are read into locals and
        // dropped, only to move past them.
        if (reading && version <= 5)
        {
            u32 dropped = 0;
            stCurveInterpolator curve;
            if (stream.SerializeU32(dropped) != 1 || !curve.Serialize(stream, save))
                return fail();
        }
        // From version 7 on the full list comes before the cut list. Since version 10 that order
        // is essential, because cut records in the shared run take their geometry from full
        // sections that must already be loaded.
        if (version >= 7 && !SerializeArray(stream, save, m_aFullSections, version >= 10, true))
            return fail();
        if (version >= 10)
        {
            u32 count = (u32)m_aSections.size();
            s32 shared = -1, first = -1, end = -1;
            if (!reading)
                ComputeSharedRun(shared, first, end);
            if (stream.SerializeU32(count) != 1 || stream.SerializeS32(shared) != 1 ||
                stream.SerializeS32(first) != 1 || stream.SerializeS32(end) != 1)
                return fail();
            if (reading)
            {
                if ((u64)count * kMinSectionBytes > stream.GetBytesLeft())
                {
                    OX_ERROR(kCoTransportLineModule, "Transport line: %u cut sections run past the end of the data",
                             count);
                    m_aSections.clear();
                    return fail();
                }
                m_aSections.assign(count, stTransportSection());
            }
            // Whether a record has its geometry depends on first and end only.
            bool refused = false;
            const stTransportSection blank;
            for (s32 i = 0; i < (s32)count; ++i)
            {
                const stTransportSection* model = nullptr;
                // Outside the run a record carries its own geometry; with first and end at -1 that
                // is true of the whole list. Inside it, with shared = 1 and first = 2, cut section
                // 4 uses full section 3.
                if (first <= i && i < end)
                {
                    // Saved values may be anything: no overflow on the way to the index.
                    const s64 t = (s64)shared + i - first;
                    if (t >= 0 && t < (s64)m_aFullSections.size())
                        model = &m_aFullSections[(size_t)t];
                    else
                    {
                        // The record was stored without geometry, so it must still be read against
                        // a model, even a blank one. Otherwise the records after it would be read
                        // from the wrong place.
                        refused = true;
                        model = &blank;
                    }
                }
                if (!m_aSections[i].SerializeCompact(stream, save, false, model))
                    return fail();
            }
            if (reading && refused)
            {
                OX_ERROR(kCoTransportLineModule,
                         "Transport line: the shared run %d (%d to %d) leaves the %u full sections; the cut "
                         "sections are rebuilt",
                         shared, first, end, (u32)m_aFullSections.size());
                // The blank geometry is unusable, so the full list stands in for the cut list
                // until the queued rebuild has run.
                m_aSections = m_aFullSections;
                QueueRebuild(save);
            }
            // Done after the possible replacement above, so that the flags fit the list that is
            // kept.
            if (reading)
                UpdateActiveFlags();
        }
        else if (reading)
        {
            if (!SerializeArray(stream, save, m_aSections, false, false))
                return fail();
        }
        // One obsolete pattern is enough to queue the whole line, so the search stops at the
        // first.
        if (reading)
            for (const stTransportSection& s : m_aSections)
                if (s.GetTrackPattern() && s.GetTrackPattern()->IsObsolete())
                {
                    QueueRebuild(save);
                    break;
                }
    }
    // Versions 5 and 6 store the full list after the cut list, so it cannot be read at the earlier
    // place used from version 7 on.
    if (reading && (version == 5 || version == 6) && !SerializeArray(stream, save, m_aFullSections, false, true))
        return fail();
    if (version >= 8)
    {
        if (stream.SerializeU8(m_bTooShort) != 1)
            return fail();
    }
    else if (reading)
        m_bTooShort = 0;
    // The steps below upgrade loaded data. Saving must stop here, or it would alter the live
    // sections.
    if (!reading)
        return true;
    // Runs before the copy below, so that the full list of such old chunks receives the computed
    // lengths as well. It needs the end plug, which the connector has loaded by now.
    if (version <= 3)
        UpdateLengths(false);
    if (version <= 4)
        m_aFullSections = m_aSections;
    if (version <= 8 && m_pCollisionShape)
        m_pCollisionShape->UpgradeFromOldLine();
    // Chunks up to version 10 get their section starts raised by 0.3, so a height of 12.0 becomes
    // 12.3. Both lists must be raised alike, since ComputeSharedRun compares their starts exactly.
    // Lengths need no update, as they ignore height.
    if (version <= 10)
        for (oxVector<stTransportSection>* sections : {&m_aSections, &m_aFullSections})
            for (stTransportSection& s : *sections)
            {
                P3f start = s.GetStart();
                start.z += 0.3f;
                s.SetStart(start);
            }
    // The upkeep and the collision shape are derived from the sections, so both wait until the
    // lists and their heights are final.
    UpdateUpkeepCost();
    if (m_pCollisionShape)
        m_pCollisionShape->RefreshFromSections();
    return true;
}
