// One tick of the landscape editor's raise brush on a 1024-sample map, as the game runs it: the
// brush's height writes into the working map and its two change maps, the draft landscape's
// patches and height texture refilled over the announced area, and, at the frame's apply-pending
// signal, the normal map made again from the working map (normals, compression, texture). The
// peer does the same height writes with the same falloff as a plain loop over float arrays, and
// the same normal recomputation as a plain loop over the height array into the same texture
// (compressed and made the same way). The ratio printed at the end is the first over the second
// (at most 2 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Surface.h"
#include "Texture.h"
#include "TestSupport/tfBenchRatio.h"
#include "ggShaderSettings.h"
#include "ledManager.h"
#include "lndDraft.h"
#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndManager.h"
#include "lndRenderSettings.h"
#include "lndTextureContainer.h"
#include "mgBenchEngine.h"
#include "mgTextureUtils.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// Runs the editor's brush and a hand-written equivalent on the same starting map, with one fixture
// serving both cases. The constructor fills the full map, rebuilds the working map from it, places
// the cursor with a ray and only then copies the heights and the brush's cell rectangle for the
// plain side. EditorTick changes the landscape and PlainTick changes only its own arrays, so
// neither case disturbs the other's heights. Both keep raising the same spot from tick to tick.
constexpr u32 k_uSamples = 1024;
constexpr f32 k_fSide = 4096.0f;
constexpr f32 k_fRadius = 32.0f;
const P3f k_Centre(100.0f, -60.0f, 0.0f);

// Maps -1..1 to 0..255, dropping the fraction: 0 gives 127.5 and so 127, the value also used for a
// non-finite input. The clamp comes before the cast because converting an out-of-range float to u8
// is undefined.
u8 PlainNormalByte(f32 c)
{
    if (!std::isfinite(c))
        return 127;
    const f32 v = (c * 0.5f + 0.5f) * 255.0f;
    return (u8)(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

struct ledBenchWorld
{
    ledBenchWorld()
    {
        // Taken before the working directory changes, both as the source of the shaders and as the
        // place to return to.
        const std::filesystem::path repository = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tfbrushbench." + std::to_string(getpid()));
        mgBenchCopyShaders(repository, m_Root);
        std::filesystem::current_path(m_Root);
        m_Previous = repository;
        m_pEngine = mgBenchStartEngine(m_Root, u"ledBrushBench");

        m_pLandscape->Init(m_pGraph.Get(), m_pScene.Get(), &m_Shading, &m_Events);
        lndLandscape& landscape = *m_pLandscape->GetLandscape();
        lndHeightMap& full = *landscape.GetFullMap();
        full.GetFloatMap().Resize(k_uSamples, k_uSamples);
        // 4096 units over 1024 samples is 4 units a sample, the same spacing PlainNormal uses for
        // its z.
        full.SetSize(k_fSide, k_fSide);
        full.SetScale(1.0f);
        // A repeating pattern of heights from 0 to 0.96, so the normals vary: i = 10, j = 5 gives
        // 135 % 97 = 38, a height of 0.38.
        for (u32 j = 0; j < k_uSamples; ++j)
            for (u32 i = 0; i < k_uSamples; ++i)
                full.SetRawHeight((s32)i, (s32)j, 0.01f * (f32)((i * 7 + j * 13) % 97));
        // The working map is what the plain arrays are copied from, so it has to be rebuilt after
        // the full map is filled.
        landscape.RebuildWorkingMaps();
        landscape.OnLoadFinished(); // the draft is rebuilt at the next cursor update
        m_pLandscape->GetRenderSettings()->SetDisplayFlag(0);
        m_pEditor->Init(m_pLandscape.Get(), &m_Events);
        m_pEditor->SetBrush(ledManager::E_RAISE);
        m_pEditor->GetBrush()->SetRadius(k_fRadius);
        // A ray straight down from z = 500 puts the cursor over k_Centre. The readiness test and
        // the cell rectangle below both depend on this update.
        m_pEditor->UpdateCursorRay(mmRay(P3f(k_Centre.x, k_Centre.y, 500.0f), P3f(0.0f, 0.0f, -1.0f)));
        lndDraftManager* draft = landscape.GetDraftManager();
        // Set-up problems are recorded here, not raised; BrushTick reports them as a skipped case.
        m_bReady = m_pEditor->IsActive() && draft && draft->GetRoot() && draft->GetRoot()->GetNbChild() == 1 &&
                   landscape.GetHeightMap()->GetGridSize().x == k_uSamples;

        // The plain peer's arrays and the same cell rectangle as the raise brush's stroke.
        const lndHeightMap& working = *landscape.GetHeightMap();
        // Copied before any brush tick, so both sides start from the same heights.
        m_vHeights.assign(working.GetFloatMap().GetData(),
                          working.GetFloatMap().GetData() + (size_t)k_uSamples * k_uSamples);
        m_vA.assign(m_vHeights.size(), 0.0f);
        m_vB.assign(m_vHeights.size(), 0.0f);
        const P2s32 c = working.WorldToCell(m_pEditor->GetCursorPoint().x, m_pEditor->GetCursorPoint().y);
        m_Cell = working.GetCellSize();
        // Rounded up so the square covers the whole radius: with cells 4 wide, 32 / 4 gives 8
        // cells each way. The upper bounds are exclusive and the clamps keep the rectangle inside
        // the map.
        const s32 r = (s32)std::ceil(k_fRadius / m_Cell.x);
        m_iX0 = std::max(c.x - r, 0);
        m_iX1 = std::min(c.x + r, (s32)k_uSamples);
        m_iY0 = std::max(c.y - r, 0);
        m_iY1 = std::min(c.y + r, (s32)k_uSamples);
        m_Start = working.GridToWorld((u32)m_iX0, (u32)m_iY0);
        m_CentreXY = P2f(m_pEditor->GetCursorPoint().x, m_pEditor->GetCursorPoint().y);
    }
    // The editor exits before the landscape it was initialised with, and both are let go, with the
    // plain texture, before the engine is deleted.
    ~ledBenchWorld()
    {
        m_pEditor->Exit();
        m_pLandscape->Exit();
        m_pScene->RemoveAllChildren();
        m_pEditor = ledManagerPtr();
        m_pLandscape = lndManagerPtr();
        m_pPlainNormal.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    // Apply comes first because the signal acts on what it left pending; raising it here puts that
    // work inside the timed tick.
    void EditorTick()
    {
        m_pEditor->Apply(1.0f);
        m_Events.GetApplyPendingSignal()();
    }

    // Indices outside the map take the nearest edge sample, so the normals at the border need no
    // special case.
    f32 PlainHeight(s32 i, s32 j) const
    {
        i = std::min(std::max(i, 0), (s32)k_uSamples - 1);
        j = std::min(std::max(j, 0), (s32)k_uSamples - 1);
        return m_vHeights[(size_t)j * k_uSamples + (size_t)i];
    }
    // Height differences across the two neighbours on each axis, left minus right, make the normal
    // lean towards the lower side. Heights of 1 and 3 with a level y axis give (-2, 0, 4), about
    // (-0.447, 0, 0.894). The constant positive z keeps the length above zero.
    P3f PlainNormal(s32 i, s32 j) const
    {
        P3f n(PlainHeight(i - 1, j) - PlainHeight(i + 1, j), PlainHeight(i, j - 1) - PlainHeight(i, j + 1),
              k_fSide / (f32)k_uSamples);
        n.Normalize();
        return n;
    }

    // The raise brush's rows and the normal map's image written out over the plain arrays.
    void PlainTick()
    {
        const f32 s = 100.0f / 150.0f;
        // Full strength within half the radius, then a cosine fade to nothing at the edge. For
        // radius 32, a cell up to 16 away rises by about 0.667, one at 24 by half that, and one at
        // 32 by 0.
        const f32 inner = 0.5f * k_fRadius, fade = 0.5f * k_fRadius;
        // The world position advances together with the cell indices, and x starts again on each
        // row.
        P2f at = m_Start;
        for (s32 y = m_iY0; y < m_iY1; ++y, at.y += m_Cell.y)
        {
            at.x = m_Start.x;
            for (s32 x = m_iX0; x < m_iX1; ++x, at.x += m_Cell.x)
            {
                const f32 dx = at.x - m_CentreXY.x, dy = at.y - m_CentreXY.y;
                const f32 t = std::min(std::max((std::sqrt(dx * dx + dy * dy) - inner) / fade, 0.0f), 1.0f);
                const f32 d = (1.0f - std::cos((1.0f - t) * 3.1415927f)) * 0.5f * s;
                // The rectangle's corners lie outside the circle; their cells are left untouched.
                if (d == 0.0f)
                    continue;
                const size_t k = (size_t)y * k_uSamples + (size_t)x;
                m_vHeights[k] += d;
                m_vA[k] += d;
                m_vB[k] += d;
            }
        }
        WrapperDx11::SurfacePtr image =
            WrapperDx11::Surface::s_Create(k_uSamples, k_uSamples, DXGI_FORMAT_R8G8B8A8_UNORM);
        D3D11_MAPPED_SUBRESOURCE out{};
        // On failure the tick ends with m_pPlainNormal as it was, so the case reports an error
        // only if no tick has ever made a texture.
        if (!image || !image->Map(out) || !out.pData)
            return;
        for (s32 j = 0; j < (s32)k_uSamples; ++j)
        {
            // Rows are stepped by RowPitch because a mapped surface may pad them beyond 4 bytes a
            // texel.
            u8* row = static_cast<u8*>(out.pData) + (size_t)j * out.RowPitch;
            for (s32 i = 0; i < (s32)k_uSamples; ++i)
            {
                // Smooths over a 3 by 3 block with weights 1, 1/4 and 1/8. They add up to 2.5,
                // which does no harm because the sum is normalised again.
                const P3f edges =
                    PlainNormal(i - 1, j) + PlainNormal(i + 1, j) + PlainNormal(i, j - 1) + PlainNormal(i, j + 1);
                const P3f corners = PlainNormal(i - 1, j - 1) + PlainNormal(i + 1, j - 1) + PlainNormal(i - 1, j + 1) +
                                    PlainNormal(i + 1, j + 1);
                P3f n = PlainNormal(i, j) + edges * 0.25f + corners * 0.125f;
                n.Normalize();
                // Only x and y are stored, in the blue and alpha bytes; red and green stay 0.
                row[i * 4 + 0] = 0;
                row[i * 4 + 1] = 0;
                row[i * 4 + 2] = PlainNormalByte(n.x);
                row[i * 4 + 3] = PlainNormalByte(n.y);
            }
        }
        // Writing has to be finished before the image is handed on for compression.
        image->Unmap();
        WrapperDx11::SurfacePtr compressed = mgTextureUtils::ConvertFormat(image, DXGI_FORMAT_BC3_UNORM);
        WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
        if (compressed && texture && texture->CreateWithMips(*compressed, 0))
            m_pPlainNormal = texture;
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine(sgActionCtrlPtr(OX_NEW(2) sgActionCtrl()))};
    ggShaderSettings m_Shading;
    lndEventManager m_Events;
    lndManagerPtr m_pLandscape{OX_NEW(2) lndManager};
    ledManagerPtr m_pEditor{OX_NEW(2) ledManager};
    bool m_bReady = false;

    // The first array holds the heights; the other two start at zero and gather only what the
    // brush has added.
    std::vector<f32> m_vHeights, m_vA, m_vB;
    s32 m_iX0 = 0, m_iX1 = 0, m_iY0 = 0, m_iY1 = 0;
    P2f m_Start, m_Cell, m_CentreXY;
    WrapperDx11::TexturePtr m_pPlainNormal;
};

ledBenchWorld& World()
{
    static ledBenchWorld world;
    return world;
}

void BrushTick(benchmark::State& state)
{
    ledBenchWorld& world = World();
    // After the error is set the loop below runs no iterations, so a half-built editor is never
    // timed.
    if (!world.m_bReady)
        state.SkipWithError("the editor should be active over a 1024-sample map with its draft built");
    for (auto _ : state)
        world.EditorTick();
    // Counts the whole rectangle, including the corner cells that the brush leaves alone.
    state.counters["cells"] = (f64)(world.m_iX1 - world.m_iX0) * (f64)(world.m_iY1 - world.m_iY0);
}
BENCHMARK(BrushTick)->Unit(benchmark::kMillisecond);

void PlainHeightsAndNormals(benchmark::State& state)
{
    ledBenchWorld& world = World();
    for (auto _ : state)
        world.PlainTick();
    // Can be tested only after the loop, since PlainTick is what makes the texture.
    if (!world.m_pPlainNormal)
        state.SkipWithError("the plain normal texture could not be made");
    state.counters["cells"] = (f64)(world.m_iX1 - world.m_iX0) * (f64)(world.m_iY1 - world.m_iY0);
}
BENCHMARK(PlainHeightsAndNormals)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BrushTick", "PlainHeightsAndNormals",
                                    "one raise-brush tick on a 1024-sample map over the same height writes and normal "
                                    "map made plainly (at most 2)");
}
