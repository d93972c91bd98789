/*
 * Turns queued text entries into glyphs for two font channels and holds the single manager that
 * owns the queues, the renderers and a share of the shader. CreateFonts has to run before entries
 * can be queued, since the channel slots are null until then. In a frame, Render sends each queue
 * through s_Emit, which projects world entries to viewport pixels with a gtTextView and passes
 * screen entries on as they are, then draws the channel's batch. Render empties nothing, so Clear
 * must follow before the next pass, or the same entries are written again behind the glyphs
 * already there.
 */
#include "gtTextManager.h"

#include "Shader.h"
#include "gtTextRenderer.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
gtTextManager* ms_pInstance = nullptr;
} // namespace

gtTextView gtTextView::s_FromEngine()
{
    // Without an engine the viewport stays 0 by 0.
    gtTextView view;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        view.m_CameraPosition = engine->GetCameraPosition();
        // The engine's direction is the view space +z axis in the world; a right-handed
        // projection (its z column negative: w = -z, or an orthographic z scale below 0) looks
        // down -z, so the camera faces the other way.
        const mmMatrix44& projection = engine->GetProjMatrix();
        // A perspective matrix has a nonzero m[11], whose sign tells whether w follows z or -z. An
        // orthographic one has 0 there, so the sign of the z scale in m[10] decides.
        const f32 handedness = projection.m[11] != 0.f ? projection.m[11] : projection.m[10];
        const P3f axis = engine->GetViewDirection();
        view.m_ViewDirection = handedness < 0.f ? P3f(-axis.x, -axis.y, -axis.z) : axis;
        view.m_ViewProj = engine->GetViewProjMatrix();
        const mgViewport& viewport = engine->GetViewport();
        view.m_fLeft = viewport.m_fX;
        view.m_fTop = viewport.m_fY;
        view.m_fWidth = viewport.m_fWidth;
        view.m_fHeight = viewport.m_fHeight;
    }
    return view;
}

gtTextManager::gtTextManager() = default;

gtTextManager::~gtTextManager()
{
    for (u32 i = 0; i < k_uChannelCount; ++i)
    {
        // The slots are owning raw pointers. The renderers go before this object's share of the
        // shader, which they hold as their material.
        OX_DELETE(m_apQueues[i]);
        m_apQueues[i] = nullptr;
        OX_DELETE(m_apRenderers[i]);
        m_apRenderers[i] = nullptr;
    }
    m_pShader.reset();
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void gtTextManager::s_Create()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "singleton");
    // The older instance is replaced; it goes with its queues and renderers.
    gtTextManager* older = ms_pInstance;
    // Cleared before the delete, so s_GetInstance gives null while the old instance is being
    // destroyed.
    ms_pInstance = nullptr;
    OX_DELETE(older);
    ms_pInstance = OX_NEW(0) gtTextManager();
}

void gtTextManager::s_Destroy()
{
    gtTextManager* instance = ms_pInstance;
    ms_pInstance = nullptr;
    OX_DELETE(instance);
}

gtTextManager* gtTextManager::s_GetInstance() { return ms_pInstance; }

void gtTextManager::CreateFonts()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without an engine to compile it the shader stays empty and nothing draws.
    if (!m_pShader)
    {
        // The deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
        m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        if (engine && engine->GetEffectFactory())
            m_pShader->Create(oxString("Text"), oxString(), false);
    }
    for (u32 i = 0; i < k_uChannelCount; ++i)
    {
        // Only empty slots are filled, so a repeated call keeps queued entries and loaded fonts,
        // and tries again a font that failed to load.
        if (!m_apQueues[i])
            m_apQueues[i] = OX_NEW(0) gtTextEntryList();
        if (!m_apRenderers[i])
            m_apRenderers[i] = OX_NEW(0) gtTextRenderer();
        if (!m_apRenderers[i]->GetFont())
            m_apRenderers[i]->LoadFont(k_aszFontFiles[i], 0);
        m_apRenderers[i]->SetMaterial(m_pShader);
    }
}

void gtTextManager::GetTextSize(const oxUniString& text, u32 channel, u32& width, u32& height) const
{
    width = 0;
    height = 0;
    if (const gtTextRenderer* renderer = GetRenderer(channel))
        renderer->GetTextSize(text, width, height);
}

void gtTextManager::s_Emit(gtTextRenderer& renderer, const gtTextEntry& entry, const gtTextView& view)
{
    f32 x = entry.m_Position.x, y = entry.m_Position.y, depth = entry.m_Position.z;
    // Screen entries skip this block: their position is already x, y and depth, and the anchor
    // bits and the offset do not apply.
    if (entry.m_uFlags & gtTextEntry::E_WORLD)
    {
        const P3f d(entry.m_Position.x - view.m_CameraPosition.x, entry.m_Position.y - view.m_CameraPosition.y,
                    entry.m_Position.z - view.m_CameraPosition.z);
        const f32 facing = view.m_ViewDirection.x * d.x + view.m_ViewDirection.y * d.y + view.m_ViewDirection.z * d.z;
        // Level with or behind the camera (or not a number): nothing, not even the shadow.
        if (!(facing > 0.f))
            return;
        f32 a = 0.f, b = 0.f;
        if (entry.m_uFlags & (gtTextEntry::E_CENTRE | gtTextEntry::E_RAISE))
        {
            u32 width = 0, height = 0;
            renderer.GetTextSize(entry.m_Text, width, height);
            if (entry.m_uFlags & gtTextEntry::E_CENTRE)
                a = (f32)width * 0.5f;
            if (entry.m_uFlags & gtTextEntry::E_RAISE)
                b = (f32)height;
        }
        P4f p;
        mmMatrix44::Transform(p, view.m_ViewProj, P4f(entry.m_Position, 1.f));
        // A zero w would divide by zero, so the point is then left undivided.
        if (p.w != 0.f)
        {
            p.x /= p.w;
            p.y /= p.w;
            p.z /= p.w;
        }
        // From -1..1 to viewport pixels, with y flipped because rows grow downwards. On a 200 by
        // 100 viewport at (0, 0), (0.5, -0.5) gives x = 0.75 * 200 = 150 and y = (1 - 0.25) * 100
        // = 75.
        const f32 screenX = (p.x * 0.5f + 0.5f) * view.m_fWidth + view.m_fLeft;
        const f32 screenY = (1.f - (p.y * 0.5f + 0.5f)) * view.m_fHeight + view.m_fTop;
        x = screenX - a + entry.m_Offset.x;
        y = screenY - b + entry.m_Offset.y;
        // With scene depth a projected 0.5 becomes 0.4995, just off the point's own depth; without
        // it all world text shares 0.5.
        depth = entry.m_uSceneDepth ? p.z * 0.999f : 0.5f;
    }
    // The shadow is written first, so its glyphs precede the main copy's in the batch.
    if (entry.m_uFlags & gtTextEntry::E_SHADOW)
        renderer.DrawText(x + 1.f, y + 1.f, depth - 0.01f, entry.m_ShadowColour, entry.m_Text);
    renderer.DrawText(x, y, depth, entry.m_Colour, entry.m_Text);
}

void gtTextManager::Render(const gtTextView& view)
{
    for (u32 i = 0; i < k_uChannelCount; ++i)
    {
        if (!m_apQueues[i] || !m_apRenderers[i])
            continue;
        // DrawAll only appends glyphs to the renderer's batch; the Render call after it draws
        // them.
        m_apQueues[i]->DrawAll(*m_apRenderers[i], view);
        m_apRenderers[i]->Render(nullptr);
    }
}

void gtTextManager::Clear()
{
    // Both halves must go: a queue left full would be emitted again, and glyphs left in the batch
    // would be drawn again.
    for (u32 i = 0; i < k_uChannelCount; ++i)
    {
        if (m_apQueues[i])
            m_apQueues[i]->Clear();
        if (m_apRenderers[i])
            m_apRenderers[i]->Clear();
    }
}
