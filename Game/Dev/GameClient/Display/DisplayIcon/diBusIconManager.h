#pragma once
// The bus-line icon manager: over a bus stop, one badge per line serving it, a coloured
// background with the line's number in white digits; several badges of a stop are laid out in
// a grid. The quads live for one frame: added while the transport routes draw, drawn and
// emptied by Render. Cells of "Data/Interface/Icons/icon_bus.xml": digits 0 to 9 at indices 0 to
// 9, the background two cells by two from index 10.
// Its saved parts are empty chunks of version 0 (the base's).
#include <boost/shared_ptr.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dgBalloon.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"

class mgRenderContext;
class taNamedAtlas;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Texture;
}

typedef dgTRenderChunk<dgTStaticBatch<dgBalloonQuad>, dgDynamicVertexBufferBatchRenderer> diBusIconChunk;
typedef dgTStaticBatchChunkRenderer<diBusIconChunk> diBusIconBatchRenderer;

// One balloon quad: every corner carries the world position; texture coordinate 0 the corner
// of the texture rectangle, 1 the corner's place around the centre (half the size, x right and
// y up) and 2 the screen offset of the quad's centre, in the same units.
void diSetBalloonQuad(dgBalloonQuad& quad, const P3f& position, const P2f& size, const P2f& offset,
                      const mgColor& colour, f32 u0, f32 v0, f32 u1, f32 v1);

class diBusIconManager : public cmBaseManager, public cmManagerInstance<diBusIconManager>
{
public:
    static constexpr const char* s_szInstanceName = "diBusIconManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr const char* s_szAtlasPath = "Data/Interface/Icons/icon_bus.xml";
    static constexpr const char* s_szTexturePath = "Data/Interface/Icons/icon_bus.tga";
    // The largest line number a badge shows (three digits).
    static constexpr s32 k_iMaxLineNumber = 999;

    diBusIconManager();
    ~diBusIconManager() override;

    // The atlas from its file and the batch renderer (its shader comes with the first badge).
    bool Init() override;
    bool Exit() override;

    // One badge: the background in the colour, the number in white digits over it.
    void AddIcon(const P3f& position, s32 busLineNumber, const mgColor& colour, const P2f& size);
    // The badges of a stop served by several lines, in a grid of ceil(sqrt(count - 1)) columns.
    void AddIcons(const P3f& position, const oxVector<s32>& _vBusLineNumber, const oxVector<mgColor>& _vColorIcon,
                  const P2f& size);
    // Draws the frame's badges (the atlas texture, the engine's view-projection and viewport
    // size handed to the effect), then empties the batch.
    void Render(const mgRenderContext* context);

    void LoadShader();
    void DrawBackground(const P3f& position, const mgColor& colour, const P2f& size, const P2f& offset);
    void DrawNumber(const P3f& position, s32 _iBusLineNumber, const mgColor& colour, const P2f& size,
                    const P2f& offset);

    diBusIconBatchRenderer* GetBatchRenderer() const { return m_pBatchRenderer; }
    const taNamedAtlas* GetAtlas() const { return m_pAtlas; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    // The effect's texture parameter of the atlas ("tIconBus" once the shader is made).
    const char* GetTextureParameter() const { return m_szTextureParam; }

private:
    // A number the badge can show: -1 (no digits) or 0 to 999; another is an Error.
    static bool IsShownNumber(s32 number);
    void AddQuad(const P3f& position, const P2f& size, const P2f& offset, const mgColor& colour, s32 cell, bool widen);

    diBusIconBatchRenderer* m_pBatchRenderer = nullptr;
    taNamedAtlas* m_pAtlas = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    const char* m_szTextureParam = nullptr;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
};
