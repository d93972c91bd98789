// A 40-character text drawn from the font text cache (one textured rectangle) against the
// same text drawn glyph by glyph (one quad per glyph), on the headless device with the
// engine's debug font. Run from the repository root (the effects and the font are read
// from Data/). The ratio glyph by glyph over cached is printed at the end and should be
// at least 5.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "mgFontCtrl.h"
#include "tfD3D11Control.h"
#include "mgShape2D.h"

namespace
{
const char16_t* const kText = u"Frame 1234: 56.78 ms, 98765 triangles ok";

struct FontBenchWorld
{
    FontBenchWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tffontbench." + std::to_string(getpid()));
        m_pEngine = mgBenchStartEngine(m_Root, u"FontBench");
        m_pCtrl = m_pEngine->GetFontCtrl();
        m_pFont = m_pCtrl ? m_pCtrl->LoadFont("Data/Fonte/debug.fnt", 256, 1, 1, false) : nullptr;
    }
    ~FontBenchWorld()
    {
        OX_DELETE(m_pEngine);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    bool Ready() const { return m_pFont && m_pCtrl->GetShader() && m_pEngine->GetShape2D(); }

    std::filesystem::path m_Root;
    mgEngineDx* m_pEngine = nullptr;
    mgFontCtrl* m_pCtrl = nullptr;
    mgFontDx* m_pFont = nullptr;
};

FontBenchWorld& BenchWorld()
{
    static FontBenchWorld s_World;
    return s_World;
}

void Draw(benchmark::State& state, bool cached)
{
    FontBenchWorld& world = BenchWorld();
    if (!world.Ready())
    {
        state.SkipWithError("no debug font or font effect: run from the repository root");
        return;
    }
    world.m_pCtrl->SetUseTextCache(cached);
    // The headless device's call recording is a test aid; both paths run without it.
    tfD3D11SetCallLogging(false);
    const oxUniString text(kText);
    for (auto _ : state)
        world.m_pFont->DrawText(4.f, 4.f, 0.f, mgColor(255, 255, 255), text, 0, 0);
}

void CachedText(benchmark::State& state) { Draw(state, true); }
BENCHMARK(CachedText);

void GlyphByGlyphText(benchmark::State& state) { Draw(state, false); }
BENCHMARK(GlyphByGlyphText);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "GlyphByGlyphText", "CachedText",
                                    "a 40-character text glyph by glyph over the cached one (at least 5 expected)");
}
