// One frame of 20,000 glyphs of the debug font written through the text renderer (200 texts of
// 100 characters into its chunks of 750), rendered (upload and draw of every chunk) and
// cleared; against the same glyph quads (the same font lookups and corners) filled into a
// plain vector, copied into one dynamic vertex buffer and drawn with the same shader. The ratio
// printed at the end is the first over the second (at most 1.5 expected).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "gtTextRenderer.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mgRenderContext.h"
#include "mmMatrix44.h"

namespace
{
// Compares two ways of drawing the same 200 lines from one fixture that both cases share. The
// constructor starts the engine in a temporary directory, then creates the shader, the renderer
// with its font, the texts and the plain vertex buffer. RendererFrame goes through gtTextRenderer,
// while PlainFrame builds the quads itself but borrows the renderer's font and the same shader.
// Both must keep the same positions, colour and texts, or the ratio compares different work.
constexpr u32 k_uLines = 200;
constexpr u32 k_uLineLength = 100;

struct gtBenchWorld
{
    gtBenchWorld()
    {
        const std::filesystem::path source(TF_GG_SOURCE_DIR);
        m_Root = std::filesystem::temp_directory_path() / ("tftextbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Engine");
        std::filesystem::create_directories(m_Root / "Data/Fonte");
        std::filesystem::copy_file(source / "Data/Engine/DefaultCubemap.dds",
                                   m_Root / "Data/Engine/DefaultCubemap.dds");
        std::filesystem::copy_file(source / "Data/Fonte/debug.fnt", m_Root / "Data/Fonte/debug.fnt");
        // Kept because the shader copy reads from it and the destructor goes back to it.
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"gtTextBench");
        m_pShader = ShaderDx11::ShaderPtr(new ShaderDx11::Shader());
        m_pShader->Create(oxString("Text"), oxString(), false);
        m_pRenderer = std::make_unique<gtTextRenderer>();
        m_pRenderer->LoadFont("Data/Fonte/debug.fnt", 0);
        m_pRenderer->SetMaterial(m_pShader);
        const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (u32 line = 0; line < k_uLines; ++line)
        {
            std::u16string text;
            for (u32 i = 0; i < k_uLineLength; ++i)
                text.push_back(alphabet[(line * 7 + i) % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)]);
            m_vTexts.push_back(oxUniString(text.c_str()));
        }
        m_pDeclaration = WrapperDx11::VertexDeclarationPtr(OX_NEW(22) WrapperDx11::VertexDeclaration());
        gtTextVertex::BuildVertexDeclaration(*m_pDeclaration);
        // Room for the case where no glyph is skipped: 200 * 100 * 6 = 120,000 vertices.
        // PlainFrame copies without checking the size, so longer texts need a larger buffer.
        m_pPlainBuffer = WrapperDx11::VertexBuffer::s_Create(k_uLines * k_uLineLength * 6, sizeof(gtTextVertex),
                                                             "vtx/gtTextBench", nullptr, true, false);
        m_Context.m_uPassNumber = 1;
    }
    // What was created on the engine is released before the engine itself, and the working
    // directory is restored before its temporary tree is removed.
    ~gtBenchWorld()
    {
        m_pRenderer.reset();
        m_pPlainBuffer.reset();
        m_pDeclaration = WrapperDx11::VertexDeclarationPtr();
        m_pShader.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    // Clear has to end the frame: without it the next iteration would add its glyphs to those
    // already drawn.
    void RendererFrame()
    {
        for (u32 line = 0; line < k_uLines; ++line)
            m_pRenderer->DrawText(0.f, (f32)(line * 12), 0.5f, mgColor(255, 255, 255), m_vTexts[line]);
        m_pRenderer->Render(&m_Context);
        m_pRenderer->Clear();
    }
    // The renderer's glyph loop written out over a plain vector.
    void PlainFrame()
    {
        mgFontDx& font = *m_pRenderer->GetFont();
        const f32 lineHeight = (f32)font.GetMaxCharHeight(), page = (f32)font.GetTextureSize();
        // Clearing keeps the vector's capacity, so after the first frame filling it normally
        // allocates nothing.
        m_vPlain.clear();
        for (u32 line = 0; line < k_uLines; ++line)
        {
            f32 penX = 0.f;
            const f32 penY = (f32)(line * 12) - lineHeight;
            for (const char16_t* c = m_vTexts[line].c_str(); *c; ++c)
            {
                const FontData* glyph = font.GetCharData(*c);
                // A character without a glyph or texture adds no quad and does not move the pen,
                // so fewer than 20,000 quads may be drawn.
                if (!glyph || !glyph->pTextureFont)
                    continue;
                f32 size[2];
                font.GetCharSize(*glyph, 1.f, size);
                const f32 w = size[0], h = size[1];
                // Texel positions divided by the page size give texture coordinates: texel 64 on a
                // 256 page is 0.25.
                const f32 uMin = glyph->texX / page, vMin = glyph->texY / page;
                const f32 uMax = (glyph->texX + w) / page, vMax = (glyph->texY + h) / page;
                // The four arrays share one corner order: upper left, lower left, lower right,
                // upper right. The smallest v goes with the larger y, which keeps the glyph the
                // right way up.
                const f32 xs[4] = {penX, penX, penX + w, penX + w};
                const f32 ys[4] = {h - penY, -penY, -penY, h - penY};
                const f32 us[4] = {uMin, uMin, uMax, uMax};
                const f32 vs[4] = {vMin, vMax, vMax, vMin};
                gtTextQuad& quad = m_vPlain.emplace_back();
                for (s32 corner = 0; corner < 4; ++corner)
                {
                    gtTextVertex vertex;
                    vertex.m_Position = P3f(xs[corner], ys[corner], 0.5f);
                    vertex.m_Color = mgColor(255, 255, 255);
                    vertex.m_TexCoord = P2f(us[corner], vs[corner]);
                    quad.SetCorner(corner, vertex);
                }
                penX += w;
            }
        }
        // The quads are copied in one block and the buffer is unlocked before it is bound and
        // drawn.
        void* destination = m_pPlainBuffer->Lock(4);
        std::memcpy(destination, m_vPlain.data(), m_vPlain.size() * sizeof(gtTextQuad));
        m_pPlainBuffer->Unlock();
        WrapperDx11::Effect* effect = m_pShader->GetEffect().get();
        // The effect values are set before Begin and BeginPass, ahead of the draw that needs them.
        effect->SetVector("ScreenSize", P2f(64.f, 64.f));
        effect->SetTexture("TextTex", font.GetTexture());
        m_pPlainBuffer->SetStream(0, 0);
        const u32 passes = m_pShader->Begin(&m_Context);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            m_pShader->BeginPass(pass, m_pDeclaration.Get());
            mgDevCtx()->SetPrimitiveTopology(4);
            // Six vertices a quad, counted from what was actually filled and not from the buffer's
            // capacity.
            mgDevCtx()->Draw((u32)m_vPlain.size() * 6, 0);
        }
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    ShaderDx11::ShaderPtr m_pShader;
    std::unique_ptr<gtTextRenderer> m_pRenderer;
    std::vector<oxUniString> m_vTexts;
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    WrapperDx11::VertexBufferPtr m_pPlainBuffer;
    std::vector<gtTextQuad> m_vPlain;
    mgRenderContext m_Context;
};

// Built by whichever case runs first, before its timed loop, then reused by the other.
gtBenchWorld& World()
{
    static gtBenchWorld world;
    return world;
}

void TextRendererDrawText(benchmark::State& state)
{
    gtBenchWorld& world = World();
    for (auto _ : state)
        world.RendererFrame();
}
BENCHMARK(TextRendererDrawText);

void PlainVectorGlyphUpload(benchmark::State& state)
{
    gtBenchWorld& world = World();
    for (auto _ : state)
        world.PlainFrame();
}
BENCHMARK(PlainVectorGlyphUpload);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(
        argc, argv, "TextRendererDrawText", "PlainVectorGlyphUpload",
        "20,000 glyphs drawn through the text renderer over the same quads filled into a plain vector and uploaded "
        "(at most 1.5)");
}
