/*
 * Builds text and icon balloons in two ways. The Add functions serve one frame: they load the
 * atlas on first use, measure and queue any text, and describe the frame in a dgBalloonFrame,
 * which AddFrame turns into a record of twelve quads in the renderer; Render draws the records and
 * Clear empties them. The Create functions for nodes and effects instead hang a text balloon node
 * under a scene node, with a lifetime when an effect holds it. Frame corners are kept in units of
 * the outer size, from -1 to 1 around the frame's centre.
 */
#include "dgBalloonManager.h"

#include <cmath>
#include <string>

#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "fxDetachEffect.h"
#include "fxEffectManager.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "taAtlas.h"

dgBalloonManager* dgBalloonManager::ms_pInstance = nullptr;

// Indexed by icon slot; the value is the atlas cell. Slots may share a cell, as 20 and 21 do with
// cell 56, and -1 leaves slot 1 without a picture.
const s32 dgBalloonManager::k_aiIconCells[k_uIconCount] = {
    36, -1, 37, 38, 40, 39, 43, 42, 41, 44, 46, 45, 47, 48, 49, 50, 51, 52, 54, 55, 56, 56, 57, 64, 65, 66, 67, 68,
    69, 70, 71, 72, 73, 74, 90, 91, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 60, 61, 62, 63, 53, 58,
};

namespace
{
// The points of the frame's cells, top-left, top-right, bottom-left, bottom-right, in the 4 x 4
// grid (index = row x 4 + column, rows from the top).
constexpr u8 k_aaCellPoints[9][4] = {{0, 1, 4, 5},   {2, 3, 6, 7},    {10, 11, 14, 15}, {8, 9, 12, 13}, {1, 2, 5, 6},
                                     {6, 7, 10, 11}, {9, 10, 13, 14}, {4, 5, 8, 9},     {5, 6, 9, 10}};

// How a frame rectangle is read from its cell.
enum EOrient
{
    E_AS_IS,
    E_MIRROR_LR,
    E_MIRROR_TB,
    E_HALF_TURN,
};
// Where a frame rectangle comes from. Each style owns three atlas rows, so row 1 of style 2 is
// atlas row 3 x 2 + 1 = 7.
struct FrameCell
{
    u32 m_uRow; // added to 3 x style
    u32 m_uColumn;
    EOrient m_eOrient;
};
// Entry k serves quad k of the balloon, 9 being the tail. Ten rectangles come from six cells: the
// top corners share one, the bottom corners another, and the top, right and bottom edges a third,
// each turned to fit.
constexpr FrameCell k_aFrameCells[10] = {
    {0, 0, E_AS_IS},     {0, 0, E_MIRROR_LR}, {0, 2, E_HALF_TURN}, {0, 2, E_MIRROR_TB}, {1, 0, E_HALF_TURN},
    {1, 0, E_MIRROR_TB}, {1, 0, E_AS_IS},     {2, 0, E_AS_IS},     {0, 1, E_AS_IS},     {0, 3, E_AS_IS},
};

dgTexRect Oriented(const taTextureRect& r, EOrient orient)
{
    switch (orient)
    {
    case E_MIRROR_LR:
        return dgTexRect{r.m_fRight, r.m_fTop, r.m_fLeft, r.m_fBottom};
    case E_MIRROR_TB:
        return dgTexRect{r.m_fLeft, r.m_fBottom, r.m_fRight, r.m_fTop};
    case E_HALF_TURN:
        return dgTexRect{r.m_fRight, r.m_fBottom, r.m_fLeft, r.m_fTop};
    default:
        return dgTexRect{r.m_fLeft, r.m_fTop, r.m_fRight, r.m_fBottom};
    }
}

// Each pair moved inwards by d (whichever way the rectangle runs).
void Shrink(f32& a, f32& b, f32 d)
{
    // A mirrored pair runs downwards and needs the opposite signs, or it would grow: 0.5 and 0.25
    // with d 0.01 become 0.49 and 0.26.
    if (a <= b)
    {
        a += d;
        b -= d;
    }
    else
    {
        a -= d;
        b += d;
    }
}

// Widens byte by byte, so each byte becomes a character of its own. The cast through u8 keeps
// bytes from 0x80 up positive; where char is signed, 0xE9 would otherwise become 0xFFE9.
oxUniString Wide(const oxString& text)
{
    oxUniString wide;
    for (const char* c = text.c_str(); *c; ++c)
        wide.AppendChar((char16_t)(u8)*c);
    return wide;
}

void SetVertex(dgBalloonQuad& quad, s32 corner, const P3f& anchor, const mgColor& colour, const P2f& uv,
               const P2f& offset, const P2f& outer)
{
    dgBalloonVertex vertex;
    vertex.m_Position = anchor;
    vertex.m_Color = colour;
    vertex.m_TexCoord0 = uv;
    vertex.m_TexCoord1 = offset;
    vertex.m_TexCoord2 = outer;
    quad.SetCorner(corner, vertex);
}

// Corner k's texture coordinate (vertex 0, 1, 2 and 5 hold the four corners).
P2f& UvOf(dgBalloonQuad& quad, s32 corner)
{
    static constexpr s32 k_aVertex[4] = {0, 1, 2, 5};
    return quad.m_aVertices[k_aVertex[corner]].m_TexCoord0;
}
// The copies of corners 0 and 2 follow their first vertex.
void SyncCopies(dgBalloonQuad& quad)
{
    // UvOf reaches just the first vertex of a corner. Without this copy the second triangle would
    // keep the old texture coordinates and the picture would break along the quad's diagonal.
    quad.m_aVertices[3] = quad.m_aVertices[0];
    quad.m_aVertices[4] = quad.m_aVertices[2];
}
} // namespace

dgBalloonManager* dgBalloonManager::Create() { return OX_NEW(2) dgBalloonManager(); }

void dgBalloonManager::Destroy()
{
    if (dgBalloonManager* instance = ms_pInstance)
        OX_DELETE(instance);
}

dgBalloonManager::dgBalloonManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s",
                   "dgBalloonManager is a singleton");
    ms_pInstance = this;
    m_pRenderDesc = ggBalloonRenderDescPtr(OX_NEW(2) ggBalloonRenderDesc());
}

dgBalloonManager::~dgBalloonManager()
{
    OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
    OX_DELETE(m_pAtlas);
    m_pAtlas = nullptr;
    m_pTexture.reset();
    m_pShader.reset();
    m_pRenderDesc = nullptr;
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void dgBalloonManager::Init()
{
    m_pRenderDesc->m_aColours[0] = mgColor(255, 255, 255, 255);
    const f32 view[5] = {0.f, 0.f, 0.f, 600.f, 300.f};
    for (u32 i = 0; i < 5; ++i)
        m_afView[i] = view[i];
}

// Can be called again with another atlas: shader and renderer are made only when missing, while
// the atlas is loaded and its rectangles read each time. The result speaks for the atlas alone,
// not for the shader or the texture.
bool dgBalloonManager::CreateResources(const char* atlasPath)
{
    m_bResourcesTried = true;
    if (!m_pShader)
    {
        m_pShader.reset(OX_NEW(2) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        // Without an engine to compile it the shader stays empty: the records are kept, nothing
        // draws.
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance();
            engine && engine->GetDeviceContext() && engine->GetEffectFactory())
        {
            m_pShader->Create(oxString("Balloon"), oxString(), false);
            if (engine->GetTextureCtrl())
                m_pTexture = engine->GetTextureCtrl()->LoadTexture(oxString(k_szTexturePath), 1);
        }
    }
    if (!m_pRenderer)
    {
        m_pRenderer = OX_NEW(2) dgBalloonRenderer();
        m_pRenderer->SetChunkCapacity(k_iChunkCapacity);
        m_pRenderer->SetShader(m_pShader);
        m_pRenderer->SetTechniqueName("tBalloon");
    }
    if (!m_pAtlas)
        m_pAtlas = OX_NEW(2) taAtlas();
    const bool loaded = m_pAtlas->Load(atlasPath);
    ReadRects(atlasPath);
    return loaded;
}

void dgBalloonManager::ReadRects(const char* atlasPath)
{
    const u32 width = m_pAtlas->GetTextureWidth(), height = m_pAtlas->GetTextureHeight();
    const u32 columns = m_pAtlas->GetColumns();
    // With a texture 1024 wide and 8 columns a cell is 128 wide and n is 8, so row 4, column 2 is
    // cell 34. Without width or columns n is 0 and no cell is found.
    const u32 cellWidth = columns ? width / columns : 0;
    const u32 n = cellWidth ? width / cellWidth : 0;
    bool told = false;
    auto cell = [&](u32 row, u32 column, taTextureRect& out) {
        const s32 index = (s32)(row * n + column);
        if (n && m_pAtlas->IsValidIndex(index))
        {
            out = m_pAtlas->GetTextureRect(index);
            return true;
        }
        if (!told)
            OX_ERROR("GAMEGRAPHICS", "[dgBalloonManager] %s holds no cell %d (%u cells): balloons leave it out",
                     atlasPath, index, m_pAtlas->GetTextureRectCount());
        told = true;
        out = taTextureRect();
        return false;
    };
    // Two texels in texture coordinates, taken off each side to keep filtering away from the
    // neighbouring cells; a width of 1024 gives about 0.00195.
    const f32 dx = width ? 2.f / (f32)width : 0.f, dy = height ? 2.f / (f32)height : 0.f;
    auto shrink = [&](dgTexRect& r) {
        Shrink(r.m_fLeft, r.m_fRight, dx);
        Shrink(r.m_fTop, r.m_fBottom, dy);
    };
    for (u32 slot = 0; slot < k_uIconCount; ++slot)
    {
        m_aIcons[slot] = dgTexRect();
        const s32 index = k_aiIconCells[slot];
        taTextureRect r;
        if (index >= 0 && cell(n ? (u32)index / n : 0u, n ? (u32)index % n : (u32)index, r))
        {
            m_aIcons[slot] = Oriented(r, E_AS_IS);
            shrink(m_aIcons[slot]);
        }
    }
    for (u32 style = 0; style < k_uStyleCount; ++style)
        for (u32 rect = 0; rect < k_uFrameRects; ++rect)
        {
            dgTexRect& out = m_aaStyles[style][rect];
            out = dgTexRect();
            if (rect >= 10)
                continue;
            const FrameCell& source = k_aFrameCells[rect];
            taTextureRect r;
            if (cell(3 * style + source.m_uRow, source.m_uColumn, r))
            {
                out = Oriented(r, source.m_eOrient);
                shrink(out);
            }
        }
}

void dgBalloonManager::EnsureResources()
{
    // The flag makes this a single attempt, so a failed load is not repeated with each balloon.
    if (!m_pShader && !m_bResourcesTried)
        CreateResources();
}

P2f dgBalloonManager::TextSize(const oxString& text, u32 channel) const
{
    u32 width = 0, height = 0;
    if (const gtTextManager* texts = gtTextManager::s_GetInstance())
        texts->GetTextSize(Wide(text), channel, width, height);
    return P2f((f32)width, (f32)height);
}

void dgBalloonManager::AddText(u32 channel, const P3f& anchor, const oxString& text, u8 textStyle,
                               const mgColor& colour, const mgColor& shadowColour, const P2f& offset) const
{
    // A clear colour hides the text (and its shadow).
    if (!m_bText || colour.a == 0)
        return;
    gtTextManager* texts = gtTextManager::s_GetInstance();
    gtTextEntryList* queue = texts ? texts->GetQueue(channel) : nullptr;
    if (!queue)
        return;
    gtTextEntry& entry = queue->Add(anchor, colour, Wide(text));
    entry.m_uFlags = (u8)(textStyle | gtTextEntry::E_WORLD);
    entry.m_Offset = offset;
    entry.m_ShadowColour = shadowColour;
}

// True only when a record was written. The tests come before Draw, so a refused frame takes no
// record from the renderer. A size that is not a number fails the test for being above 0 as well.
bool dgBalloonManager::AddFrame(const dgBalloonFrame& frame)
{
    if (!m_bFrame || frame.m_Colour.a == 0 || !m_pRenderer)
        return false;
    // A frame without extent has no units to place its corners in.
    if (!(frame.m_OuterSize.x > 0.f) || !(frame.m_OuterSize.y > 0.f))
        return false;
    dgBalloonGeometry* record = m_pRenderer->Draw();
    if (!record)
        return false;
    BuildFrame(*record, frame);
    return true;
}

// Writes all twelve quads of the record. It divides by the outer size, so both sides must be above
// 0, which AddFrame has tested.
void dgBalloonManager::BuildFrame(dgBalloonGeometry& out, const dgBalloonFrame& frame) const
{
    const P2f& K = frame.m_CornerSize;
    const P2f& S = frame.m_OuterSize;
    // The frame is 2 units wide for S.x, so a corner of K.x / S.x units covers half of K.x. With
    // K.x 32 and S.x 128, fx is 0.25, the columns lie at -1, -0.75, 0.75 and 1, and the middle
    // spans 1.5 units, or S.x - K.x = 96.
    const f32 fx = K.x / S.x, fy = K.y / S.y;
    const f32 xs[4] = {-1.f, fx - 1.f, 1.f - fx, 1.f};
    const f32 ys[4] = {1.f, 1.f - fy, fy - 1.f, -1.f};
    const f32 ox = frame.m_bHasOffset ? frame.m_Offset.x / S.x : 0.f;
    // Without an offset the centre is raised by 1 + fy, which puts the tip of the tail, at oy - 1
    // - fy, level with the anchor.
    const f32 oy = frame.m_bHasOffset ? frame.m_Offset.y / S.y : 1.f + fy;
    auto point = [&](u32 index) { return P2f(xs[index % 4] + ox, ys[index / 4] + oy); };
    const u32 style = frame.m_uStyle < k_uStyleCount ? frame.m_uStyle : 0;
    const dgTexRect* rects = m_aaStyles[style];
    const mgColor white(255, 255, 255, 255);

    for (u32 k = 0; k < 9; ++k)
    {
        dgBalloonQuad& quad = out.GetQuad(k);
        const u8* p = k_aaCellPoints[k];
        // Quad corners: top-left, bottom-left, bottom-right, top-right.
        const P2f corners[4] = {point(p[0]), point(p[2]), point(p[3]), point(p[1])};
        // The side edges take the next corner of the rectangle, a quarter turn that lets u run
        // down the edge instead of across.
        const bool side = k == 5 || k == 7;
        for (s32 c = 0; c < 4; ++c)
            SetVertex(quad, c, frame.m_Anchor, frame.m_Colour, dgGetRectCorner(rects[k], side ? (c + 1) % 4 : c),
                      corners[c], S);
    }

    // Edge repetition.
    P2f step = frame.m_bIcon ? K : P2f(32.f, 32.f);
    if (frame.m_bIcon && (K.x == 0.f || K.y == 0.f))
        step = P2f(1.f, 1.f);
    // Rounded up to whole repeats: S.x 300 with K.x 32 and a step of 32 gives 268 / 32 = 8.375, so
    // 9.
    const f32 nh = std::ceil((S.x - K.x) / step.x), nv = std::ceil((S.y - K.y) / step.y);
    auto scaleU = [](dgBalloonQuad& quad, s32 corner, f32 n) { UvOf(quad, corner).x *= n; };
    auto scaleSide = [&](dgBalloonQuad& quad, s32 corner) {
        P2f& uv = UvOf(quad, corner);
        if (frame.m_bIcon)
            uv.x *= nv;
        else
            uv.y *= nv;
    };
    // The top cell is half-turned, so the right edge of its picture lies at corners 0 and 1; the
    // bottom cell has it at 2 and 3. Only that end is multiplied.
    dgBalloonQuad& top = out.GetQuad(4);
    scaleU(top, 0, nh);
    scaleU(top, 1, nh);
    dgBalloonQuad& bottom = out.GetQuad(6);
    scaleU(bottom, 2, nh);
    scaleU(bottom, 3, nh);
    dgBalloonQuad& right = out.GetQuad(5);
    scaleSide(right, 0);
    scaleSide(right, 3);
    dgBalloonQuad& left = out.GetQuad(7);
    scaleSide(left, 1);
    scaleSide(left, 2);
    for (u32 k : {4u, 5u, 6u, 7u})
        SyncCopies(out.GetQuad(k));

    // The tail.
    const f32 x0 = ox - fx * 0.5f, x1 = ox + fx * 0.5f;
    // The tail starts a little inside the frame, so no gap shows between them. With neither icon
    // nor tail it ends at the frame's bottom edge, oy - 1, and stays within the frame.
    const f32 tailTop = frame.m_bIcon ? oy - 1.f + 1.f / S.y : oy - 0.9f;
    const f32 tailBottom = (frame.m_bIcon || frame.m_bTail) ? oy - 1.f - fy : oy - 1.f;
    const P2f tail[4] = {P2f(x0, tailTop), P2f(x0, tailBottom), P2f(x1, tailBottom), P2f(x1, tailTop)};
    for (s32 c = 0; c < 4; ++c)
        SetVertex(out.GetQuad(9), c, frame.m_Anchor, frame.m_Colour, dgGetRectCorner(rects[9], c), tail[c], S);

    // The icons, or nothing visible.
    if (!frame.m_bIcon)
    {
        // Both quads are still written, all corners in one point, so no vertex of the record is
        // left unset.
        for (u32 k : {10u, 11u})
            for (s32 c = 0; c < 4; ++c)
                SetVertex(out.GetQuad(k), c, frame.m_Anchor, white, P2f(0.f, 0.f), P2f(0.f, 0.f), S);
        return;
    }
    const P2f& Q = frame.m_IconArea;
    // The first icon keeps 5 / S.x units from the right side and is centred in height. With Q and
    // S both 64 it is 1.84375 units wide and runs from -0.921875 to 0.921875.
    const f32 a = 2.f * (Q.x - 5.f) / S.x, b = 2.f * (Q.y - 5.f) / S.y;
    const f32 right1 = 1.f - 5.f / S.x;
    const P2f first[4] = {P2f(right1, b * 0.5f), P2f(right1, -b * 0.5f), P2f(right1 - a, -b * 0.5f),
                          P2f(right1 - a, b * 0.5f)};
    // The second icon comes out square: with S (128, 64), r is 0.5, so it is 1 unit wide and 2
    // high, which is 64 both ways. It is centred near the right side and reaches above the frame's
    // top.
    const f32 r = S.y / S.x, centre2 = 1.f - 10.f / S.x;
    const P2f second[4] = {P2f(centre2 + r, 2.f - 10.f / S.y), P2f(centre2 + r, -10.f / S.y),
                           P2f(centre2 - r, -10.f / S.y), P2f(centre2 - r, 2.f - 10.f / S.y)};
    // An empty icon (slot 1, or a cell the atlas lacks) collapses to a point: nothing is drawn.
    auto empty = [](const dgTexRect& rect) { return rect.m_fLeft == rect.m_fRight && rect.m_fTop == rect.m_fBottom; };
    const bool emptyFirst = empty(frame.m_aIcons[0]), emptySecond = empty(frame.m_aIcons[1]);
    for (s32 c = 0; c < 4; ++c)
    {
        const P2f p1 = emptyFirst ? first[0] : first[c];
        const P2f p2 = emptySecond ? second[0] : second[c];
        SetVertex(out.GetQuad(10), c, frame.m_Anchor, white, dgGetRectCorner(frame.m_aIcons[0], c),
                  P2f(p1.x + ox, p1.y + oy), S);
        SetVertex(out.GetQuad(11), c, frame.m_Anchor, white, dgGetRectCorner(frame.m_aIcons[1], c),
                  P2f(p2.x + ox, p2.y + oy), S);
    }
}

void dgBalloonManager::AddTextBalloon(const P3f& anchor, const P2f& cornerSize, const P2f& offset, f32 textBaseOffset,
                                      const oxString& text, u8 textStyle, const mgColor& colour, bool tail)
{
    AddTextBalloon(anchor, cornerSize, offset, textBaseOffset, text, textStyle, colour, colour, tail);
}

void dgBalloonManager::AddTextBalloon(const P3f& anchor, const P2f& cornerSize, const P2f& offset, f32 textBaseOffset,
                                      const oxString& text, u8 textStyle, const mgColor& textColour,
                                      const mgColor& backgroundColour, bool tail)
{
    EnsureResources();
    const P2f size = TextSize(text, 0);
    // The outer height, which turns the frame's offset into frame units for the text: 40 over 16 +
    // 24 moves it by 1. It is zero when neither corner nor text has a height.
    const f32 over = cornerSize.y + size.y;
    AddText(0, anchor, text, textStyle, textColour, mgColor(0, 0, 0, 255),
            P2f(offset.x, textBaseOffset + (over != 0.f ? offset.y / over : 0.f)));
    dgBalloonFrame frame;
    frame.m_Anchor = anchor;
    frame.m_CornerSize = cornerSize;
    frame.m_OuterSize = P2f(cornerSize.x + size.x, cornerSize.y + size.y);
    frame.m_Colour = backgroundColour;
    frame.m_bHasOffset = true;
    frame.m_Offset = offset;
    frame.m_bTail = tail;
    AddFrame(frame);
}

void dgBalloonManager::AddSimpleBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& colour,
                                        const mgColor& shadowColour)
{
    AddSimpleFrame(anchor, text, textStyle, colour, shadowColour, colour);
}

void dgBalloonManager::AddTwoColourBalloon(const P3f& anchor, const oxString& text, u8 textStyle,
                                           const mgColor& textColour, const mgColor& frameColour)
{
    AddSimpleFrame(anchor, text, textStyle, textColour, mgColor(0, 0, 0, 255), frameColour);
}

void dgBalloonManager::AddSimpleFrame(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& textColour,
                                      const mgColor& shadowColour, const mgColor& frameColour)
{
    EnsureResources();
    const P2f size = TextSize(text, 0);
    AddText(0, anchor, text, textStyle, textColour, shadowColour, P2f(0.f, -3.f));
    dgBalloonFrame frame;
    frame.m_Anchor = anchor;
    frame.m_CornerSize = m_PieceSize;
    frame.m_OuterSize = P2f(size.x + m_PieceSize.x, size.y + m_PieceSize.y);
    frame.m_Colour = frameColour;
    frame.m_bHasOffset = true;
    frame.m_Offset = P2f(0.f, 1.5f * m_PieceSize.y);
    frame.m_bTail = true;
    AddFrame(frame);
}

void dgBalloonManager::AddIconBalloon(const P3f& anchor, const mgColor& colour, const P2f& offset, u32 style, u32 icon,
                                      u32 secondIcon, f32 horizontalScale, f32 verticalScale)
{
    EnsureResources();
    // Corner, outer and icon sizes are all equal here, so fx and fy are 1, the inner columns and
    // rows meet in the middle and only the four corner cells, the tail and the icons can have any
    // area.
    const P2f size(m_PieceSize.x * horizontalScale, m_PieceSize.y * verticalScale);
    dgBalloonFrame frame;
    frame.m_Anchor = anchor;
    frame.m_CornerSize = size;
    frame.m_OuterSize = size;
    frame.m_IconArea = size;
    frame.m_uStyle = style;
    frame.m_Colour = colour;
    frame.m_bHasOffset = true;
    frame.m_Offset = P2f(offset.x, offset.y + m_PieceSize.y);
    frame.m_bIcon = true;
    frame.m_aIcons[0] = GetIcon(icon);
    frame.m_aIcons[1] = GetIcon(secondIcon);
    AddFrame(frame);
}

void dgBalloonManager::AddTextIconBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& colour,
                                          const P2f& size, u32 style, u32 icon, u32 secondIcon, f32 horizontalScale,
                                          f32 verticalScale)
{
    AddTextIconBalloon(anchor, text, textStyle, colour, colour, size, style, icon, secondIcon, horizontalScale,
                       verticalScale);
}

void dgBalloonManager::AddTextIconBalloon(const P3f& anchor, const oxString& text, u8 textStyle,
                                          const mgColor& textColour, const mgColor& colour, const P2f& size, u32 style,
                                          u32 icon, u32 secondIcon, f32 horizontalScale, f32 verticalScale)
{
    EnsureResources();
    // Measured on channel 1, where the text is queued. With an offset of (40, 60) and a text 20
    // high it goes to (20, -20).
    const P2f textSize = TextSize(text, 1);
    // The frame's centre stands half the offset up and across from the anchor (the shader halves
    // frame offsets); a text centred across, not raised (its glyphs stand above the point), is
    // moved there, screen y pointing down.
    AddText(1, anchor, text, textStyle, textColour, mgColor(0, 0, 0, 255),
            P2f(size.x * 0.5f, textSize.y * 0.5f - size.y * 0.5f));
    dgBalloonFrame frame;
    frame.m_Anchor = anchor;
    frame.m_CornerSize = P2f(horizontalScale * m_PieceSize.x, verticalScale * m_PieceSize.y);
    // At scale 1, with a margin of 4, pieces of 32 and a text of 100 by 20, the outer size is
    // (140, 52) and the icon area (36, 36). The icon area reads m_CornerSize, which therefore has
    // to be set first.
    frame.m_OuterSize = P2f(horizontalScale * (textSize.x + 2.f * m_fTextMargin + m_PieceSize.x),
                            verticalScale * (textSize.y + m_PieceSize.y));
    frame.m_IconArea = P2f(horizontalScale * (m_fTextMargin + frame.m_CornerSize.x),
                           verticalScale * (m_fTextMargin + frame.m_CornerSize.y));
    frame.m_uStyle = style;
    frame.m_Colour = colour;
    frame.m_bHasOffset = true;
    frame.m_Offset = size;
    frame.m_bIcon = true;
    frame.m_aIcons[0] = GetIcon(icon);
    frame.m_aIcons[1] = GetIcon(secondIcon);
    AddFrame(frame);
}

u32 dgBalloonManager::Render(const mgRenderContext* context)
{
    if (!m_pRenderer)
        return 0;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Set again on each call, since the view and its size can change between frames. Without a
    // compiled effect the parameters are left out and the renderer is still called.
    if (WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr; effect && engine)
    {
        const mgViewport& viewport = engine->GetViewport();
        effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
        effect->SetVector("ScreenSize", P2f(viewport.m_fWidth, viewport.m_fHeight));
        if (m_pTexture)
            effect->SetTexture("BalloonTex", m_pTexture);
    }
    return m_pRenderer->Render(context);
}

void dgBalloonManager::Clear()
{
    if (m_pRenderer)
        m_pRenderer->Reset();
}

// Hangs a new balloon node, with the attachment as its child, under the parent; without a parent
// the caller gets it loose. Nodes start with the manager's shared render description.
ggTextBalloonPtr dgBalloonManager::CreateBalloonNode(const sgNodePtr& parent, const oxString& text,
                                                     const sgNodePtr& attachment)
{
    ggTextBalloonPtr node(OX_NEW(2) ggTextBalloon(ggBlendFactorsPtr(m_pRenderDesc.Get())));
    if (attachment)
        node->AddChild(attachment);
    // Stacking lifts the balloon by the height of a graphic parent, box height times the parent's
    // z scale: 2 at a scale of 1.5 gives 3. An empty box gives 0.
    if (m_bStacking && parent && parent->GetClassID() == sgEObjectClassID_GRAPHIC)
    {
        sgGraphic& graphic = static_cast<sgGraphic&>(*parent);
        const mmAABB& box = graphic.GetBoundingBox();
        const f32 height = box.IsEmpty() ? 0.f : box.p1.z - box.p0.z;
        const mmTransform& local = node->GetLocalTransform();
        node->SetLocalTransform(P3f(0.f, 0.f, height * parent->GetLocalTransform().m_Scale.z), local.m_Rotation,
                                local.m_Scale);
        node->Invalidate();
    }
    node->SetText(text);
    if (parent)
        parent->AddChild(sgNodePtr(node.Get()));
    return node;
}

fxEffectPtr dgBalloonManager::CreateBalloonEffect(const sgNodePtr& parent, const oxString& text,
                                                  const sgNodePtr& attachment, f32 duration)
{
    ggTextBalloonPtr node = CreateBalloonNode(parent, text, attachment);
    fxEffectManager* effects = fxEffectManager::GetInstance();
    if (!effects)
        return fxEffectPtr();
    oxRefPtr<fxDetachEffect> effect(OX_NEW(2) fxDetachEffect(sgNodePtr(node.Get())));
    effect->SetLifetime(duration);
    fxEffectPtr handle(effect.Get());
    effects->Add(handle);
    return handle;
}

fxEffectPtr dgBalloonManager::CreateTextBalloon(const sgNodePtr& node, const oxUniString& text, f32 duration,
                                                const dgBalloonDesc& desc)
{
    // Tested before anything is made, so a refused call leaves the scene node as it was.
    fxEffectManager* effects = fxEffectManager::GetInstance();
    if (!node || !effects)
        return fxEffectPtr();
    // A description for this balloon alone; writing the colours into m_pRenderDesc would reach the
    // other nodes that share it.
    oxRefPtr<ggBalloonRenderDesc> style(OX_NEW(2) ggBalloonRenderDesc());
    style->m_aColours[0] = desc.m_TextColour;
    style->m_aColours[1] = desc.m_BalloonColour;
    const std::string utf8 = oxStringUtil::WideToUtf8(text);
    ggTextBalloonPtr balloon = CreateBalloonNode(node, oxString(utf8.c_str()), sgNodePtr());
    balloon->SetFadeState(ggBlendFactorsPtr(style.Get()));
    oxRefPtr<fxDetachEffect> effect(OX_NEW(2) fxDetachEffect(sgNodePtr(balloon.Get())));
    effect->SetLifetime(duration);
    fxEffectPtr handle(effect.Get());
    effects->Add(handle);
    return handle;
}
