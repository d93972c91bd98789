/*
 * Shows named atlas icons through shapes that keep their record in a shared batch, so an icon
 * stays from frame to frame until its shape is hidden or detached. diIconManager owns the atlas,
 * shader and texture and forwards to diIconRenderer, which owns the batch and the running effects.
 * Init must come first, because without the renderer the forwarding calls do nothing. The first
 * AttachShape or SetIcon then loads the resources through EnsureAtlas, and Render draws the batch.
 */
#include "diIconManager.h"

#include <algorithm>

#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "mgTextureCtrl.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"

diIconRenderer::diIconRenderer() = default;

diIconRenderer::~diIconRenderer()
{
    OX_DELETE(m_pBatchRenderer);
    m_pShader.reset();
}

void diIconRenderer::SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader, const char* textureParam)
{
    m_pShader = shader;
    m_szTextureParam = textureParam;
    // AttachShape passes the stored shader on when the batch renderer is made later, so either
    // order of calls works.
    if (m_pBatchRenderer)
        m_pBatchRenderer->SetShader(m_pShader);
}

void diIconRenderer::AttachShape(diIconShape& shape)
{
    if (!m_pBatchRenderer)
    {
        m_pBatchRenderer = OX_NEW(0) diIconBatchRenderer();
        m_pBatchRenderer->SetShader(m_pShader);
        if (diIconChunk::Batch* batch = m_pBatchRenderer->GetBatch())
        {
            // With growth switched off, the reserve below becomes the fixed limit of icons.
            batch->SetAutoGrow(false);
            batch->Reserve(k_iIconCapacity);
        }
    }
    shape.SetBatch(m_pBatchRenderer->GetBatch());
}

dgTexRect diIconRenderer::GetIconRect(const char* name) const
{
    // A missing atlas gives -1, and the test below turns that and an unknown name into the full
    // texture rectangle.
    const s32 index = m_pAtlas ? m_pAtlas->GetIconIndex(name) : -1;
    if (!m_pAtlas || !m_pAtlas->IsValidIndex(index))
        return dgTexRect{0.f, 0.f, 1.f, 1.f};
    // The inset keeps texture filtering at the icon's edge from picking up texels of the
    // neighbouring cell.
    const taTextureRect rect = m_pAtlas->GetTextureRect(index, true);
    return dgTexRect{rect.m_fLeft, rect.m_fTop, rect.m_fRight, rect.m_fBottom};
}

void diIconRenderer::SetIcon(diIconShape& shape, const char* name, const P3f& position)
{
    AttachShape(shape);
    // No buffer means the batch refused the shape, so there is nothing to show or fill.
    if (!shape.GetGeometryBuffer())
        return;
    shape.SetVisible(true);
    // Showing may move the record: it is fetched again.
    if (dgBillboardQuad* quad = shape.GetGeometryBuffer())
        quad->Set(position, m_fIconSize, GetIconRect(name));
}

diIconManager::diIconManager() { m_sName = "diIconManager"; }

diIconManager::~diIconManager()
{
    m_pTexture.reset();
    // The renderer goes before the atlas is cleared, since it holds a plain pointer to m_oAtlas.
    OX_DELETE(m_pRenderer);
    m_oAtlas.Clear();
    m_pShader.reset();
}

bool diIconManager::Init()
{
    if (!m_pRenderer)
        m_pRenderer = OX_NEW(0) diIconRenderer();
    return true;
}

bool diIconManager::Exit()
{
    OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
    return true;
}

void diIconManager::Update(f32 displayStep)
{
    if (m_pRenderer)
        m_pRenderer->GetParallelEffect().Update(displayStep);
}

// The effect list lives inside the renderer, so an effect handed over before Init or after Exit is
// ignored and not started.
void diIconManager::AddEffect(diEffect* effect)
{
    if (m_pRenderer)
        m_pRenderer->GetParallelEffect().AddEffect(effect);
}

void diIconManager::RemoveEffect(diEffect* effect)
{
    if (m_pRenderer)
        m_pRenderer->GetParallelEffect().RemoveEffect(effect);
}

void diIconManager::Render(const mgRenderContext* context)
{
    // The batch renderer appears with the first attached shape; until then there is nothing to
    // draw.
    if (!m_pRenderer || !m_pRenderer->GetBatchRenderer())
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr; effect && engine)
    {
        const mgViewport& viewport = engine->GetViewport();
        effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
        effect->SetVector("ScreenSize", P2f(viewport.m_fWidth, viewport.m_fHeight));
        if (m_pTexture)
            effect->SetTexture("DiffTex", m_pTexture);
    }
    // The batch is not emptied afterwards, as the shapes still own their records.
    m_pRenderer->GetBatchRenderer()->Render(context);
}

boost::shared_ptr<ShaderDx11::Shader> diIconManager::GetShader()
{
    if (!m_pShader)
    {
        // Shader and texture are made together, and the deleter returns the object through
        // OX_DELETE to match OX_NEW.
        m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        // Without an engine to compile it the shader stays empty and nothing draws.
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetEffectFactory())
        {
            m_pShader->Create(oxString("Icon"), oxString(), false);
            if (engine->GetTextureCtrl())
                m_pTexture = engine->GetTextureCtrl()->LoadTexture(oxString(s_szTexturePath), 1);
        }
    }
    return m_pShader;
}

void diIconManager::LoadAtlas()
{
    m_oAtlas.Load(s_szAtlasPath);
    // Without a renderer the shader is not made either, so EnsureAtlas comes back here on the next
    // call.
    if (!m_pRenderer)
        return;
    // No parameter name is passed because Render binds the texture to "DiffTex" itself.
    m_pRenderer->SetShader(GetShader(), nullptr);
    m_pRenderer->SetAtlas(&m_oAtlas);
    m_pRenderer->SetSize(k_fIconSize);
}

void diIconManager::EnsureAtlas()
{
    // The shader pointer doubles as the mark that loading was done, which keeps the atlas file
    // from being read for every icon.
    if (!m_pShader)
        LoadAtlas();
}

void diIconManager::AttachShape(diIconShape& shape)
{
    EnsureAtlas();
    if (m_pRenderer)
        m_pRenderer->AttachShape(shape);
}

void diIconManager::SetIcon(diIconShape& shape, const char* name, const P3f& position)
{
    // Must precede the forwarding: the renderer looks the name up in the atlas and takes the icon
    // size that LoadAtlas gives it.
    EnsureAtlas();
    if (m_pRenderer)
        m_pRenderer->SetIcon(shape, name, position);
}
