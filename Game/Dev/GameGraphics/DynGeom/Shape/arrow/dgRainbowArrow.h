#pragma once
// The arrows the display draws between two places of the city. An arrow is a shape of
// segments, each drawn as a textured line quad from the arrow atlas (tail, body, head). The
// rainbow arrow is a half-ellipse standing in the vertical plane through its two points, cut
// into straight segments: it rises above the second point, peaks the arc height above their
// middle and comes down on the first point, where the head is.
#include "dgLineQuad.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxTypes.h"

class taAtlas;

// One segment as the arrow hands it to the line quads.
struct dgArrowSegment
{
    P3f m_Start;
    P3f m_End;
    mgColor m_StartColor;
    mgColor m_EndColor;
    f32 m_fWidth = 0.f;
    P3f m_Up;
    P3f m_Side;
};

class dgArrow
{
public:
    // The atlas cells of the segment kinds; cell 1 is not used.
    static constexpr s32 k_iHeadCell = 0;
    static constexpr s32 k_iBodyCell = 2;
    static constexpr s32 k_iTailCell = 3;

    dgArrow() = default;
    virtual ~dgArrow() = default;
    dgArrow(const dgArrow&) = delete;
    dgArrow& operator=(const dgArrow&) = delete;

    // Adds the quad of the segment (two crossed ones with the cross switch) to the renderer.
    virtual void AddSegment(u32 index, dgLineRenderer& renderer) = 0;
    // The segment's record, rewritten by every call; null when there is none.
    virtual const dgArrowSegment* GetSegment(u32) { return nullptr; }
    virtual u32 GetSegmentCount() const { return 0; }

    void SetAtlas(const taAtlas* atlas) { m_pAtlas = atlas; }
    const taAtlas* GetAtlas() const { return m_pAtlas; }
    // The width factor of the last segment.
    void SetHeadScale(f32 scale) { m_fHeadScale = scale; }
    f32 GetHeadScale() const { return m_fHeadScale; }
    // With it on, each segment is drawn a second time turned a quarter turn about the line.
    void SetCross(bool on) { m_uFlags = (u8)(on ? (m_uFlags | 1u) : (m_uFlags & ~1u)); }
    bool IsCross() const { return (m_uFlags & 1u) != 0; }

protected:
    const taAtlas* m_pAtlas = nullptr;
    f32 m_fHeadScale = 1.f;
    u8 m_uFlags = 0;
};

class dgRainbowArrow : public dgArrow
{
public:
    void AddSegment(u32 index, dgLineRenderer& renderer) override;
    // Segment i runs from the arc point at pi i / n to the one at pi (i + 1) / n; its up axis is
    // side x direction, its side axis direction x (0, 0, 1). An index not below the count is
    // the "_Index < m_SegmentCount" assertion and null.
    const dgArrowSegment* GetSegment(u32 index) override;
    u32 GetSegmentCount() const override { return m_uSegmentCount; }

    // The arc point at angle t in [0, pi]: middle + cos(t) (second - first) / 2 across, the
    // middle's height + sin(t) times the arc height up.
    P3f GetArcPoint(f32 angle) const;

    void SetSegmentCount(u32 count) { m_uSegmentCount = count; }
    void SetPoints(const P3f& first, const P3f& second)
    {
        m_FirstPoint = first;
        m_SecondPoint = second;
    }
    const P3f& GetFirstPoint() const { return m_FirstPoint; }
    const P3f& GetSecondPoint() const { return m_SecondPoint; }
    void SetArcHeight(f32 height) { m_fArcHeight = height; }
    f32 GetArcHeight() const { return m_fArcHeight; }
    void SetColor(const mgColor& color) { m_Color = color; }
    const mgColor& GetColor() const { return m_Color; }
    void SetWidth(f32 width) { m_fWidth = width; }
    f32 GetWidth() const { return m_fWidth; }
    // What the fading of the display reads and writes: the life left (0 when made) and the
    // group number its creator gives (-1 when made).
    void SetRemainingLife(f32 life) { m_fRemainingLife = life; }
    f32 GetRemainingLife() const { return m_fRemainingLife; }
    void SetTag(s32 tag) { m_iTag = tag; }
    s32 GetTag() const { return m_iTag; }

private:
    dgArrowSegment m_Segment;
    u32 m_uSegmentCount = 1;
    P3f m_FirstPoint = P3f(0.f, 0.f, 0.f);
    P3f m_SecondPoint = P3f(0.f, 0.f, 0.f);
    f32 m_fArcHeight = 0.f;
    mgColor m_Color = mgColor(255, 255, 255, 255);
    f32 m_fWidth = 10.f;
    f32 m_fRemainingLife = 0.f;
    s32 m_iTag = -1;
};
