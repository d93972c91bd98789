/*
 * Draws a track in the colour of the ski line it belongs to. The line is reached from the track
 * through its connector, the owning component and that component's entity. ApplyToTrack and
 * ApplyToEntity put it in m_pCoSkiLine for the length of one call, because ComputeSegment has no
 * parameter for it. A segment computed outside such a call is reported, and the colour filter then
 * draws nothing.
 */
#include "pesTrackFilterSkiPisteBase.h"

#include <algorithm>

#include "ceEntity.h"
#include "dtrTrackRenderer.h"
#include "oxLog.h"
#include "pesCoSkiLine.h"
#include "stConnectorBase.h"
#include "stCoTransportLine.h"
#include "strTrackBase.h"

namespace
{
bool IsTrafficBase(const strTrackBase* track) { return track && track->IsKindOf(strETrackClassType_TRAFFICBASE); }

ceComponent* OwnerComponentOf(const strTrackBase* track)
{
    const stConnectorBase* connector = track ? track->GetOwner() : nullptr;
    return connector ? connector->GetOwner() : nullptr;
}

// The track's point at that distance along it, lifted.
P3f PointAt(const strTrackBase& track, f32 distance, f32 lift)
{
    P3f point(0, 0, 0);
    track.ComputePosition(distance, &point, nullptr, false);
    point.z += lift;
    return point;
}
} // namespace

pesTrackFilterSkiPisteBase::pesTrackFilterSkiPisteBase() = default;

pesTrackFilterSkiPisteBase::~pesTrackFilterSkiPisteBase() = default;

pesTrackFilterSkiPisteColor::~pesTrackFilterSkiPisteColor() = default;

pesTrackFilterSkiPisteSlope::~pesTrackFilterSkiPisteSlope() = default;

mgColor pesTrackFilterSkiPisteBase::GetLevelColor(pesESkiLevel level)
{
    switch (level)
    {
    case pesESkiLevel_Green:
        return mgColor(64, 255, 64, 255);
    case pesESkiLevel_Blue:
        return mgColor(64, 64, 255, 255);
    case pesESkiLevel_Red:
        return mgColor(255, 64, 64, 255);
    case pesESkiLevel_Black:
        return mgColor(0, 0, 0, 255);
    default:
        return mgColor(128, 128, 128, 255);
    }
}

// The component that owns the track need not be the ski line itself, so the search goes by name
// through the entity they share. A gap anywhere on the way gives null.
pesCoSkiLine* pesTrackFilterSkiPisteBase::FindSkiLine(const strTrackBase* track)
{
    ceComponent* owner = OwnerComponentOf(track);
    ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    return entity ? dynamic_cast<pesCoSkiLine*>(entity->GetComponentByName(pesCoSkiLine::s_szPoolName)) : nullptr;
}

stCoTransportLine* pesTrackFilterSkiPisteBase::FindTransportLine(const strTrackBase* track)
{
    return dynamic_cast<stCoTransportLine*>(OwnerComponentOf(track));
}

s32 pesTrackFilterSkiPisteBase::ApplyToTrack(strTrackBase* track)
{
    if (!IsTrafficBase(track))
        return 0;
    pesCoSkiLine* line = FindSkiLine(track);
    if (!line)
        return 0;
    m_pCoSkiLine = line;
    // The base walk calls the virtual ComputeSegment for the pieces, so the line has to be set
    // before it and cleared after it.
    const s32 ran = dtrTrackFilterRenderer::ApplyToTrack(track);
    m_pCoSkiLine = nullptr;
    return ran;
}

void pesTrackFilterSkiPisteBase::ApplyToEntity(strTrackBase* track)
{
    dtrTrackFilterRenderer::ApplyToEntity(track);
    stCoTransportLine* transport = IsTrafficBase(track) ? FindTransportLine(track) : nullptr;
    pesCoSkiLine* line = transport ? FindSkiLine(track) : nullptr;
    if (!line)
        return;
    m_pCoSkiLine = line;
    // Comes before the counts and the drawing, since refreshing can change both the sections and
    // the level that gives the colour.
    line->Refresh();
    // A refresh that stopped early can leave more ski sections than records: the
    // shorter count is walked, and a section this track does not run over is skipped.
    const u32 count = std::min((u32)line->GetSkiSections().size(), transport->GetSectionCount());
    const u32 first = track->GetFirstSection();
    bool started = false;
    P3f from(0, 0, 0);
    for (u32 i = 0; i < count; ++i)
    {
        const stTransportSection* record = transport->GetSection(i);
        // The test i < first must precede i - first, which would wrap in unsigned arithmetic. With
        // first 2 and three sections on the track, i from 2 to 4 passes and becomes piece 0 to 2.
        if (!record || !record->IsActive() || i < first || i - first >= track->GetSectionCount())
            continue;
        const u32 piece = i - first;
        // Only the first drawn piece looks up its start: distance 0 for piece 0, otherwise the end
        // of the piece before. Later ones go on from the last drawn end, so a skipped section is
        // bridged by a straight segment.
        if (!started)
            from = PointAt(*track, piece == 0 ? 0.0f : track->GetSectionEnd(piece - 1), m_fHeightOffset);
        started = true;
        const P3f to = PointAt(*track, track->GetSectionEnd(piece), m_fHeightOffset);
        ComputeSegment(nullptr, (s32)i, from, to);
        from = to;
    }
    // Not kept past the call: the line may be gone before the next segment.
    m_pCoSkiLine = nullptr;
}

// Both conditions are checked separately, so one call can report twice; the default segment is
// drawn in either case.
void pesTrackFilterSkiPisteBase::ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second)
{
    OX_ASSERT_TEXT(IsTrafficBase(track), "DISPLAY", "_pTrack->IsClassCompatible(strETrackClassType_TRAFFICBASE)",
                   "precondition");
    OX_ASSERT_TEXT(m_pCoSkiLine != nullptr, "DISPLAY", "m_pCoSkiLine != NULL", "precondition");
    dtrTrackFilterRenderer::ComputeSegment(track, piece, first, second);
}

void pesTrackFilterSkiPisteColor::ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second)
{
    (void)track;
    (void)piece;
    if (!m_pCoSkiLine)
    {
        OX_ASSERT_TEXT(false, "DISPLAY", "m_pCoSkiLine != NULL", "precondition");
        return;
    }
    if (!m_pRenderer)
        return;
    // Uses the level in the skied direction, so a line whose raw level is the revert one still
    // gets a piste colour and not grey.
    const mgColor color = GetLevelColor(m_pCoSkiLine->GetDirectionLevel());
    m_pRenderer->DrawSegment(first, second, m_fWidth, m_fWidth, color, color);
}
