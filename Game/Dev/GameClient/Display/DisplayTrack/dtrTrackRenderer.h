#pragma once
// The track display's segment renderer: draws a segment between two world points
// with a width and a colour at each end, through the line texture. Headless it
// records each segment it is asked to draw, in order; disabled it draws nothing.
#include <vector>

#include "mmPnt.h"
#include "mpColor.h"

struct dtrTrackSegment
{
    P3f m_vFirst{0, 0, 0};
    P3f m_vSecond{0, 0, 0};
    f32 m_fFirstWidth = 0.0f;
    f32 m_fSecondWidth = 0.0f;
    mgColor m_FirstColor;
    mgColor m_SecondColor;
};

class dtrTrackRenderer
{
public:
    static constexpr const char* s_szLineTexture = "Data/Engine/LineGradient.tga";

    void DrawSegment(const P3f& first, const P3f& second, f32 firstWidth, f32 secondWidth, const mgColor& firstColor,
                     const mgColor& secondColor);

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // The segments drawn since the last Clear.
    const std::vector<dtrTrackSegment>& GetSegments() const { return m_vSegments; }
    void Clear() { m_vSegments.clear(); }
    // The line texture's name once a segment was drawn; empty before.
    const char* GetTextureName() const { return m_szTexture; }

private:
    bool m_bEnabled = true;
    const char* m_szTexture = "";
    std::vector<dtrTrackSegment> m_vSegments;
};
