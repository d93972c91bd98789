#pragma once
// The filter that draws tracks piece by piece: its track walk hands every piece
// of a track with both ends to ComputeSegment, whose default draws it magenta.
#include "dtrTrackFilterBase.h"
#include "mpColor.h"

class dtrTrackFilterRenderer : public dtrTrackFilterBase
{
public:
    static constexpr mgColor s_DefaultColor = mgColor(255, 0, 255, 255);

    dtrTrackFilterRenderer() = default;
    ~dtrTrackFilterRenderer() override;

    // The track walk: for a track with both ends, each piece's two points (lifted
    // by the height offset) go to ComputeSegment with the track and the piece
    // index; 1 when it ran, 0 otherwise.
    s32 ApplyToTrack(strTrackBase* track) override;
    // The default entity pass: the element hook only (this filter draws by track).
    void ApplyToEntity(strTrackBase* track) override;
    // The default segment: the segment width, magenta at both ends.
    void ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second) override;

protected:
    P3f Lifted(const P3f& point) const { return P3f(point.x, point.y, point.z + m_fHeightOffset); }
};
