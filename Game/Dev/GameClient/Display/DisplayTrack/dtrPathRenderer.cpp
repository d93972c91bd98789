/*
 * Gathers paths and track traffic during a frame, draws them as instanced ribbons and textured
 * lines, then forgets them. AddPath and AddFlows fill the records and the flow map. Render gives
 * each record a colour index, has EmitPath write its segments into the instance buffer, and draws
 * the flow map last. Both routes place things on a track by a parameter from 0 to 1 along its
 * length, which GetJunctionParameter finds and SampleTrack turns back into points.
 */
#include "dtrPathRenderer.h"

#include <algorithm>
#include <cmath>

#include "cbGlobalSettings.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "dgInstancingCtrl.h"
#include "dtLineBatch.h"
#include "dtrPathDraw.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stPath.h"
#include "stPathNode2.h"

namespace
{
// Indexed by the three constants below. Ignite fills m_apFlowLines in the same order, so names and
// constants must be reordered together.
constexpr const char* kPathFlowTechniques[3] = {"tRoadPathsForward", "tRoadPathsReversed", "tRoadPathsBothWays"};
constexpr u32 kPathFlowForward = 0;
constexpr u32 kPathFlowReversed = 1;
constexpr u32 kPathFlowBothWays = 2;

// The corners of a track's polyline, start to end.
void PathTrackCorners(const dtrPathRenderer& renderer, const smtMetaTrack& track, oxVector<P3f>& corners,
                      oxVector<f32>& at)
{
    corners.clear();
    at.clear();
    // Both ends are pushed whatever the track holds, so there are at least two corners and
    // at.back() below is valid.
    corners.push_back(renderer.GetJunctionPosition(track.GetEnd(0)));
    for (const smtMetaJunction* middle : track.GetIntermediates())
        corners.push_back(renderer.GetJunctionPosition(middle));
    corners.push_back(renderer.GetJunctionPosition(track.GetEnd(1)));
    // Running lengths come first and are then divided by the total. Corners 0, 30 and 40 along a
    // line give 0, 30, 40 and then 0, 0.75, 1.
    f32 running = 0.0f;
    at.push_back(0.0f);
    for (u32 i = 1; i < corners.size(); ++i)
    {
        running += (corners[i] - corners[i - 1]).Length();
        at.push_back(running);
    }
    for (f32& value : at)
        value = running > 0.0f ? value / running : 0.0f;
    // When all corners coincide every value is 0; the last is set to 1 so that the end of the
    // track still has parameter 1.
    if (running <= 0.0f)
        at.back() = 1.0f;
}

// Takes the first stretch whose end reaches t and interpolates inside it; the last stretch also
// takes a t beyond 1. With at = 0, 0.75, 1 and t = 0.9, the second stretch gives f = 0.15 / 0.25 =
// 0.6.
P3f PathTrackPointAt(const oxVector<P3f>& corners, const oxVector<f32>& at, f32 t)
{
    for (u32 i = 1; i < corners.size(); ++i)
        if (t <= at[i] || i + 1 == corners.size())
        {
            const f32 span = at[i] - at[i - 1];
            // Two corners in one place give a span of 0; the first corner is then used instead of
            // dividing by zero.
            const f32 f = span > 0.0f ? std::clamp((t - at[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
            return corners[i - 1] + (corners[i] - corners[i - 1]) * f;
        }
    return corners.empty() ? P3f(0, 0, 0) : corners[0];
}
} // namespace

dtrPathRenderer::dtrPathRenderer() { m_sName = s_szInstanceName; }

dtrPathRenderer::~dtrPathRenderer() = default;

bool dtrPathRenderer::Init()
{
    const bool result = cmBaseManager::Init();
    // EmitPath flushes as soon as the buffer reaches this size, so filling it does not reallocate.
    m_vInstances.reserve(s_uInstanceCapacity);
    return result;
}

bool dtrPathRenderer::Exit()
{
    cmBaseManager::Exit();
    m_vInstances.clear();
    return true;
}

bool dtrPathRenderer::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Without a settings object the member defaults stay: wireframe is on, and Render draws
    // nothing.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->GetBool("Render/WireframePath", m_bWireframePath);
        settings->GetBool("Render/LineFlowPath", m_bLineFlowPath);
    }
    for (u32 i = 0; i < 3; ++i)
        m_apFlowLines[i] = std::make_unique<dtLineBatch>(s_szFlowEffect, kPathFlowTechniques[i], s_szFlowTexture);
    // Without a device there is nothing to draw the ribbons on; the records are still counted.
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    const bool hardware = instancing && instancing->GetPolicy() == dgEInstancingPolicy_HARDWARE;
    m_pRibbons = std::make_unique<dtrPathDraw>();
    if (!m_pRibbons->Ignite(hardware))
        m_pRibbons.reset();
    return result;
}

bool dtrPathRenderer::Stop()
{
    // DrawFlowLines and FlushInstances test these pointers for null, so a Render after Stop skips
    // the drawing and still empties the frame's lists.
    for (auto& lines : m_apFlowLines)
        lines.reset();
    m_pRibbons.reset();
    return cmBaseManager::Stop();
}

mgColor dtrPathRenderer::s_FlowColor(u32 count)
{
    static const mgColor green(1, 211, 11, 255);
    static const mgColor yellow(255, 246, 0, 255);
    static const mgColor orange(255, 138, 0, 255);
    static const mgColor red(255, 0, 0, 255);
    // A count of 0 is kept away from the logarithm. 10 paths give v = 1, about 0.77 of the way
    // from green to yellow; 100 or more give 2, full red. The steps at 1.3 and 1.7 lie near 20 and
    // 50 paths.
    const f32 v = count ? std::min(std::log10((f32)count), 2.0f) : 0.0f;
    if (v <= 1.3f)
        return mgColor::Lerp(green, yellow, v / 1.3f);
    if (v <= 1.7f)
        return mgColor::Lerp(yellow, orange, (v - 1.3f) / 0.4f);
    return mgColor::Lerp(orange, red, (v - 1.7f) / 0.3f);
}

P3f dtrPathRenderer::GetJunctionPosition(const smtMetaJunction* junction) const
{
    // A null junction reads as the origin, so callers can build polylines without testing each
    // end.
    P3f out(0, 0, 0);
    if (junction)
        junction->GetPosition(out);
    return out;
}

f32 dtrPathRenderer::GetJunctionParameter(const smtMetaTrack& track, const smtMetaJunction* junction) const
{
    if (!junction)
        return -1.0f;
    // The start is tested first: on a track whose two ends are the same junction, that junction
    // reads as 0.
    if (junction == track.GetEnd(0))
        return 0.0f;
    if (junction == track.GetEnd(1))
        return 1.0f;
    const oxVector<smtMetaJunction*>& middles = track.GetIntermediates();
    const auto it = std::find(middles.begin(), middles.end(), junction);
    if (it == middles.end())
        return -1.0f;
    oxVector<P3f> corners;
    oxVector<f32> at;
    PathTrackCorners(*this, track, corners, at);
    // The start of the track occupies entry 0, so the first intermediate junction is at index 1.
    return at[(u32)(it - middles.begin()) + 1];
}

void dtrPathRenderer::SampleTrack(const smtMetaTrack& track, f32 t0, f32 t1, oxVector<P3f>& out) const
{
    out.clear();
    oxVector<P3f> corners;
    oxVector<f32> at;
    PathTrackCorners(*this, track, corners, at);
    const f32 low = std::min(t0, t1);
    const f32 high = std::max(t0, t1);
    // Points are gathered from low to high and turned round at the end if needed. With corners at
    // 0, 0.75 and 1, a call from 1 to 0.5 collects 0.5, 0.75, 1 and returns 1, 0.75, 0.5.
    out.push_back(PathTrackPointAt(corners, at, low));
    for (u32 i = 0; i < corners.size(); ++i)
        if (at[i] > low && at[i] < high)
            out.push_back(corners[i]);
    out.push_back(PathTrackPointAt(corners, at, high));
    if (t1 < t0)
        std::reverse(out.begin(), out.end());
}

s32 dtrPathRenderer::FindOrAddColor(const mgColor& color)
{
    // Only the first m_uColorCount entries are searched, so ResetColors can empty the table by
    // zeroing the count.
    for (u32 i = 0; i < m_uColorCount; ++i)
        if (m_aColorTable[i].GetARGB() == color.GetARGB())
            return (s32)i;
    // An eleventh distinct colour shares entry 0 and is drawn in the frame's first colour.
    if (m_uColorCount >= s_uColorCapacity)
        return 0;
    m_aColorTable[m_uColorCount] = color;
    return (s32)m_uColorCount++;
}

void dtrPathRenderer::AddPath(const stPath* path, const mgColor& color)
{
    if (!path)
        return;
    dtrPathRecord record;
    // Only the pointer is kept, so the path must stay alive until Render has emptied the records.
    record.m_pPath = path;
    // The third record of a frame floats at 2.0 + 1.5 * 2 = 5.0. A null path uses up no height
    // step.
    record.m_fHeight = s_fFirstHeight + s_fHeightStep * (f32)m_vRecords.size();
    record.m_Color = color;
    m_vRecords.push_back(record);
}

void dtrPathRenderer::AddFlowSegment(const smtMetaTrack* track, f32 tStart, f32 tEnd)
{
    if (!track)
        return;
    auto found = m_oFlowMap.find(track);
    const bool first = found == m_oFlowMap.end();
    dtrFlowRecord& flow = first ? m_oFlowMap[track] : found->second;
    // Equal parameters count as forward.
    const bool reverse = tEnd < tStart;
    u32& count = reverse ? flow.m_uReverse : flow.m_uForward;
    f32* range = reverse ? flow.m_afReverse : flow.m_afForward;
    const f32 low = std::min(tStart, tEnd);
    const f32 high = std::max(tStart, tEnd);
    // The first stretch sets the range outright, because merging with the initial 0, 0 would drag
    // the low end to 0. Later ones widen it, gaps included: 0 to 0.25 and 0.5 to 1 become 0 to 1.
    if (count == 0)
    {
        range[0] = low;
        range[1] = high;
    }
    else
    {
        range[0] = std::min(range[0], low);
        range[1] = std::max(range[1], high);
    }
    ++count;
    if (flow.m_uForward && flow.m_uReverse)
        flow.m_iDirection = 2;
    else
        flow.m_iDirection = flow.m_uReverse ? 1 : 0;
}

void dtrPathRenderer::AddFlows(const oxVector<const stPath*>& paths)
{
    // A negative type means none is chosen. The cast to u16 below would otherwise turn -1 into
    // 65535 and compare it with the nodes.
    if (m_iVehicleType < 0)
        return;
    for (const stPath* path : paths)
    {
        if (!path)
            continue;
        const oxVector<stPathNode2>& nodes = path->GetNodeList();
        for (u32 i = 0; i + 1 < nodes.size(); ++i)
        {
            // A node carries the track and vehicle type of the stretch to the next node; the last
            // node only supplies an end junction.
            const smtMetaTrack* track = nodes[i].m_pMetaTrack;
            if (!track || nodes[i].m_uVehicleType != (u16)m_iVehicleType)
                continue;
            const f32 start = GetJunctionParameter(*track, nodes[i].m_pJunction);
            const f32 end = GetJunctionParameter(*track, nodes[i + 1].m_pJunction);
            // A junction that is not on the track gives -1, and the stretch is not counted.
            // EmitPath draws a straight line in that case.
            if (start >= 0.0f && end >= 0.0f)
                AddFlowSegment(track, start, end);
        }
    }
}

const dtrFlowRecord* dtrPathRenderer::FindFlow(const smtMetaTrack* track) const
{
    const auto found = m_oFlowMap.find(track);
    return found == m_oFlowMap.end() ? nullptr : &found->second;
}

void dtrPathRenderer::FlushInstances()
{
    if (m_vInstances.empty())
        return;
    // The counters advance even without ribbons to draw on.
    ++m_uBatches;
    m_uInstancesDrawn += (u32)m_vInstances.size();
    // A flush can happen in the middle of a path, so the colour table must be filled before the
    // first EmitPath; Render assigns all indices beforehand.
    if (m_pRibbons)
        m_pRibbons->Draw(m_vInstances.data(), (u32)m_vInstances.size(), m_aColorTable, m_uColorCount, m_fLineWidth);
    m_vInstances.clear();
}

void dtrPathRenderer::EmitPath(const dtrPathRecord& record)
{
    if (!record.m_pPath)
        return;
    const oxVector<stPathNode2>& nodes = record.m_pPath->GetNodeList();
    oxVector<P3f> samples;
    for (u32 i = 0; i + 1 < nodes.size(); ++i)
    {
        const smtMetaTrack* track = nodes[i].m_pMetaTrack;
        const f32 start = track ? GetJunctionParameter(*track, nodes[i].m_pJunction) : -1.0f;
        const f32 end = track ? GetJunctionParameter(*track, nodes[i + 1].m_pJunction) : -1.0f;
        // Samples run from the low to the high parameter, whichever way the path travels the
        // track.
        if (start >= 0.0f && end >= 0.0f)
            SampleTrack(*track, std::min(start, end), std::max(start, end), samples);
        else
        {
            samples.clear();
            samples.push_back(GetJunctionPosition(nodes[i].m_pJunction));
            samples.push_back(GetJunctionPosition(nodes[i + 1].m_pJunction));
        }
        for (u32 k = 0; k + 1 < samples.size(); ++k)
        {
            dtrPathInstance instance;
            instance.m_vStart = samples[k] + P3f(0, 0, record.m_fHeight);
            instance.m_vEnd = samples[k + 1] + P3f(0, 0, record.m_fHeight);
            instance.m_uColorIndex = (u32)record.m_iColorIndex;
            m_vInstances.push_back(instance);
            // One path may span batches: 600 segments starting in an empty buffer are drawn as 500
            // here and 100 at the next flush.
            if (m_vInstances.size() >= s_uInstanceCapacity)
                FlushInstances();
        }
    }
}

u32 dtrPathRenderer::DrawFlowLines(const mgRenderContext* context)
{
    if (m_oFlowMap.empty())
        return 0;
    oxVector<P3f> samples;
    auto draw = [&](const smtMetaTrack& track, const f32* range, u32 count, f32 offset, u32 directed) {
        SampleTrack(track, range[0], range[1], samples);
        // With directions hidden both ways share one batch, but the opposite lane offsets below
        // still keep them apart.
        dtLineBatch* lines = m_apFlowLines[m_bShowDirections ? directed : kPathFlowBothWays].get();
        if (!lines)
            return;
        // The colour follows the count of this direction alone, so the two sides of a track can
        // differ.
        const mgColor color = s_FlowColor(count);
        for (u32 k = 0; k + 1 < samples.size(); ++k)
            lines->AddLine(samples[k] + P3f(0, 0, s_fFlowLift), samples[k + 1] + P3f(0, 0, s_fFlowLift), m_fLineWidth,
                           color, color, offset, 0.0f);
    };
    for (const auto& [track, flow] : m_oFlowMap)
    {
        if (flow.m_iDirection == 0 || flow.m_iDirection == 2)
            draw(*track, flow.m_afForward, flow.m_uForward, -m_fLaneOffset, kPathFlowForward);
        if (flow.m_iDirection == 1 || flow.m_iDirection == 2)
            draw(*track, flow.m_afReverse, flow.m_uReverse, m_fLaneOffset, kPathFlowReversed);
    }
    u32 chunks = 0;
    for (auto& lines : m_apFlowLines)
        if (lines)
        {
            chunks += lines->Render(context);
            lines->Reset();
        }
    return chunks;
}

void dtrPathRenderer::Render(mgRenderContext* context)
{
    if (!m_bWireframePath)
    {
        // The cursor selection is only a fallback, and only its first entity is used.
        if (m_vRecords.empty())
        {
            const dbCursorManager* cursors = dbCursorManager::s_FindInstance();
            const dbCursorSelectionDisplay* selection = cursors ? cursors->GetSelectionDisplay() : nullptr;
            if (selection && !selection->GetSelection().empty())
                CollectEntity(selection->GetSelection()[0]);
        }
        if (!m_vRecords.empty())
        {
            ResetColors();
            for (dtrPathRecord& record : m_vRecords)
                record.m_iColorIndex = FindOrAddColor(record.m_Color);
        }
        // Drops instances left by an EmitPath call made outside Render.
        m_vInstances.clear();
        for (const dtrPathRecord& record : m_vRecords)
            EmitPath(record);
        FlushInstances();
        DrawFlowLines(context);
    }
    // Emptied in wireframe mode too, or records and flows would pile up while nothing is drawn.
    m_vInstances.clear();
    m_vRecords.clear();
    m_oFlowMap.clear();
}
