// The oriented-box road map: three clicks span a rectangle snapped to whole
// blocks; its sides and grid lines become roads, cut where existing roads
// cross them sharply, and each cell is handed to the zone as a building block.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "dbDisplayManager.h"
#include "oxLog.h"
#include "sbPlacementRuler.h"
#include "vplzCoZone.h"
#include "vplzEntitySelector.h"
#include "vplzPsBuildingMap.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapGeometry.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzSnapPoint.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kObbModule = "VIEWPLACEMENTZONING";
// Blocks narrower than this cannot hold a building.
constexpr f32 kObbMinBlock = 0.01f;

P2f ObFlat(const P3f& p) { return P2f(p.x, p.y); }
f32 ObDot(const P2f& a, const P2f& b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a: (1, 0) with (0, 1) gives 1. BuildGrid uses the sign
// to choose the winding of the blocks.
f32 ObCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }
f32 ObLength(const P2f& v) { return std::sqrt(ObDot(v, v)); }

// The unit vector from a to b; false (out unchanged) when they coincide.
bool ObUnit(const P2f& a, const P2f& b, P2f& out)
{
    const P2f v = b - a;
    const f32 length = ObLength(v);
    // Written as a negated test so that a NaN length is refused as well. Callers set a default
    // direction beforehand and keep it on failure.
    if (!(length > 1e-6f))
        return false;
    out = v * (1.0f / length);
    return true;
}

void ObEmptyCallbacks(vplzRoadmapGenerateArgs& args)
{
    args.OnRoad = nullptr;
    args.OnZoneSurface = nullptr;
    args.OnInterior = nullptr;
}

// The squared distance from p to the segment a-b.
f32 ObDistance2ToSegment(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f v = b - a;
    const f32 length2 = ObDot(v, v);
    // A segment of no length gives t = 0, so the result is the distance to a, without a division
    // by zero.
    f32 t = length2 > 0.0f ? ObDot(p - a, v) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const P2f d = p - (a + v * t);
    return ObDot(d, d);
}

// Both segments cross inside each other (parameters strictly within (0, 1)).
bool ObSegmentsCross(const P2f& a, const P2f& b, const P2f& c, const P2f& d)
{
    const P2f u = b - a;
    const P2f v = d - c;
    const f32 denom = ObCross(u, v);
    // Parallel and collinear segments count as not crossing, even when they overlap.
    if (std::fabs(denom) <= 1e-9f)
        return false;
    const P2f w = c - a;
    const f32 s = ObCross(w, v) / denom;
    const f32 t = ObCross(w, u) / denom;
    // Segments that merely touch at an end are not a crossing. BuildGrid finds those with
    // ObDistance2ToSegment.
    return s > 0.0f && s < 1.0f && t > 0.0f && t < 1.0f;
}

// Leaves out unchanged when no network point lies within the radii, so callers move an end only on
// true.
bool ObSnapToNetwork(const P2f& point, P2f& out, f32 junctionRadius, f32 roadRadius)
{
    P3f snapped;
    if (!vplzRoadmapGeometry::SnapToNearestNetworkPoint(P3f(point.x, point.y, 0.0f), snapped, junctionRadius,
                                                        roadRadius))
        return false;
    out = ObFlat(snapped);
    return true;
}
} // namespace

vplzObbRoadmap::~vplzObbRoadmap()
{
    for (vplzZoneSurface* surface : m_vZoneSurfaces)
        ReleaseElement(surface);
    m_vZoneSurfaces.clear();
}

// Fits whole blocks into a length measured between the centre lines of the outer roads, so half of
// each margin is taken off. With length 100, margins of 10, inner width 6 and block size 20, g =
// 96 / 26 = 3.69, giving 4 blocks and a snapped length of 18 + 80 + 10 = 108. Rounding can
// therefore make the side longer than clicked.
u32 vplzObbRoadmap::ComputeBlockCount(f32 length, f32 startMargin, f32 endMargin, f32 innerWidth, f32 blockSize,
                                      f32& snapped)
{
    const f32 step = innerWidth + blockSize;
    const f32 g = step > 0.0f ? (length - 0.5f * startMargin - 0.5f * endMargin + innerWidth) / step : 0.0f;
    // A count from a non-finite ratio, or past the cap, never drives a loop.
    u32 count = 1;
    // NaN fails this test and keeps the count at 1, while infinity reaches the cap. The cast to
    // u32 thus sees a finite value below the cap.
    if (g > 1.0f)
        count = g >= (f32)s_uMaxBlocks ? s_uMaxBlocks : (u32)std::round(g);
    count = std::clamp(count, 1u, s_uMaxBlocks);
    snapped = innerWidth * (f32)(count - 1) + blockSize * (f32)count + 0.5f * (startMargin + endMargin);
    return count;
}

// The tile count is held to 1 to 10 and stretches the length alone. With GetMaxX 12 and GetMaxY
// 15, 0 tiles give 12 x 30 and 25 tiles give 120 x 30.
void vplzObbRoadmap::GetBlockSize(const vplzRoadmapZoneParams& params, f32& length, f32& depth) const
{
    u32 tiles = params.GetRoadmapTile();
    if (tiles == 0)
        tiles = 1;
    tiles = std::min(tiles, 10u);
    const vplzPsBuildingMap& buildings = params.GetBuildingMapSettings();
    length = buildings.GetMaxX() * (f32)tiles;
    depth = 2.0f * buildings.GetMaxY();
}

bool vplzObbRoadmap::Reset()
{
    for (vplzZoneSurface* surface : m_vZoneSurfaces)
        ReleaseElement(surface);
    m_vZoneSurfaces.clear();
    m_fWidestRoad = 0.0f;
    return vplzRoadmap::Reset();
}

// Lays nothing: the roads and blocks are made by Generate, which calls BuildGrid itself.
bool vplzObbRoadmap::Build(vplzRoadmapGenerateArgs& args)
{
    ObEmptyCallbacks(args);
    return true;
}

// One click gives a single outline point, two clicks a front road without blocks, and three the
// full grid. The corners are settled first with temporary snap points, then the roads are cut in
// AddGridRoad, and BuildGrid adjusts and publishes them.
bool vplzObbRoadmap::Generate(vplzRoadmapGenerateArgs args)
{
    const vplzRoadmapZoneParams* params = args.m_pParams;
    SetParams(params);
    SetFlags(args.m_aFlags);
    m_bComplete = false;
    m_uFrontCount = 0;
    m_uDepthCount = 0;
    m_fWidestRoad = 0.0f;
    m_vOutline.clear();
    m_vOutlineOnRoad.clear();
    if (!params || !m_pElements)
    {
        OX_ERROR(kObbModule, "[vplzObbRoadmap] A box zone needs its zone parameters");
        ObEmptyCallbacks(args);
        return false;
    }
    f32 blockLength = 0.0f;
    f32 blockDepth = 0.0f;
    GetBlockSize(*params, blockLength, blockDepth);
    // The negated comparisons reject NaN along with sizes that are too small; infinity needs the
    // separate test.
    if (!(blockLength >= kObbMinBlock) || !(blockDepth >= kObbMinBlock) || !std::isfinite(blockLength) ||
        !std::isfinite(blockDepth))
    {
        OX_ERROR(kObbModule, "[vplzObbRoadmap] The building map gives no block size (%f x %f)", (double)blockLength,
                 (double)blockDepth);
        ObEmptyCallbacks(args);
        return false;
    }
    m_fBlockLength = blockLength;
    m_fBlockDepth = blockDepth;
    const f32 w = params->GetInternRoadWidth();
    const f32 e = params->GetExternRoadWidth();
    m_fInnerWidth = w;
    m_fFrontEndWidth = e;
    m_fDepthEndWidth = e;
    ceEntityPrototype* externRoad = params->GetExternRoad();
    ceEntityPrototype* internRoad = params->GetInternRoad();

    // Only the first three clicks count.
    const u32 n = std::min<u32>((u32)args.m_vPoints.size(), 3u);
    if (n == 0)
    {
        ObEmptyCallbacks(args);
        return true;
    }
    vplzSnapPoint* snaps[3] = {nullptr, nullptr, nullptr};
    bool made = true;
    for (u32 i = 0; i < n; ++i)
    {
        snaps[i] = m_pElements->CreateSnapPoint(vplzEMultiLinesType_NORMAL);
        made = made && snaps[i];
        if (snaps[i])
            snaps[i]->SetPosition(args.m_vPoints[i]);
    }
    // Gives back the snap points that were created and skips the empty slots, so it also serves
    // when creation failed halfway. Each return after the creation loop has to run it first.
    auto release = [&]() {
        for (vplzSnapPoint*& snap : snaps)
            if (snap)
                m_pElements->ReleaseSnapPoint(snap);
    };
    if (!made)
    {
        release();
        ObEmptyCallbacks(args);
        return false;
    }

    const P2f click2 = n >= 3 ? ObFlat(args.m_vPoints[2]) : P2f(0.0f, 0.0f);
    // From here on the first corner is read back from the snap point and not from the click, since
    // placing may have moved it.
    snaps[0]->PlaceAtDistance(externRoad, nullptr, 0.0f, nullptr);
    vplzSnapOptions placed;
    f32 frontMargin = e;
    if (n >= 2)
    {
        // Coinciding clicks leave this default, so the front still has a direction.
        P2f d(1.0f, 0.0f);
        ObUnit(ObFlat(args.m_vPoints[0]), ObFlat(args.m_vPoints[1]), d);
        // The direction turned a quarter clockwise: (1, 0) gives (0, -1). With three clicks it is
        // flipped when the third click lies on the other side.
        const P2f p(d.y, -d.x);
        frontMargin = vplzRoadmapGeometry::RoadWidthAlong(*snaps[0], p, e);
        f32 length = 0.0f;
        // With three clicks this result is provisional, and the next block computes the front
        // again from the third click.
        m_uFrontCount = ComputeBlockCount(ObLength(ObFlat(args.m_vPoints[1]) - ObFlat(args.m_vPoints[0])), frontMargin,
                                          e, w, blockLength, length);
        m_fFrontLength = length;
        snaps[1]->PlaceAtDistance(externRoad, snaps[0], length, &placed);
    }
    // The third click sets both dimensions: its projection on the front line gives the length, and
    // its distance from that line gives the depth. With the origin at (0, 0), a front along x and
    // a click at (80, -50), the foot is (80, 0) and the depth to fit is 50.
    if (n >= 3)
    {
        const P2f origin = ObFlat(snaps[0]->GetPosition());
        P2f d(1.0f, 0.0f);
        ObUnit(origin, ObFlat(snaps[1]->GetPosition()), d);
        // The second corner goes to the foot of the third click on the front line.
        const P2f foot = origin + d * ObDot(click2 - origin, d);
        P3f ground;
        vplzGroundPoint(ground, foot, params->GetCheckWater());
        snaps[1]->SetPosition(ground);
        P2f p(d.y, -d.x);
        if (ObDot(p, click2 - origin) < 0.0f)
            p = p * -1.0f;
        frontMargin = vplzRoadmapGeometry::RoadWidthAlong(*snaps[0], p, e);
        f32 length = 0.0f;
        m_uFrontCount = ComputeBlockCount(ObLength(foot - origin), frontMargin, e, w, blockLength, length);
        m_fFrontLength = length;
        // Starts from fresh options so that a direction from the earlier placement does not leak
        // into this one.
        placed = vplzSnapOptions();
        snaps[1]->PlaceAtDistance(externRoad, snaps[0], length, &placed);
    }

    // Read again because the last placement may have moved the second corner away from the foot.
    const P2f origin = ObFlat(snaps[0]->GetPosition());
    const P2f second = n >= 2 ? ObFlat(snaps[1]->GetPosition()) : origin;
    P2f d(1.0f, 0.0f);
    // A direction reported by the placement takes precedence over the one between the corners.
    // With one click both corners coincide and (1, 0) remains.
    if (ObDot(placed.Direction, placed.Direction) > 0.0f)
        ObUnit(P2f(0.0f, 0.0f), placed.Direction, d);
    else
        ObUnit(origin, second, d);
    P2f p(d.y, -d.x);
    if (n >= 3)
    {
        if (ObDot(p, click2 - origin) < 0.0f)
            p = p * -1.0f;
        // With both axes turned towards the third click, the grid offsets below grow into the box
        // and the depth passed to ComputeBlockCount is not negative.
        if (ObDot(d, click2 - origin) < 0.0f)
            d = d * -1.0f;
    }
    m_FrontDirection = d;
    m_Perpendicular = p;
    const f32 depthMargin = vplzRoadmapGeometry::RoadWidthAlong(*snaps[0], d, e);
    m_fFrontMargin = frontMargin;
    m_fDepthMargin = depthMargin;
    m_fDepth = 0.0f;
    if (n >= 3)
    {
        f32 depth = 0.0f;
        m_uDepthCount = ComputeBlockCount(ObDot(click2 - origin, p), depthMargin, e, w, blockDepth, depth);
        m_fDepth = depth;
    }
    // The corners run around the box. Below three clicks the depth is 0, so the last two fall onto
    // the second and the first.
    m_aCorners[0] = origin;
    m_aCorners[1] = second;
    m_aCorners[2] = second + p * m_fDepth;
    m_aCorners[3] = origin + p * m_fDepth;
    // One outline point per click used, so the fourth corner is not part of the outline.
    for (u32 i = 0; i < n; ++i)
    {
        m_vOutline.push_back(m_aCorners[i]);
        m_vOutlineOnRoad.push_back(i == 0 && snaps[0]->IsSnapped() ? 1u : 0u);
    }
    const bool axis = n >= 2 && snaps[1]->m_bAxisSnapped;

    // The corners may end up further apart or closer than the computed length, and the last block
    // along the front absorbs the difference. With a length of 108 and corners 110.5 apart, a
    // block of 20 becomes 22.5 at the end.
    const f32 slack = ObLength(second - origin) - m_fFrontLength;
    const f32 lastLength = blockLength + slack;
    auto grid = [&](const P2f& at, const P2f& direction, u32 count, f32 size, f32 last, f32 before, f32 after,
                    f32 first, f32 lastCross, f32 width, ceEntityPrototype* prototype) {
        vplzGridRoad road;
        road.m_Origin = at;
        road.m_Direction = direction;
        road.m_fBefore = before;
        road.m_fAfter = after;
        road.m_uBlockCount = count;
        road.m_fBlockSize = size;
        road.m_fLastBlockSize = last;
        road.m_fFirstCrossWidth = first;
        road.m_fInnerWidth = w;
        road.m_fLastCrossWidth = lastCross;
        road.m_fWidth = width;
        road.m_pPrototype = prototype;
        AddGridRoad(road);
    };
    const u32 front = m_uFrontCount;
    const u32 rows = m_uDepthCount;
    // Each offset is the centre line between two blocks. With front margin 10, block length 20 and
    // inner width 6, m = 1 gives 26 + 5 - 3 = 28: half the margin, one block and half a road. With
    // two clicks rows is 0 and AddGridRoad drops these roads.
    for (u32 m = 1; m < front; ++m)
        grid(origin + d * ((w + blockLength) * (f32)m + 0.5f * frontMargin - 0.5f * w), p, rows, blockDepth, blockDepth,
             0.5f * (blockDepth + depthMargin), 0.5f * (blockDepth + e), depthMargin, e, w, internRoad);
    for (u32 m = 1; m < rows; ++m)
        grid(origin + p * ((w + blockDepth) * (f32)m + 0.5f * depthMargin - 0.5f * w), d, front, blockLength,
             lastLength, 0.5f * (blockLength + frontMargin), 0.5f * (e + blockLength), frontMargin, e, w, internRoad);
    if (n == 2)
        grid(origin, d, front, blockLength, lastLength, 0.0f, 0.5f * (e + blockLength), frontMargin, e, e, externRoad);
    // Remembers where the front road's pieces begin. For a box the value is taken again after the
    // other three sides, and the front is added last, so every road from that index on belongs to
    // the front.
    size_t frontRoads = m_vRoads.size();
    if (n >= 3)
    {
        grid(origin, p, rows, blockDepth, blockDepth, 0.0f, 0.5f * (e + blockDepth), depthMargin, e, e, externRoad);
        grid(second, p, rows, blockDepth, blockDepth, 0.5f * (blockDepth + depthMargin), 0.5f * (blockDepth + e),
             depthMargin, e, e, externRoad);
        grid(m_aCorners[3], d, front, blockLength, lastLength, 0.5f * (blockLength + frontMargin),
             0.5f * (blockLength + e), frontMargin, e, e, externRoad);
        frontRoads = m_vRoads.size();
        grid(origin, d, front, blockLength, lastLength, 0.0f, 0.5f * (e + blockLength), frontMargin, e, e, externRoad);
    }
    // An axis-snapped front marks the roads along it: all of a two-click map,
    // the front road of a box.
    if (axis)
        for (size_t i = n == 2 ? 0 : frontRoads; i < m_vRoads.size(); ++i)
            m_vRoads[i]->SetAxisSnapped(true);
    // The positions and snap flags have been read by now, and BuildGrid works from the fields
    // alone.
    release();

    BuildGrid(args);
    m_bComplete = n > 2;
    ObEmptyCallbacks(args);
    return true;
}

// Walks the blocks along one grid line and joins neighbouring free ones into a single run. A
// blocked block ends the run, so one grid line can become several roads. Distances in here are
// measured from m_Origin along the direction.
void vplzObbRoadmap::AddGridRoad(const vplzGridRoad& r)
{
    const u32 count = std::min(r.m_uBlockCount, s_uMaxBlocks);
    // A line with no blocks across it lays no road; Generate relies on this for the inner roads of
    // a two-click map.
    if (count == 0)
        return;
    const P2f& dir = r.m_Direction;
    const f32 inner = r.m_fInnerWidth;
    // The span searched, including the extra reach at both ends. Four blocks of 20, inner width 6,
    // cross widths of 10, nothing before and 15 after give 15 + 20 + 78 + 10 = 123.
    const f32 total = r.m_fAfter + r.m_fBefore + r.m_fLastBlockSize + (f32)(count - 1) * (r.m_fBlockSize + inner) +
                      0.5f * (r.m_fLastCrossWidth + r.m_fFirstCrossWidth);
    std::vector<vplzRoadCrossing> crossings;
    vplzRoadmapGeometry::CollectRoadCrossings(r.m_Origin - dir * r.m_fBefore, dir, total, r.m_fWidth, crossings);
    // The search began m_fBefore ahead of the origin, so that much is taken off to match the block
    // intervals below. With 15 before, a crossing found at 40 lies at 25.
    for (vplzRoadCrossing& crossing : crossings)
        crossing.Along -= r.m_fBefore;

    // Where an existing line runs along the grid line, the map takes that line as its road there
    // (an EXISTING road) instead of laying a second road over it, which the network would cut
    // free of the first and the placement would then take the first away from under.
    std::vector<vplzRoadCover> covers;
    vplzRoadmapGeometry::CollectRoadCover(r.m_Origin - dir * r.m_fBefore, dir, total, s_fCoverTolerance, covers);
    for (vplzRoadCover& cover : covers)
    {
        cover.From -= r.m_fBefore;
        cover.To -= r.m_fBefore;
    }
    // Fills a run with new roads between covers and existing roads on them. A run from 0 to 100
    // with a cover from 30 to 60 gives a new road, an existing one and another new one. The covers
    // must be in order along the line, because at moves forward past each.
    auto lay = [&](f32 from, f32 to) {
        f32 at = from;
        for (const vplzRoadCover& cover : covers)
        {
            if (cover.To <= at || cover.From >= to)
                continue;
            if (cover.From - at >= s_fMinPiece)
                CreateRoad(r.m_Origin + dir * at, r.m_Origin + dir * cover.From, r.m_pPrototype);
            // Clamped to what is left of the run, as a cover may start before it or end after it.
            const f32 first = std::max(at, cover.From), last = std::min(to, cover.To);
            const P2f a = r.m_Origin + dir * first;
            const P2f b = r.m_Origin + dir * last;
            // No element is made for a sliver, for a stretch the map already holds, or without a
            // factory.
            vplzRoadmapElement* element =
                last - first < s_fMinPiece || FindDuplicateRoad(cover.pLine, a, b) || !m_pElements
                    ? nullptr
                    : m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
            if (element)
            {
                auto* road = static_cast<vplzRoad*>(element);
                road->SetExisting(a, b, cover.pLine);
                m_vRoads.push_back(road);
            }
            // Advances even when no element was made, so that no new road is laid over the covered
            // stretch.
            at = std::max(at, cover.To);
        }
        if (to - at >= s_fMinPiece)
            CreateRoad(r.m_Origin + dir * at, r.m_Origin + dir * to, r.m_pPrototype);
    };

    bool open = false;
    f32 runStart = 0.0f;
    f32 runEnd = 0.0f;
    // Both ends reach s_fCutOverlap further, so the piece goes slightly past the place where it
    // was cut.
    auto close = [&]() {
        lay(runStart - s_fCutOverlap, runEnd + s_fCutOverlap);
        open = false;
    };
    for (u32 k = 0; k < count; ++k)
    {
        const bool last = k + 1 == count;
        // Intervals meet without a gap, from the middle of one cross road to the middle of the
        // next. With inner width 6, block size 20 and first cross width 10, block 0 covers 0 to 28
        // (20 + 5 + 3) and block 1 starts at 26 + 2 = 28.
        const f32 start = k == 0 ? 0.0f : (inner + r.m_fBlockSize) * (f32)k + 0.5f * (r.m_fFirstCrossWidth - inner);
        const f32 end = start + (last ? r.m_fLastBlockSize : r.m_fBlockSize) +
                        0.5f * (k == 0 ? r.m_fFirstCrossWidth : inner) + 0.5f * (last ? r.m_fLastCrossWidth : inner);
        if (vplzRoadmapGeometry::IsIntervalFree(crossings, start, end))
        {
            if (!open)
            {
                open = true;
                runStart = start;
                // The reach before the origin is used just when the first block is free and a cut
                // is found there; otherwise the road starts at 0. The far end treats m_fAfter the
                // same way.
                f32 cut = 0.0f;
                if (k == 0 && r.m_fBefore > 0.0f &&
                    vplzRoadmapGeometry::FindFirstCut(0.0f, -r.m_fBefore, 0.0f, crossings, cut))
                    runStart = cut;
            }
            runEnd = end;
            f32 cut = 0.0f;
            if (last && r.m_fAfter > 0.0f &&
                vplzRoadmapGeometry::FindFirstCut(end, end + r.m_fAfter, end, crossings, cut))
                runEnd = cut;
        }
        else if (open)
            close();
    }
    // A run that lasts through the final block has not met a blocked one, so it is laid here.
    if (open)
        close();
}

// The order matters: ends are moved first, then isolated roads are dropped by their final
// positions, and after that the callbacks receive the survivors. The blocks come from the fields
// set in Generate, so dropping a road does not remove a block.
void vplzObbRoadmap::BuildGrid(vplzRoadmapGenerateArgs& args)
{
    // Ends close to the network go onto it.
    for (vplzRoad* road : m_vRoads)
    {
        P2f snapped;
        if (ObSnapToNetwork(road->GetStart(), snapped, 0.5f, 0.2f))
            road->SetStart(snapped);
        if (ObSnapToNetwork(road->GetEnd(), snapped, 0.5f, 0.2f))
            road->SetEnd(snapped);
    }

    // An end a little short of, or past, a road it meets is moved to 0.02 past it.
    const size_t count = m_vRoads.size();
    // Each ordered pair is visited, since a may need trimming against b and b against a. Ends move
    // in place, so later pairs see the positions left by earlier ones.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
        {
            if (i == j)
                continue;
            vplzRoad* a = m_vRoads[i];
            const vplzRoad* b = m_vRoads[j];
            P2f u;
            if (!ObUnit(a->GetStart(), a->GetEnd(), u))
                continue;
            const f32 length = ObLength(a->GetEnd() - a->GetStart());
            const P2f v = b->GetEnd() - b->GetStart();
            // u has unit length and v the full length of b, so x is a distance along a while t is
            // a fraction of b.
            const f32 denom = ObCross(u, v);
            if (std::fabs(denom) <= 1e-9f)
                continue;
            const P2f w = b->GetStart() - a->GetStart();
            const f32 x = ObCross(w, v) / denom;
            const f32 t = ObCross(w, u) / denom;
            // Roads meeting near an end of b, within one percent of its length, are left as they
            // are.
            if (!(t > 0.01f && t < 0.99f))
                continue;
            // Handles both overshoot and shortfall. With x = 3 the start moves forward by 3 less
            // the overlap, and with x = -3 it moves back by 3 plus the overlap. At the far end,
            // length 100 and x = 97 put the end at 97 plus the overlap.
            if (std::fabs(x) < 5.0f)
                a->SetStart(a->GetStart() + u * (x - s_fCutOverlap));
            else if (std::fabs(x - length) < 5.0f)
                a->SetEnd(a->GetEnd() + u * (x - length + s_fCutOverlap));
        }

    // A road that touches no other road and does not reach the network is dropped.
    if (m_uDepthCount != 0)
    {
        const sbPlacementRuler* rules = sbPlacementRuler::s_FindInstance();
        // Slightly under the junction distance of the placement rules, or 0.0095 when no rules
        // exist.
        const f32 h = 0.95f * (rules ? rules->GetJunctionMinDistance() : 0.01f);
        const f32 touch2 = 0.01f * 0.01f;
        oxVector<vplzRoad*> kept;
        for (size_t i = 0; i < m_vRoads.size(); ++i)
        {
            vplzRoad* road = m_vRoads[i];
            bool keep = false;
            for (size_t j = 0; j < m_vRoads.size() && !keep; ++j)
            {
                if (i == j)
                    continue;
                const vplzRoad* other = m_vRoads[j];
                // Ends are tested against segments in both directions to catch T-shaped contacts,
                // which ObSegmentsCross leaves out because it wants strictly inner crossings.
                keep = ObDistance2ToSegment(road->GetStart(), other->GetStart(), other->GetEnd()) < touch2 ||
                       ObDistance2ToSegment(road->GetEnd(), other->GetStart(), other->GetEnd()) < touch2 ||
                       ObDistance2ToSegment(other->GetStart(), road->GetStart(), road->GetEnd()) < touch2 ||
                       ObDistance2ToSegment(other->GetEnd(), road->GetStart(), road->GetEnd()) < touch2 ||
                       ObSegmentsCross(road->GetStart(), road->GetEnd(), other->GetStart(), other->GetEnd());
            }
            P2f snapped;
            // Asks just whether the network is in reach; the snapped point is discarded and the
            // road stays where it is.
            keep = keep || ObSnapToNetwork(road->GetStart(), snapped, h, h) ||
                   ObSnapToNetwork(road->GetEnd(), snapped, h, h);
            if (keep)
                kept.push_back(road);
            else
                ReleaseElement(road);
        }
        m_vRoads = kept;
    }

    for (vplzRoad* road : m_vRoads)
        if (args.OnRoad)
            args.OnRoad(road);
    if (!m_vRoads.empty())
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            display->SetRedrawRequest(true);

    // Every block gets the same winding.
    const P2f& d = m_FrontDirection;
    const P2f& p = m_Perpendicular;
    // The sign depends on which axes were flipped towards the third click. Choosing the vertex
    // order by it makes each block clockwise with y up: d = (1, 0) and p = (0, -1) give -1 and go
    // along first, while p = (0, 1) gives 1 and goes across first.
    const bool positive = ObCross(d, p) > 0.0f;
    const f32 w = m_fInnerWidth;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    for (u32 j = 0; j < m_uDepthCount; ++j)
        for (u32 l = 0; l < m_uFrontCount; ++l)
        {
            vplzEntitySelector* selector = zoning ? zoning->GetEntitySelector(true) : nullptr;
            // The block's corner nearest the origin. With block length 20, inner width 6 and front
            // margin 10, l = 1 starts at 26 + 5 = 31, exactly where the inner road centred on 28
            // ends.
            const P2f corner = m_aCorners[0] + d * ((w + m_fBlockLength) * (f32)l + 0.5f * m_fFrontMargin) +
                               p * ((w + m_fBlockDepth) * (f32)j + 0.5f * m_fDepthMargin);
            const P2f along = d * m_fBlockLength;
            const P2f across = p * m_fBlockDepth;
            oxVector<P2f> outer;
            if (positive)
                outer = {corner, corner + across, corner + across + along, corner + along};
            else
                outer = {corner, corner + along, corner + along + across, corner + across};
            // The factory was checked at the top of Generate, which is the caller here. A failed
            // creation skips this block and the others still follow.
            vplzRoadmapElement* element = m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ZONE);
            if (!element)
                continue;
            auto* surface = static_cast<vplzZoneSurface*>(element);
            surface->SetOutlines(outer, oxVector<P2f>());
            if (args.OnZoneSurface)
                args.OnZoneSurface(surface);
            // Recorded before the selector test, so a surface without a selector is still given
            // back by Reset or the destructor.
            m_vZoneSurfaces.push_back(surface);
            if (!selector)
                continue;
            oxVector<P3f> polygon;
            for (const P2f& q : outer)
                polygon.push_back(P3f(q.x, q.y, 0.0f));
            selector->SetPolygon(polygon);
            // The placement is looked up after the callback has received the surface. A surface
            // without one keeps its outline but adds no entity to the selector.
            if (vplzCoZone* placement = surface->GetPlacement())
                selector->AddZoneEntity(placement->GetEntity());
        }
}
