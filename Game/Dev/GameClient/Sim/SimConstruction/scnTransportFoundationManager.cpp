/*
 * Turns the centre curve of a road piece into a row of segments and gives each segment a record of
 * the foundation under it. SamplePiece lays points and ground heights, BuildSections derives
 * direction, mitre and length from them, and ComputePiece ties both to the end plugs and the
 * foundation records. Pieces drawn together go through AppendChainSegment one by one, then
 * ComputeChainFoundations lays out the whole row, and ComputePiece afterwards takes the slice
 * picked by m_uChainCursor instead of sampling. The point, height and section vectors are members
 * that these calls reuse, so a result returned by reference holds only until the next computation.
 */
#include "scnTransportFoundationManager.h"

#include <cmath>
#include <cstdio>

#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "sbPlacementRuler.h"
#include "scnPsTransportFoundation.h"
#include "slvLevelManager.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"

namespace
{
constexpr const char* kFoundationModule = "SimConstruction";
// Indexed directly by foundation kind, so the order must follow the enum. A new kind needs a name
// here, because a missing entry would be a null pointer handed to the %s in LookUpFoundationTags.
const char* const kKindNames[scnTransportFoundationManager::E_FOUNDATION_KIND_COUNT] = {"Begin", "End", "Deck", "Pier",
                                                                                        "MainPier"};
constexpr f32 kWaterClearance = 0.6f;
} // namespace

// Horizontal length only: height is left out, so steps and arcs are measured on the ground plan.
f32 scnStraightFoundationCurve::GetLength() const
{
    const f32 dx = m_vEnd.x - m_vStart.x;
    const f32 dy = m_vEnd.y - m_vStart.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Height runs linearly with the horizontal arc: from (0,0,0) to (3,4,10) the length is 5, and arc
// 2.5 gives (1.5,2,5). A zero length yields the start for every arc instead of dividing by zero.
// The arc is not clamped, so values outside 0 to the length extrapolate.
P3f scnStraightFoundationCurve::GetPointAt(f32 arc) const
{
    const f32 length = GetLength();
    const f32 t = length > 0.0f ? arc / length : 0.0f;
    return P3f(m_vStart.x + (m_vEnd.x - m_vStart.x) * t, m_vStart.y + (m_vEnd.y - m_vStart.y) * t,
               m_vStart.z + (m_vEnd.z - m_vStart.z) * t);
}

scnTransportFoundationManager::scnTransportFoundationManager() { m_sName = "scnTransportFoundationManager"; }

scnTransportFoundationManager::~scnTransportFoundationManager() = default;

bool scnTransportFoundationManager::Ignite(const cmIgniteContext& context)
{
    // The base result is only passed on; the setup below runs whether it is true or false.
    const bool result = cmBaseManager::Ignite(context);
    m_eAltitudeInterpolation = scnEFoundationAltitudeInterpolation_TERRAIN;
    LookUpFoundationTags();
    m_uChainCursor = 0;
    return result;
}

bool scnTransportFoundationManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    m_vFoundationPrototypes.clear();
    return result;
}

bool scnTransportFoundationManager::CanSave(s32 arg)
{
    (void)arg;
    return true;
}

// Touches no state: chain, settings and candidate prototypes all survive a reset.
bool scnTransportFoundationManager::Reset(s32 arg)
{
    (void)arg;
    return true;
}

void scnTransportFoundationManager::LookUpFoundationTags()
{
    // Sized before the manager check, so that indexing by kind stays valid and finds null entries
    // when there is no tag manager.
    m_vFoundationTags.assign(E_FOUNDATION_KIND_COUNT, nullptr);
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    if (!tags)
        return;
    for (u32 kind = 0; kind < E_FOUNDATION_KIND_COUNT; ++kind)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "RoadSectionFoundation%s", kKindNames[kind]);
        m_vFoundationTags[kind] = tags->GetTag(name);
    }
}

void scnTransportFoundationManager::AddFoundationTag(const scnTransportFoundationRef& foundation,
                                                     oxVector<ctTag*>& tags) const
{
    // The size test also covers calls made before the tags are looked up, when the vector is still
    // empty.
    if (!foundation.m_pPrototype || foundation.m_eKind >= m_vFoundationTags.size())
        return;
    const ctTag* kindTag = m_vFoundationTags[foundation.m_eKind];
    if (!kindTag || foundation.m_uIndex >= kindTag->GetChildren().size())
        return;
    tags.push_back(kindTag->GetChildren()[foundation.m_uIndex]);
}

void scnTransportFoundationManager::SetFoundationPrototypes(const oxVector<ceEntityPrototype*>& prototypes)
{
    // Only the pointers are copied; this class never deletes the prototypes. An empty list also
    // counts as an answer and clears the need flag.
    m_vFoundationPrototypes = prototypes;
    m_bNeedFoundationPrototypes = false;
}

void scnTransportFoundationManager::ClearFoundationPrototypes()
{
    m_bNeedFoundationPrototypes = true;
    m_vFoundationPrototypes.clear();
}

// Passing empty functions brings back the level manager as the source of both heights.
void scnTransportFoundationManager::SetGround(TerrainFn terrain, WaterFn water)
{
    m_fnTerrain = std::move(terrain);
    m_fnWater = std::move(water);
}

const scnPsTransportFoundation* scnTransportFoundationManager::s_SectionOf(const ceEntityPrototype* prototype)
{
    if (!prototype)
        return nullptr;
    // Null when the prototype has no such section or the section is of another class, so callers
    // must test the result.
    return dynamic_cast<const scnPsTransportFoundation*>(
        prototype->GetSection(scnPsTransportFoundation::E_SECTION_TYPE, false));
}

// Heights.

f32 scnTransportFoundationManager::GetWaterLevel() const
{
    return m_fnWater ? m_fnWater() : slvLevelManager::GetWaterLevel();
}

// Lifts ground that lies at or barely above the water, and leaves everything under water alone.
// With water at 10, a height of 10.3 becomes 10.6, while 9.9 and 10.7 stay as they are.
f32 scnTransportFoundationManager::s_AdjustHeight(f32 height, f32 water)
{
    const f32 above = height - water;
    return above >= 0.0f && above <= kWaterClearance ? water + kWaterClearance : height;
}

f32 scnTransportFoundationManager::AdjustHeight(f32 height) const { return s_AdjustHeight(height, GetWaterLevel()); }

f32 scnTransportFoundationManager::GroundHeightAt(f32 x, f32 y) const
{
    // Without a terrain function and a level, the ground counts as height 0, which is still
    // adjusted against the water.
    f32 terrain = 0.0f;
    if (m_fnTerrain)
        terrain = m_fnTerrain(x, y);
    else if (const slvLevelManager* level = slvLevelManager::s_FindInstance())
        terrain = level->GetHeight(x, y, false);
    return AdjustHeight(terrain);
}

P3f scnTransportFoundationManager::AdjustPoint(const P3f& point) const
{
    return P3f(point.x, point.y, AdjustHeight(point.z));
}

// One piece.

void scnTransportFoundationManager::AdjustConnector(stConnectorPlug& connector) const
{
    const P2f direction = connector.GetDirection();
    const P2f side = connector.GetSide();
    // Both tests are written as a negated "within range", so a NaN in the side or direction fails
    // them and the side is rebuilt as well.
    const f32 dot = direction.x * side.x + direction.y * side.y;
    const f32 sideLength = std::sqrt(side.x * side.x + side.y * side.y);
    // A zero or stretched side is no side at all: it is made again too.
    if (!(std::fabs(dot) <= 0.5f) || !(std::fabs(sideLength - 1.0f) <= 0.5f))
        connector.SetSideFromDirection(direction);
    connector.SetPosition(AdjustPoint(connector.GetPosition()));
}

// Appends to m_vPoints and m_vGroundHeights without clearing them; callers do that first. It adds
// n evenly spaced points and then the end, so a piece has n segments and n + 1 points.
void scnTransportFoundationManager::SamplePiece(const scnFoundationCurve& curve, f32 step, const P3f& end)
{
    const f32 water = GetWaterLevel();
    const bool followCurve = m_eAltitudeInterpolation != scnEFoundationAltitudeInterpolation_LINEAR;
    const f32 length = curve.GetLength();
    // A step or length that gives no count samples the start alone.
    const f32 ratio = step > 0.0f && std::isfinite(length) ? std::round(length / step) : 1.0f;
    // The step is a wish, not the exact spacing: length 10 with step 4 rounds 2.5 up to 3 segments
    // of about 3.33 each. The cap leaves room for the end point, and a capped piece is still
    // covered in full, only with wider spacing.
    u32 n = ratio >= 1.0f ? (u32)std::fmin(ratio, (f32)(E_MAX_PIECE_POINTS - 1)) : 1u;
    if (ratio > (f32)(E_MAX_PIECE_POINTS - 1))
        OX_ERROR(kFoundationModule, "Foundations: a piece of length %g with step %g has too many points", length, step);
    const P3f start = curve.GetPointAt(0.0f);
    for (u32 k = 0; k < n; ++k)
    {
        const f32 t = (f32)k / (f32)n;
        P3f point = curve.GetPointAt(length * t);
        if (!followCurve)
            point.z = start.z + (end.z - start.z) * t;
        const f32 ground = GroundHeightAt(point.x, point.y);
        // Over water the road rides at the surface while the recorded ground keeps the bed: with
        // water at 10 and a bed at 4, the point gets 10 and the height list 4.
        if (m_eAltitudeInterpolation == scnEFoundationAltitudeInterpolation_TERRAIN)
            point.z = ground > water ? ground : water;
        m_vPoints.push_back(point);
        m_vGroundHeights.push_back(ground);
    }
    // The end keeps the height it was given, apart from the water clearance, even in TERRAIN mode,
    // so that the piece meets the plug or curve end it was asked to reach.
    const P3f last = AdjustPoint(end);
    m_vPoints.push_back(last);
    m_vGroundHeights.push_back(GroundHeightAt(last.x, last.y));
}

void scnTransportFoundationManager::BuildSections(const P2f* firstMitre)
{
    const u32 n = (u32)m_vPoints.size();
    // One section for each pair of neighbouring points; fewer than two points give none.
    m_vSections.assign(n > 1 ? n - 1 : 0, stTransportSection());
    const f32 raise = sbPlacementRuler::s_GetRoadHeightOffset();
    P2f previousNormal(0.0f, 0.0f);
    for (u32 i = 0; i + 1 < n; ++i)
    {
        stTransportSection& section = m_vSections[i];
        const P3f& a = m_vPoints[i];
        const P3f& b = m_vPoints[i + 1];
        section.SetStart(P3f(a.x, a.y, a.z + raise));
        const f32 dx = b.x - a.x;
        const f32 dy = b.y - a.y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        // Coinciding points have no direction, so the x axis stands in and the division by zero is
        // avoided.
        const P2f direction = length > 0.0f && std::isfinite(length) ? P2f(dx / length, dy / length) : P2f(1.0f, 0.0f);
        const P2f normal(-direction.y, direction.x);
        // The first segment, a U-turn and a mitre across the previous normal keep
        // their own normal: no mitre stores inf or NaN.
        P2f mitre = normal;
        f32 scale = 1.0f;
        if (i == 0 && firstMitre)
        {
            // Turned to the segment's side, so that the scale stays positive.
            const f32 dot = firstMitre->x * normal.x + firstMitre->y * normal.y;
            if (dot != 0.0f && std::isfinite(1.0f / dot))
            {
                mitre = dot > 0.0f ? *firstMitre : P2f(-firstMitre->x, -firstMitre->y);
                // Dividing by the cosine between mitre and normal keeps the road's width across
                // the slanted edge. A mitre of (0.6,-0.8) against normal (0,1) has dot -0.8, so it
                // is flipped to (-0.6,0.8) and scaled by 1.25.
                scale = 1.0f / std::fabs(dot);
            }
        }
        else if (i > 0)
        {
            // The joint border halves the angle between both normals. For a left right-angle turn,
            // (0,1) and (-1,0) join to about (-0.707,0.707) with scale 1.414. A U-turn sums to
            // zero and falls back to the segment's own normal.
            const P2f sum(normal.x + previousNormal.x, normal.y + previousNormal.y);
            const f32 sumLength = std::sqrt(sum.x * sum.x + sum.y * sum.y);
            if (sumLength > 0.0f)
            {
                const P2f joined(sum.x / sumLength, sum.y / sumLength);
                const f32 dot = joined.x * previousNormal.x + joined.y * previousNormal.y;
                if (dot != 0.0f && std::isfinite(1.0f / dot))
                {
                    mitre = joined;
                    scale = 1.0f / dot;
                }
            }
        }
        section.SetDirection(direction);
        section.SetBorder(mitre);
        section.SetBorderScale(scale);
        section.SetLength(length);
        previousNormal = normal;
    }
}

const oxVector<stTransportSection>& scnTransportFoundationManager::ComputeFoundations(const scnFoundationCurve& curve,
                                                                                      f32 step)
{
    ComputePiece(curve, step, curve.GetEnd(), nullptr);
    return m_vSections;
}

const oxVector<stTransportSection>& scnTransportFoundationManager::ComputeFoundations(stCoTransportLine& line,
                                                                                      const scnFoundationCurve& curve)
{
    // Plug 1 is the far end. Its position wins over the curve's end, so the last point lands on
    // the plug after the water adjustment.
    stConnectorPlug* end = line.GetPlug(1);
    ComputePiece(curve, line.GetDimension().x, end ? end->GetPosition() : curve.GetEnd(), &line);
    line.SetAllSections(m_vSections);
    return m_vSections;
}

void scnTransportFoundationManager::ComputePiece(const scnFoundationCurve& curve, f32 step, const P3f& end,
                                                 stCoTransportLine* line)
{
    // GetChainSlice and SamplePiece both append, so leftovers of the previous piece must go first.
    m_vPoints.clear();
    m_vGroundHeights.clear();
    m_vSections.clear();
    s32 first = -1;
    u32 count = 0;
    // The cursor is read but not advanced here; the caller moves it from piece to piece. The slice
    // fits only once ComputeChainFoundations has made the records, since count segments need count
    // + 1 points.
    bool fromChain = GetChainSlice(m_vPoints, m_vGroundHeights, first, count);
    // A slice that is not the chain's own is not used.
    if (fromChain && (first < 0 || (u64)first + count > m_vChainFoundations.size() || count + 1 != m_vPoints.size()))
    {
        OX_ERROR(kFoundationModule, "Foundations: chain slice %d+%u does not fit; the piece is computed alone", first,
                 count);
        fromChain = false;
        m_vPoints.clear();
        m_vGroundHeights.clear();
    }
    if (!fromChain)
        SamplePiece(curve, step, end);
    stConnectorPlug* begin = line ? line->GetPlug(0) : nullptr;
    stConnectorPlug* finish = line ? line->GetPlug(1) : nullptr;
    P2f mitre(0.0f, 0.0f);
    if (begin && m_vPoints.size() > 1)
    {
        const f32 dx = m_vPoints[1].x - m_vPoints[0].x;
        const f32 dy = m_vPoints[1].y - m_vPoints[0].y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        const P2f d0 = length > 0.0f && std::isfinite(length) ? P2f(dx / length, dy / length) : P2f(1.0f, 0.0f);
        // The begin plug faces away from the road, against the first segment.
        begin->SetDirection(P2f(-d0.x, -d0.y));
        // Must come before the side is read below, because it may rebuild a side that no longer
        // fits the new direction.
        AdjustConnector(*begin);
        // The begin plug's side points out of the road's left: the road's own
        // border runs the other way, as the line's end fitting sets it.
        mitre = P2f(-begin->GetSide().x, -begin->GetSide().y);
    }
    BuildSections(begin ? &mitre : nullptr);
    if (finish && !m_vSections.empty())
    {
        // Needs the finished sections: the end plug faces along the last segment, out of the road.
        finish->SetDirection(m_vSections.back().GetDirection());
        AdjustConnector(*finish);
    }
    oxVector<scnTransportFoundationRef> records(m_vSections.size());
    if (fromChain)
    {
        // Chain records are copied rather than laid out again, so that the piece keeps the layout
        // found for the whole row.
        for (u32 k = 0; k < count; ++k)
            records[k] = m_vChainFoundations[(u32)first + k];
    }
    else
    {
        AssignFoundationPrototypes(m_vPoints, m_vGroundHeights, records);
        AssignFoundationElements(m_vPoints, m_vGroundHeights, records);
    }
    for (u32 k = 0; k < m_vSections.size(); ++k)
        m_vSections[k].SetFoundation(records[k]);
}

// A chain of pieces.

void scnTransportFoundationManager::ClearChain()
{
    // Points, heights, records, starts and cursor describe one chain together, so they are emptied
    // together; a cursor left behind would pick the wrong piece of the next chain.
    m_vChainPoints.clear();
    m_vChainGroundHeights.clear();
    m_vChainFoundations.clear();
    m_vChainPieceStarts.clear();
    m_uChainCursor = 0;
}

// Uses m_vPoints and m_vGroundHeights as scratch space, so the points of the last computed piece
// are lost.
void scnTransportFoundationManager::AppendChainSegment(const scnFoundationCurve& curve, f32 step)
{
    m_vPoints.clear();
    m_vGroundHeights.clear();
    SamplePiece(curve, step, curve.GetEnd());
    if (m_vChainPoints.empty())
    {
        m_vChainPoints = m_vPoints;
        m_vChainGroundHeights = m_vGroundHeights;
        m_vChainPieceStarts.push_back(0);
        return;
    }
    // Neighbouring pieces share their joint, so the old last point is replaced by the new piece's
    // first. A piece of 4 points followed by one of 3 gives starts 0 and 3 and 6 points in all.
    // The start is taken before the pop, while size - 1 is still the joint's index.
    m_vChainPieceStarts.push_back((u32)m_vChainPoints.size() - 1);
    m_vChainPoints.pop_back();
    m_vChainGroundHeights.pop_back();
    m_vChainPoints.insert(m_vChainPoints.end(), m_vPoints.begin(), m_vPoints.end());
    m_vChainGroundHeights.insert(m_vChainGroundHeights.end(), m_vGroundHeights.begin(), m_vGroundHeights.end());
}

bool scnTransportFoundationManager::GetChainSlice(oxVector<P3f>& points, oxVector<f32>& heights, s32& first,
                                                  u32& count) const
{
    first = -1;
    count = 0;
    // A cursor past the last piece, or an empty chain, means there is no slice and the piece is
    // computed alone.
    if (m_uChainCursor >= m_vChainPieceStarts.size())
        return false;
    const u32 start = m_vChainPieceStarts[m_uChainCursor];
    u32 next = 0;
    u32 last = 0;
    if (m_uChainCursor + 1 < m_vChainPieceStarts.size())
    {
        next = m_vChainPieceStarts[m_uChainCursor + 1];
        // Includes the joint, which is also the next piece's first point: with starts 0 and 3,
        // piece 0 takes points 0 to 3 and records 0 to 2.
        last = next + 1;
    }
    else
    {
        // The last piece has no successor, so its records run to the end of the list: with 6
        // points and 5 records, start 3 gives 3 points and 2 records.
        next = (u32)m_vChainFoundations.size();
        last = (u32)m_vChainPoints.size();
    }
    last = last < (u32)m_vChainPoints.size() ? last : (u32)m_vChainPoints.size();
    for (u32 i = start; i < last; ++i)
    {
        points.push_back(m_vChainPoints[i]);
        heights.push_back(m_vChainGroundHeights[i]);
    }
    first = (s32)start;
    // The guard keeps the unsigned difference from wrapping when no records have been computed yet
    // and next is 0.
    count = next >= start ? next - start : 0;
    return true;
}

// Call after the last AppendChainSegment, since appending does not grow the records. The empty
// check also keeps size - 1 from wrapping.
void scnTransportFoundationManager::ComputeChainFoundations()
{
    if (m_vChainPoints.empty())
        return;
    m_vChainFoundations.resize(m_vChainPoints.size() - 1);
    AssignFoundationPrototypes(m_vChainPoints, m_vChainGroundHeights, m_vChainFoundations);
    AssignFoundationElements(m_vChainPoints, m_vChainGroundHeights, m_vChainFoundations);
}
