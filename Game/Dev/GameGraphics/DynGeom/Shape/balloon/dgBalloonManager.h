#pragma once
// The balloon manager: speech bubbles over world points. The text goes to the text manager's
// renderers; the frame is one record of twelve balloon quads (nine frame cells, the tail, two
// icons) cut from the balloon atlas and drawn through one chunk renderer with the "Balloon"
// effect. It also keeps 55 icon slots of the same atlas and makes balloon scene nodes, bare or
// removed after a time by a detach effect.
#include <boost/shared_ptr.hpp>

#include "dgBalloon.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "fxEffect.h"
#include "ggTextBalloon.h"
#include "oxRefCounted.h"
#include "oxString.h"

class mgRenderContext;
class taAtlas;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Texture;
}

typedef dgTRenderChunk<dgTStaticBatch<dgBalloonGeometry>, dgDynamicVertexBufferBatchRenderer> dgBalloonChunk;
typedef dgTStaticBatchChunkRenderer<dgBalloonChunk> dgBalloonRenderer;

// What the frame geometry is built from: corner and outer sizes in pixels, the style, colour and
// anchor; a frame offset in pixels when one is given (otherwise the tail's tip is on the anchor);
// the text variant's tail switch, or the icon variant's two icon rectangles and icon area.
struct dgBalloonFrame
{
    P3f m_Anchor{0.f, 0.f, 0.f};
    P2f m_CornerSize{32.f, 32.f};
    P2f m_OuterSize{32.f, 32.f};
    u32 m_uStyle = 0;
    mgColor m_Colour{255, 255, 255, 255};
    bool m_bHasOffset = false;
    P2f m_Offset{0.f, 0.f};
    bool m_bIcon = false;
    bool m_bTail = true;
    dgTexRect m_aIcons[2];
    P2f m_IconArea{0.f, 0.f};
};

// The two colours a text balloon opens with: its letters and its frame.
class dgBalloonDesc : public oxRefCounted
{
public:
    mgColor m_TextColour{255, 255, 255, 255};
    mgColor m_BalloonColour{255, 255, 255, 128};
};
typedef oxRefPtr<dgBalloonDesc> dgBalloonDescPtr;

class dgBalloonManager
{
public:
    static constexpr u32 k_uIconCount = 55;
    static constexpr u32 k_uStyleCount = 3;
    static constexpr u32 k_uFrameRects = 12;
    static constexpr s32 k_iChunkCapacity = 100;
    static constexpr const char* k_szAtlasPath = "Data/Engine/Balloon/balloon_atlas.xml";
    static constexpr const char* k_szTexturePath = "Data/Engine/Balloon/balloon_atlas.tga";
    // The atlas cell of every icon slot; -1 is the empty slot.
    static const s32 k_aiIconCells[k_uIconCount];

    // A second manager is the "ms_pInstance == NULL" assertion and becomes the instance.
    static dgBalloonManager* Create();
    static void Destroy();
    static dgBalloonManager* s_GetInstance() { return ms_pInstance; }

    dgBalloonManager();
    virtual ~dgBalloonManager();
    dgBalloonManager(const dgBalloonManager&) = delete;
    dgBalloonManager& operator=(const dgBalloonManager&) = delete;

    // The descriptor's first colour white and the five view values.
    void Init();
    // The "Balloon" shader (compiled when an engine runs), the renderer (100 records a chunk,
    // technique "tBalloon"), the atlas (from its file) and its rectangles. A cell the atlas does not hold leaves
    // its rectangle empty (nothing drawn) with one Error at this time. True when the atlas read.
    bool CreateResources(const char* atlasPath = k_szAtlasPath);

    // The text at the anchor, offset x across and text base offset + offset y / (corner height +
    // text height) up; the frame of style 0 with the corner size, outer size corner size plus the
    // text size (the first font), the tail as asked. Text style: the text entry's layout flags.
    void AddTextBalloon(const P3f& anchor, const P2f& cornerSize, const P2f& offset, f32 textBaseOffset,
                        const oxString& text, u8 textStyle, const mgColor& colour, bool tail);
    // The same with the text in its own colour and the frame in the background colour (no frame
    // for a clear background).
    void AddTextBalloon(const P3f& anchor, const P2f& cornerSize, const P2f& offset, f32 textBaseOffset,
                        const oxString& text, u8 textStyle, const mgColor& textColour, const mgColor& backgroundColour,
                        bool tail);
    // The node's balloon: the text at (0, -3) with the shadow colour; the frame of style 0 with
    // the piece size as corners, the text size plus the piece size outside, the tail, raised by
    // 1.5 piece heights.
    void AddSimpleBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& colour,
                          const mgColor& shadowColour = mgColor(0, 0, 0, 255));
    // The same balloon in two colours: the text in textColour (its shadow black), the frame in
    // frameColour. A text balloon node draws itself so, with its style's two colours.
    void AddTwoColourBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& textColour,
                             const mgColor& frameColour);
    // A frame of the style the size of the scaled piece around the two icons, raised by the piece
    // height.
    void AddIconBalloon(const P3f& anchor, const mgColor& colour, const P2f& offset, u32 style, u32 icon,
                        u32 secondIcon, f32 horizontalScale, f32 verticalScale);
    // The text (the second font) and a frame of the style holding the icons, widened by the text
    // margin; the size is the frame's offset. A text style that centres the text across and does
    // not raise it puts it at the frame's centre.
    void AddTextIconBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& colour,
                            const P2f& size, u32 style, u32 icon, u32 secondIcon, f32 horizontalScale,
                            f32 verticalScale);
    // The same with the text in its own colour and the frame and icons in the balloon colour
    // (no frame for a clear balloon colour).
    void AddTextIconBalloon(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& textColour,
                            const mgColor& balloonColour, const P2f& size, u32 style, u32 icon, u32 secondIcon,
                            f32 horizontalScale, f32 verticalScale);
    // What a text-and-icons balloon adds to its text's size: the text margins on both sides and
    // the piece width across, the piece height down.
    f32 GetHorizontalTextMargin() const { return 2.f * m_fTextMargin; }
    f32 GetVerticalTextMargin() const { return m_PieceSize.y; }
    f32 GetBaseWidth() const { return m_PieceSize.x; }
    // One frame record into the renderer, when the frame switch is on and the colour is not
    // clear; false when nothing was added.
    bool AddFrame(const dgBalloonFrame& frame);
    // The twelve quads of the frame.
    void BuildFrame(dgBalloonGeometry& out, const dgBalloonFrame& frame) const;

    // The renderer drawn with the context (its chunks), then emptied by Clear; nothing without a
    // renderer.
    u32 Render(const mgRenderContext* context);
    void Clear();

    // A balloon node under the parent with the text (and the attachment below it); on a plain
    // graphic parent with stacking on it stands on top of the parent's box.
    ggTextBalloonPtr CreateBalloonNode(const sgNodePtr& parent, const oxString& text, const sgNodePtr& attachment);
    // The node, removed from its parent after the duration by a detach effect of the effect
    // manager; no effect without an effect manager.
    fxEffectPtr CreateBalloonEffect(const sgNodePtr& parent, const oxString& text, const sgNodePtr& attachment,
                                    f32 duration);

    // A balloon node with the text in the description's two colours (a style of its own) under
    // the node, at the height CreateBalloonNode gives it, closed after the duration by a detach
    // effect; answers the effect, whose target is the balloon. Without a node or an effect
    // manager nothing opens (a balloon there would never close) and the handle is empty.
    fxEffectPtr CreateTextBalloon(const sgNodePtr& node, const oxUniString& text, f32 duration,
                                  const dgBalloonDesc& desc);

    const ggBalloonRenderDescPtr& GetRenderDesc() const { return m_pRenderDesc; }
    const dgTexRect& GetIcon(u32 slot) const { return m_aIcons[slot < k_uIconCount ? slot : 1]; }
    const dgTexRect& GetFrameRect(u32 style, u32 rect) const
    {
        return m_aaStyles[style < k_uStyleCount ? style : 0][rect < k_uFrameRects ? rect : 0];
    }
    dgBalloonRenderer* GetRenderer() const { return m_pRenderer; }
    const taAtlas* GetAtlas() const { return m_pAtlas; }
    const P2f& GetPieceSize() const { return m_PieceSize; }
    // The five view values Init sets, for the readers outside this manager.
    f32 GetViewValue(u32 index) const { return index < 5 ? m_afView[index] : 0.f; }

    bool m_bText = true;
    bool m_bFrame = true;
    bool m_bStacking = true;

private:
    static dgBalloonManager* ms_pInstance;

    void ReadRects(const char* atlasPath);
    // The text into the text manager's channel, hidden for a clear colour.
    void AddSimpleFrame(const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& textColour,
                        const mgColor& shadowColour, const mgColor& frameColour);
    void AddText(u32 channel, const P3f& anchor, const oxString& text, u8 textStyle, const mgColor& colour,
                 const mgColor& shadowColour, const P2f& offset) const;
    P2f TextSize(const oxString& text, u32 channel) const;
    void EnsureResources();

    f32 m_fTextMargin = 16.f;
    dgBalloonRenderer* m_pRenderer = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    taAtlas* m_pAtlas = nullptr;
    P2f m_PieceSize{32.f, 32.f};
    dgTexRect m_aaStyles[k_uStyleCount][k_uFrameRects];
    dgTexRect m_aIcons[k_uIconCount];
    ggBalloonRenderDescPtr m_pRenderDesc;
    f32 m_afView[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
    bool m_bResourcesTried = false;
};
