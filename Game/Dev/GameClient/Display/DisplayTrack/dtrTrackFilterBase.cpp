/*
 * Supplies the plain defaults of the track filters and the walk that draws a track section by
 * section. Lists of tracks are fed one at a time to ApplyToTrack or ApplyToEntity. In the renderer
 * filter, ApplyToTrack turns each section into two lifted points for ComputeSegment, the step that
 * reaches the renderer, so a derived filter can replace one step and keep the loops.
 */
#include "dtrTrackFilterBase.h"

#include "dtrTrackFilterRenderer.h"
#include "dtrTrackRenderer.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackParams.h"

dtrTrackFilterBase::~dtrTrackFilterBase() = default;

s32 dtrTrackFilterBase::s_GetTrackVehicleType(const strTrackBase* track)
{
    const strPsTrack* first = track ? track->GetFirstSectionPrototype() : nullptr;
    const strTrackParams* params = first ? first->GetParams() : nullptr;
    // A null track, a missing section or parameters, and an empty vehicle list all end in the same
    // -1.
    if (!params || params->GetVehicleParams().empty())
        return -1;
    return params->GetVehicleParams()[0].m_iVehicleType;
}

void dtrTrackFilterBase::ApplyToTracks(const oxVector<strTrackBase*>& tracks)
{
    for (strTrackBase* track : tracks)
        ApplyToTrack(track);
}

s32 dtrTrackFilterBase::ApplyToTrack(strTrackBase* track)
{
    (void)track;
    return 0;
}

void dtrTrackFilterBase::ApplyToEntity(strTrackBase* track) { (void)track; }

void dtrTrackFilterBase::ApplyToCollection(const oxVector<strTrackBase*>& tracks)
{
    for (strTrackBase* track : tracks)
        ApplyToEntity(track);
}

void dtrTrackFilterBase::ApplyToObject(stConnectorBase* object)
{
    if (!object)
        return;
    for (smtMetaTrack* track : object->GetMetaTracks())
        if (track && track->GetLaneCount() > 0)
            ApplyToCollectionTrack(object, 0, track);
}

void dtrTrackFilterBase::ApplyToCollectionTrack(stConnectorBase* object, s32 part, smtMetaTrack* track)
{
    (void)object;
    (void)part;
    (void)track;
}

void dtrTrackFilterBase::ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second)
{
    (void)track;
    (void)piece;
    (void)first;
    (void)second;
}

dtrTrackFilterRenderer::~dtrTrackFilterRenderer() = default;

s32 dtrTrackFilterRenderer::ApplyToTrack(strTrackBase* track)
{
    if (!track || !track->GetJunction(0) || !track->GetJunction(1))
        return 0;
    for (u32 piece = 0; piece < track->GetSectionCount(); ++piece)
    {
        P3f first(0, 0, 0);
        P3f second(0, 0, 0);
        track->GetSectionPoints(piece, first, second);
        // Points are lifted here, so an override of ComputeSegment must not add the offset again.
        // At the default 0.25, a height of 10 arrives as 10.25.
        ComputeSegment(track, (s32)piece, Lifted(first), Lifted(second));
    }
    // Means the walk ran: a track with both junctions but no sections also returns 1.
    return 1;
}

// Through this, ApplyToCollection reaches OnCollectionElement for each track.
void dtrTrackFilterRenderer::ApplyToEntity(strTrackBase* track) { OnCollectionElement(track); }

void dtrTrackFilterRenderer::ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second)
{
    (void)track;
    (void)piece;
    if (m_pRenderer)
        m_pRenderer->DrawSegment(first, second, m_fSegmentWidth, m_fSegmentWidth, s_DefaultColor, s_DefaultColor);
}
