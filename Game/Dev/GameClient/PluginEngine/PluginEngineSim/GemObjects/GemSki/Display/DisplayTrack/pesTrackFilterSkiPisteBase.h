#pragma once
// The track filters of ski lines: they draw the tracks that belong to a ski line
// ("PESCOSKILINE" on the track owner's entity) in the colour of its level:
// green, blue, red and black pistes, grey where the line is not skied.
#include "dtrTrackFilterRenderer.h"
#include "mpColor.h"
#include "pesESkiLevel.h"

class pesCoSkiLine;
class stCoTransportLine;

class pesTrackFilterSkiPisteBase : public dtrTrackFilterRenderer
{
public:
    pesTrackFilterSkiPisteBase();
    ~pesTrackFilterSkiPisteBase() override;

    // A traffic-base track of a ski line: the track walk with the line set, which
    // is null again afterwards. Anything else draws nothing.
    s32 ApplyToTrack(strTrackBase* track) override;
    // The default entity pass, then each ski section with its transport-line
    // record flagged as a track, from the end of the last drawn one; the line is
    // null again afterwards.
    void ApplyToEntity(strTrackBase* track) override;
    // The default segment, after reporting a call without traffic-base track or line.
    void ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second) override;

    static mgColor GetLevelColor(pesESkiLevel level);
    // The ski line of the track owner's entity, or null.
    static pesCoSkiLine* FindSkiLine(const strTrackBase* track);
    // The track owner's transport line, or null.
    static stCoTransportLine* FindTransportLine(const strTrackBase* track);

    f32 GetWidth() const { return m_fWidth; }
    void SetWidth(f32 width) { m_fWidth = width; }
    pesCoSkiLine* GetCoSkiLine() const { return m_pCoSkiLine; }

protected:
    pesCoSkiLine* m_pCoSkiLine = nullptr;
    // Width of the colour filters' segments.
    f32 m_fWidth = 10.0f;
};

// Draws each piece in the line's level in its skied direction, m_fWidth wide.
class pesTrackFilterSkiPisteColor : public pesTrackFilterSkiPisteBase
{
public:
    ~pesTrackFilterSkiPisteColor() override;
    void ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second) override;
};

// Hands the line's polyline to the shape manager in the colour of its raw level
// (alpha 80 for the light variant).
class pesTrackFilterSkiPisteSlope : public pesTrackFilterSkiPisteBase
{
public:
    static constexpr u8 s_uLightAlpha = 80;

    ~pesTrackFilterSkiPisteSlope() override;
    void ApplyToEntity(strTrackBase* track) override;

    bool IsLight() const { return m_bLight; }
    void SetLight(bool light) { m_bLight = light; }

private:
    bool m_bLight = false;
};
