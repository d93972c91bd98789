#pragma once
// The track display's segment renderer: collects the segments the filters ask for (two world
// points, a width and a colour at each end, a texture offset along the line) in order, and
// draws them once per frame as line quads facing up through one line renderer of the line
// renderer factory, made on first use with the "RoadTracks" effect and the line texture.
// Disabled it collects nothing.
#include <memory>
#include <vector>

#include "mmPnt.h"
#include "mpColor.h"

class dtLineBatch;
class mgRenderContext;

struct dtrTrackSegment
{
    P3f m_vFirst{0, 0, 0};
    P3f m_vSecond{0, 0, 0};
    f32 m_fFirstWidth = 0.0f;
    f32 m_fSecondWidth = 0.0f;
    mgColor m_FirstColor;
    mgColor m_SecondColor;
    f32 m_fTextureV = 0.0f;
};

class dtrTrackRenderer
{
public:
    static constexpr const char* s_szLineTexture = "Data/Engine/LineGradient.tga";
    static constexpr const char* s_szEffect = "RoadTracks";
    static constexpr const char* s_szTechnique = "tRoadTracks";

    dtrTrackRenderer();
    ~dtrTrackRenderer();
    dtrTrackRenderer(const dtrTrackRenderer&) = delete;
    dtrTrackRenderer& operator=(const dtrTrackRenderer&) = delete;

    void DrawSegment(const P3f& first, const P3f& second, f32 firstWidth, f32 secondWidth, const mgColor& firstColor,
                     const mgColor& secondColor);
    // One colour at both ends and the texture moved by textureV along the line.
    void DrawLineWithV(const P3f& first, const P3f& second, f32 width, const mgColor& color, f32 textureV);

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // The segments drawn since the last Clear.
    const std::vector<dtrTrackSegment>& GetSegments() const { return m_vSegments; }
    void Clear() { m_vSegments.clear(); }
    // The line texture's name once a segment was drawn; empty before.
    const char* GetTextureName() const { return m_szTexture; }

    // Draws the collected segments (enabled and with a line renderer factory); the number of
    // chunks drawn.
    u32 Render(mgRenderContext* context);
    // Empties the segments and the line renderer for the next frame.
    void EndFrame();
    bool HasRenderer() const;

private:
    bool m_bEnabled = true;
    const char* m_szTexture = "";
    std::vector<dtrTrackSegment> m_vSegments;
    std::unique_ptr<dtLineBatch> m_pLines;
};
