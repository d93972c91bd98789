#pragma once
// The icon manager: small camera-facing icons, taken by name from one texture atlas
// ("Data/Interface/Icons/icon_atlas.xml"), at world positions. The atlas and the "Icon" shader
// are read on the first attach or SetIcon, so a manager never asked for an icon reads nothing.
// Its saved parts are empty chunks of version 0 (the base's).
#include <boost/shared_ptr.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dgBillboard.h"
#include "dgTDynamicBatchChunkRenderer.h"
#include "dgTDynamicBatchRenderChunk.h"
#include "dgTShape.h"
#include "diParallelEffect.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "taNamedAtlas.h"

class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Texture;
}

typedef dgTDynamicBatchRenderChunk<dgBillboardQuad> diIconChunk;
typedef dgTDynamicBatchChunkRenderer<diIconChunk> diIconBatchRenderer;
typedef dgTShape<diIconChunk::Batch> diIconShape;

class diIconRenderer
{
public:
    // Icons shown at once: a shape that comes while this many are shown gets no record.
    static constexpr s32 k_iIconCapacity = 1024;

    diIconRenderer();
    ~diIconRenderer();
    diIconRenderer(const diIconRenderer&) = delete;
    diIconRenderer& operator=(const diIconRenderer&) = delete;

    void SetAtlas(const taNamedAtlas* atlas) { m_pAtlas = atlas; }
    void SetSize(f32 size) { m_fIconSize = size; }
    // Kept, and handed to the batch renderer at once when it exists.
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader, const char* textureParam);
    // Makes the batch renderer when missing, then attaches the shape to its batch; while the
    // batch shows k_iIconCapacity icons it refuses the shape, which stays without a record.
    void AttachShape(diIconShape& shape);
    // The name's cell with half a texel taken off each side; (0, 0, 1, 1) without an atlas or
    // for an unknown name.
    dgTexRect GetIconRect(const char* name) const;
    // Attaches the shape; when it has a record, shows it at the position with the icon size
    // and the name's cell; without one nothing else changes.
    void SetIcon(diIconShape& shape, const char* name, const P3f& position);

    diIconBatchRenderer* GetBatchRenderer() const { return m_pBatchRenderer; }
    diParallelEffect& GetParallelEffect() { return m_oParallelEffect; }
    f32 GetSize() const { return m_fIconSize; }
    const char* GetTextureParameter() const { return m_szTextureParam; }

private:
    const taNamedAtlas* m_pAtlas = nullptr;
    diIconBatchRenderer* m_pBatchRenderer = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    const char* m_szTextureParam = nullptr;
    f32 m_fIconSize = 1.0f;
    diParallelEffect m_oParallelEffect;
};

class diIconManager : public cmBaseManager, public cmManagerInstance<diIconManager>
{
public:
    static constexpr const char* s_szInstanceName = "diIconManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr const char* s_szAtlasPath = "Data/Interface/Icons/icon_atlas.xml";
    static constexpr const char* s_szTexturePath = "Data/Interface/Icons/icon_atlas.tga";
    static constexpr f32 k_fIconSize = 40.0f;

    diIconManager();
    ~diIconManager() override;

    bool Init() override;
    bool Exit() override;

    // The tick while the game runs, with the display step: the icon effects move.
    virtual void Update(f32 displayStep);
    void AddEffect(diEffect* effect);
    void RemoveEffect(diEffect* effect);
    // Draws the icons' batch when there is one, with the atlas texture, the engine's
    // view-projection and viewport size handed to the effect.
    void Render(const mgRenderContext* context);

    // The "Icon" shader, made on first use.
    boost::shared_ptr<ShaderDx11::Shader> GetShader();
    // The atlas from its file; the renderer gets the shader, the atlas and the icon size.
    void LoadAtlas();
    void AttachShape(diIconShape& shape);
    void SetIcon(diIconShape& shape, const char* name, const P3f& position);
    void DetachShape(diIconShape& shape) { shape.SetBatch(nullptr); }

    const taNamedAtlas& GetAtlas() const { return m_oAtlas; }
    diIconRenderer* GetRenderer() const { return m_pRenderer; }
    bool HasShader() const { return (bool)m_pShader; }

private:
    void EnsureAtlas();

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    taNamedAtlas m_oAtlas;
    diIconRenderer* m_pRenderer = nullptr;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
};
