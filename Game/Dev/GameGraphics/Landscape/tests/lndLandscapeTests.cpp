// The landscape's ground queries: heights on the drawn mesh's triangles (vertices, cell
// diagonals in both parities, agreement with the alternating triangulation), limits, the
// empty landscape, the working maps taken from the full map, and picking rays against the
// ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "lndIndexBufferManager.h"
#include "lndTestLandscape.h"
#include "lndTestShader.h"

namespace
{
// The landscape's working map: samples x samples over width metres, heights from f, scale 1.
template <class F>
void FillMap(lndLandscape& landscape, u32 samples, f32 width, F f)
{
    lndHeightMap& map = *landscape.GetHeightMap();
    // The grid is resized before any write because SetRawHeight clamps its indices: on a smaller
    // grid the outer samples would all land on the border.
    map.GetFloatMap().Resize(samples, samples);
    for (u32 j = 0; j < samples; ++j)
        for (u32 i = 0; i < samples; ++i)
            map.SetRawHeight((s32)i, (s32)j, f(i, j));
    // Cells measure width / samples, so 64 samples over 256 m make cells of 4 m, with the map
    // centred on the origin.
    map.SetSize(width, width);
    map.SetScale(1.0f);
}

// Fixture for the height and picking tests: SetMap replaces the working map, and World and
// HeightAt let a test speak in grid positions instead of metres. It is derived from the landscape
// holder, so m_pLandscape exists before any member or derived constructor runs.
class LndLandscape : public testing::Test, protected lndTestLandscape
{
protected:
    template <class F>
    void SetMap(u32 samples, f32 width, F f)
    {
        FillMap(*m_pLandscape, samples, width, f);
    }
    // The world point of the grid position (gx, gy) on the working map.
    P2f World(f32 gx, f32 gy) const
    {
        // Inverse of the map's world-to-grid conversion that also takes fractional positions. With
        // 64 samples over 256 m, gx = 0.5 gives 0.5 * 4 - 128 = -126. Cell and size are read on
        // each call, so the result follows a map changed in the middle of a test.
        const lndHeightMap& map = *m_pLandscape->GetHeightMap();
        const P2f cell = map.GetCellSize(), size = map.GetSize();
        return P2f(gx * cell.x - size.x * 0.5f, gy * cell.y - size.y * 0.5f);
    }
    f32 HeightAt(f32 gx, f32 gy) const
    {
        const P2f p = World(gx, gy);
        return m_pLandscape->GetHeight(p.x, p.y);
    }

    // Being a member, the log is built after the landscape base and destroyed before it, so
    // asserts raised while the landscape is set up or torn down are not in its counts.
    tfRecordingLog m_Log;
};

// Smooth ground that stays between 8 and 32 (20 plus or minus 12). The picking tests choose their
// ray heights by this range. The different factors for i and j make swapped axes show up.
f32 Hill(u32 i, u32 j) { return 20.0f + 12.0f * std::sin((f32)i * 0.21f) * std::cos((f32)j * 0.17f); }

TEST_F(LndLandscape, HeightIsTheSampleOnEveryVertexAndScaled)
{
    SetMap(64, 256.0f, Hill);
    // This has to follow SetMap, which puts the scale back to 1.
    m_pLandscape->GetHeightMap()->SetScale(2.5f);
    for (u32 j : {0u, 1u, 17u, 40u, 63u})
        for (u32 i : {0u, 5u, 32u, 63u})
            EXPECT_FLOAT_EQ(Hill(i, j) * 2.5f, HeightAt((f32)i, (f32)j)) << i << "," << j;
    // The metre of padding is added after scaling and is not scaled itself: min * 2.5 - 1, not
    // (min - 1) * 2.5.
    EXPECT_FLOAT_EQ(m_pLandscape->GetHeightMap()->GetFloatMap().GetMin() * 2.5f - 1.0f,
                    m_pLandscape->GetMinimumHeight());
    EXPECT_FLOAT_EQ(m_pLandscape->GetHeightMap()->GetFloatMap().GetMax() * 2.5f + 1.0f,
                    m_pLandscape->GetMaximumHeight());
}

// Only one corner of the cell is raised, so the centre height tells which diagonal splits it. In
// an even cell (i + j even) the diagonal joins h00 and h11, and the centre is (0 + 10) / 2 = 5. In
// an odd cell it joins h10 and h01, both 0, and the centre is 0.
TEST_F(LndLandscape, CellCentreFollowsTheDiagonalOfItsParity)
{
    // Cell (i, j) with h00 = h10 = h01 = 0 and h11 = 10.
    struct Case
    {
        u32 i, j;
        f32 centre;
    };
    const Case cases[] = {{0, 0, 5.0f}, {1, 0, 0.0f}, {0, 1, 0.0f}, {3, 5, 5.0f}, {6, 3, 0.0f}};
    for (const Case& c : cases)
    {
        SetMap(16, 64.0f, [&](u32 i, u32 j) { return i == c.i + 1 && j == c.j + 1 ? 10.0f : 0.0f; });
        EXPECT_FLOAT_EQ(c.centre, HeightAt((f32)c.i + 0.5f, (f32)c.j + 0.5f)) << c.i << "," << c.j;
    }
}

// Compares three answers for each cell: the diagonal in the index buffer, the one the height query
// uses, and the parity rule. If the mesh pattern and the query ever part, objects placed by
// GetHeight no longer sit on the drawn ground.
TEST_F(LndLandscape, HeightDiagonalsMatchTheAlternatingTriangulation)
{
    const u32 quads = 8;
    oxVector<u16> indices;
    lndIndexBufferManager::BuildAlternating(quads, quads, indices);
    // Takes the indices as a triangle list. Opposite corners of a quad share a triangle only if
    // the quad is split along the line between them, so finding both in one triangle proves the
    // diagonal.
    const auto meshDiagonal = [&](u32 a, u32 b) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const std::set<u32> tri{indices[t], indices[t + 1], indices[t + 2]};
            if (tri.count(a) && tri.count(b))
                return true;
        }
        return false;
    };
    // Eight samples a side leave seven cells with four samples of their own, so the last row and
    // column of quads are not visited.
    for (u32 j = 0; j + 1 < quads; ++j)
        for (u32 i = 0; i + 1 < quads; ++i)
        {
            SetMap(quads, 32.0f, [&](u32 x, u32 y) { return x == i + 1 && y == j + 1 ? 8.0f : 0.0f; });
            const bool queryRising = HeightAt((f32)i + 0.5f, (f32)j + 0.5f) > 0.0f;
            // A mesh of 8 quads has 9 vertices a row, hence quads + 1 as the stride, although the
            // map has 8 samples a row. Cell (1, 0) asks for vertices 1 and 11.
            const bool meshRising = meshDiagonal(i + j * (quads + 1), (i + 1) + (j + 1) * (quads + 1));
            EXPECT_EQ(meshRising, queryRising) << i << "," << j;
            EXPECT_EQ((i + j) % 2 == 0, queryRising) << i << "," << j;
        }
}

TEST_F(LndLandscape, EveryPointLiesOnThePlaneOfItsTriangle)
{
    // Four different heights a cell, so that each of its two triangles has a plane of its own.
    // A twist k = h11 - h10 - h01 + h00 of 18, -16, 1 and 1 in the cells below.
    const auto h = [](u32 i, u32 j) { return (f32)((i * i * 3 + j * j * 5 + i * j) % 17) + 0.25f * (f32)i; };
    SetMap(16, 64.0f, h);
    // The plane through three grid vertices at grid point (px, py), in double precision.
    const auto plane = [&](const f64 p[3][2], f64 px, f64 py) {
        const f64 z[3] = {h((u32)p[0][0], (u32)p[0][1]), h((u32)p[1][0], (u32)p[1][1]), h((u32)p[2][0], (u32)p[2][1])};
        const f64 ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = z[1] - z[0];
        const f64 vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1], vz = z[2] - z[0];
        const f64 nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        return z[0] - (nx * (px - p[0][0]) + ny * (py - p[0][1])) / nz;
    };
    struct Case
    {
        u32 i, j;
        // Position inside the cell, as fractions from its low corner along x and y.
        f32 a, b;
    };
    // Both triangles of even and odd cells, near and on their diagonals.
    const Case cases[] = {{2, 4, 0.7f, 0.2f}, {2, 4, 0.2f, 0.7f}, {2, 4, 0.5f, 0.5f},  {3, 4, 0.2f, 0.3f},
                          {3, 4, 0.8f, 0.6f}, {3, 4, 0.3f, 0.7f}, {6, 9, 0.1f, 0.85f}, {9, 11, 0.95f, 0.9f}};
    for (const Case& c : cases)
    {
        const f64 x0 = c.i, y0 = c.j, x1 = c.i + 1, y1 = c.j + 1;
        const bool even = (c.i + c.j) % 2 == 0;
        // Picks the triangle as the query should: in even cells b < a lies on the h10 side of the
        // diagonal, in odd cells a + b < 1 lies on the h00 side. Points on a diagonal may go
        // either way, since both planes agree there.
        const bool first = even ? c.b < c.a : c.a + c.b < 1.0f;
        const f64 evenLow[3][2] = {{x0, y0}, {x1, y0}, {x1, y1}}, evenHigh[3][2] = {{x0, y0}, {x0, y1}, {x1, y1}};
        const f64 oddLow[3][2] = {{x0, y0}, {x1, y0}, {x0, y1}}, oddHigh[3][2] = {{x1, y0}, {x0, y1}, {x1, y1}};
        const f64(&tri)[3][2] = even ? (first ? evenLow : evenHigh) : (first ? oddLow : oddHigh);
        // For cell (2, 4) at (0.7, 0.2) the corners are h00 = 15.5, h10 = 0.75, h11 = 14.75, so
        // the plane gives 15.5 - 0.7 * 14.75 + 0.2 * 14 = 7.975. Bilinear blending would give
        // 6.895, far outside the tolerance.
        const f64 expected = plane(tri, x0 + c.a, y0 + c.b);
        EXPECT_NEAR(expected, HeightAt((f32)c.i + c.a, (f32)c.j + c.b), 1e-4)
            << c.i << "," << c.j << " " << c.a << "," << c.b;
    }
}

TEST_F(LndLandscape, PointsOffTheMapTakeTheBorderAndBadPointsReadNothingOutside)
{
    SetMap(64, 256.0f, Hill);
    struct Case
    {
        f32 x, y;
        u32 i, j;
    };
    // 256 m over 64 samples: the map spans -128 to 128; the last column and row stand for
    // everything past them.
    const Case cases[] = {{-500.0f, 0.0f, 0, 32},
                          {1.0e9f, -1.0e9f, 63, 0},
                          {128.0f, 128.0f, 63, 63},
                          {-std::numeric_limits<f32>::infinity(), 4.0f, 0, 33}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Hill(c.i, c.j), m_pLandscape->GetHeight(c.x, c.y)) << c.x << "," << c.y;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // NaN has to come through as NaN from either coordinate, so that a caller can notice it
    // instead of getting a believable height. It needs isnan because NaN never equals itself.
    EXPECT_TRUE(std::isnan(m_pLandscape->GetHeight(nan, 3.0f)));
    EXPECT_TRUE(std::isnan(m_pLandscape->GetHeight(3.0f, nan)));
}

TEST_F(LndLandscape, CoarserSpacingReadsEverySecondSample)
{
    // Granularity 2 on 512 samples: leaves of 256 at two samples a quad, so the height between
    // two mesh vertices ignores the sample in between.
    SetMap(512, 2048.0f, [](u32 i, u32) { return i % 2 ? 100.0f : 0.0f; });
    m_pLandscape->GetGeometryManager()->SetGranularitySetting(2);
    // The spacing is kept from its first use, so the new setting counts only after a Clear.
    m_pLandscape->GetGeometryManager()->Clear();
    EXPECT_FLOAT_EQ(8.0f, m_pLandscape->GetGeometryManager()->GetGranularity());
    // Column 11 holds 100, but the mesh has vertices only at columns 10 and 12, both 0. The drawn
    // ground there is 0, and so is the answer.
    EXPECT_FLOAT_EQ(0.0f, HeightAt(11.0f, 4.0f));
    EXPECT_FLOAT_EQ(0.0f, HeightAt(10.5f, 4.0f));
}

TEST_F(LndLandscape, HeightsFollowEveryChangeOfTheMapOrTheMeshBetweenQueries)
{
    // The query keeps what it derives from the map's size, its sample counts and the mesh
    // spacing: after each change below (made one after another) this landscape, asked before
    // and after it, answers as a landscape asked for the first time after the same changes
    // (a size changed without a Clear keeps the old spacing, so that steps are no whole
    // number of samples).
    using Change = void (*)(lndLandscape&);
    // The order matters, as each change builds on those before it. The first does nothing and
    // gives a baseline; the last swaps the two side lengths, which a check of the area alone would
    // not notice.
    const Change changes[] = {
        [](lndLandscape&) {},
        [](lndLandscape& l) {
            l.GetGeometryManager()->SetGranularitySetting(2);
            l.GetGeometryManager()->Clear();
        },
        [](lndLandscape& l) { l.GetHeightMap()->SetSize(1500.0f, 1700.0f); },
        [](lndLandscape& l) {
            lndHeightMap& map = *l.GetHeightMap();
            // Only the sample counts change here, not the world size, so the cells become 1500 /
            // 600 = 2.5 m by 1700 / 440 = about 3.86 m. Hill gets its arguments swapped to make
            // the new heights differ from the old.
            map.GetFloatMap().Resize(600, 440);
            for (u32 j = 0; j < 440; ++j)
                for (u32 i = 0; i < 600; ++i)
                    map.SetRawHeight((s32)i, (s32)j, Hill(j, i));
        },
        [](lndLandscape& l) { l.GetGeometryManager()->Clear(); },
        [](lndLandscape& l) { l.GetHeightMap()->SetScale(3.0f); },
        [](lndLandscape& l) { l.GetHeightMap()->SetSize(1700.0f, 1500.0f); },
    };
    const P2f points[] = {{0.0f, 0.0f}, {13.3f, -41.7f}, {-700.2f, 655.9f}, {401.0f, 399.5f}, {5000.0f, -9.0f}};
    SetMap(512, 2048.0f, Hill);
    const auto heights = [&points](const lndLandscape& landscape) {
        std::vector<f32> out;
        for (const P2f& p : points)
            out.push_back(landscape.GetHeight(p.x, p.y));
        return out;
    };
    // The result is dropped on purpose: this first query makes the landscape derive its values, so
    // that the changes have something to outdate.
    heights(*m_pLandscape);
    for (size_t k = 0; k < std::size(changes); ++k)
    {
        changes[k](*m_pLandscape);
        // The mesh spacing is the geometry manager's, kept from its first use until a Clear:
        // the fresh landscape's is taken at the same steps as this one's.
        lndTestLandscape fresh;
        FillMap(*fresh.m_pLandscape, 512, 2048.0f, Hill);
        fresh.m_pLandscape->GetGeometryManager()->GetGranularity();
        // Replays all changes up to k, because the tested landscape has them all applied by now.
        for (size_t c = 0; c <= k; ++c)
        {
            changes[c](*fresh.m_pLandscape);
            fresh.m_pLandscape->GetGeometryManager()->GetGranularity();
        }
        // The fresh landscape gets its first height query here. Both run the same arithmetic on
        // the same inputs, so the heights are compared exactly.
        const std::vector<f32> expected = heights(*fresh.m_pLandscape), got = heights(*m_pLandscape);
        for (size_t p = 0; p < expected.size(); ++p)
            EXPECT_EQ(expected[p], got[p]) << "after change " << k << ", point " << p;
    }
}

TEST_F(LndLandscape, WithoutAWorkingMapEverythingIsZero)
{
    m_pLandscape->Exit();
    EXPECT_EQ(nullptr, m_pLandscape->GetHeightMap().Get());
    EXPECT_EQ(0.0f, m_pLandscape->GetHeight(10.0f, -3.0f));
    EXPECT_EQ(0.0f, m_pLandscape->GetMinimumHeight());
    EXPECT_EQ(0.0f, m_pLandscape->GetMaximumHeight());
    // Without a map the size falls back to that of a newly made height map, not to zero.
    EXPECT_EQ(lndHeightMap().GetSize(), m_pLandscape->GetSize());
    P3f hit;
    EXPECT_FALSE(m_pLandscape->Pick(mmRay(P3f(0, 0, 100), P3f(0, 0, -1)), hit));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(LndLandscape, WorkingMapsTakeTheFullMapAtMostAThousandSamplesWide)
{
    struct Case
    {
        u32 full, working, step;
    };
    // The step is full / working: 4096 samples are thinned to 1024 by taking every fourth, while
    // maps of 1024 or fewer are taken whole.
    const Case cases[] = {{2048, 1024, 2}, {4096, 1024, 4}, {1024, 1024, 1}, {256, 256, 1}, {32, 32, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.full);
        lndHeightMap& full = *m_pLandscape->GetFullMap();
        ASSERT_TRUE(full.GetFloatMap().Resize(c.full, c.full));
        // Writing only every fifth column and seventh row keeps the large maps quick. The other
        // samples keep what Resize left, so the check below reads the full map back instead of
        // repeating the formula.
        for (u32 j = 0; j < c.full; j += 7)
            for (u32 i = 0; i < c.full; i += 5)
                full.SetRawHeight((s32)i, (s32)j, (f32)(i * 3 + j));
        full.SetSize(1500.0f, 1700.0f);
        full.SetScale(0.25f);
        m_pLandscape->RebuildWorkingMaps();
        const lndHeightMap& working = *m_pLandscape->GetHeightMap();
        ASSERT_EQ(c.working, working.GetGridSize().x);
        ASSERT_EQ(c.working, working.GetGridSize().y);
        EXPECT_EQ(P2f(1500.0f, 1700.0f), working.GetSize());
        EXPECT_EQ(0.25f, working.GetScale());
        for (u32 j = 0; j < c.working; j += 37)
            for (u32 i = 0; i < c.working; i += 29)
                ASSERT_EQ(full.GetRawHeight((s32)(i * c.step), (s32)(j * c.step)),
                          working.GetRawHeight((s32)i, (s32)j));
        const lndHeightMap& base = *m_pLandscape->GetBaseMap();
        // Must stop the test on a mismatch, as memcmp below reads as many samples from the base
        // map as the working map has.
        ASSERT_EQ(working.GetGridSize(), base.GetGridSize());
        EXPECT_EQ(0, std::memcmp(working.GetFloatMap().GetData(), base.GetFloatMap().GetData(),
                                 sizeof(f32) * working.GetFloatMap().GetSampleCount()));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(LndLandscape, ResetLeavesFresh32By32Maps)
{
    SetMap(64, 256.0f, Hill);
    m_pLandscape->Reset();
    for (const lndHeightMap* map :
         {m_pLandscape->GetFullMap().Get(), m_pLandscape->GetHeightMap().Get(), m_pLandscape->GetBaseMap().Get()})
        EXPECT_EQ(P2u32(32, 32), map->GetGridSize());
    EXPECT_EQ(0.0f, HeightAt(5.0f, 5.0f));
}

TEST_F(LndLandscape, MissingArgumentsAreReportedInTheirOrder)
{
    lndLandscapePtr other(OX_NEW(2) lndLandscape);
    // Only the scene and the level-of-detail pointer are given; the six null arguments correspond
    // to the six conditions expected below.
    other->Init(nullptr, m_pScene.Get(), nullptr, nullptr, &m_fLod, nullptr, nullptr, nullptr);
    std::vector<std::string> landscape;
    // CountIf serves as a visitor here: the lambda collects each condition in recorded order and
    // the count is ignored.
    m_Log.CountIf([&](const tfRecordingLog::Record& r) {
        landscape.push_back(r.m_sCondition);
        return true;
    });
    // Further asserts may follow the first six, so only a minimum is asked. It must be an ASSERT,
    // since begin() + 6 would run past a shorter list.
    ASSERT_GE(landscape.size(), 6u);
    EXPECT_EQ((std::vector<std::string>{"_pGraphEngine", "_pBufferManager", "_pRenderSettings", "_pEventManager",
                                        "_pMaterial", "_pEditMaterial"}),
              std::vector<std::string>(landscape.begin(), landscape.begin() + 6));
    other->Exit();
}

TEST_F(LndLandscape, EveryFinishedLoadCallsTheCompletionCallback)
{
    // Finishing a load with no callback set must be harmless.
    m_pLandscape->OnLoadFinished();
    u32 calls = 0;
    m_pLandscape->SetCompletionCallback([&calls]() { ++calls; });
    m_pLandscape->OnLoadFinished();
    m_pLandscape->OnLoadFinished();
    EXPECT_EQ(2u, calls);
    // Clearing the callback also drops its reference to the local calls, which the landscape
    // outlives.
    m_pLandscape->SetCompletionCallback(nullptr);
    m_pLandscape->OnLoadFinished();
    EXPECT_EQ(2u, calls);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(LndLandscape, TexturesAndGeneratedMapsNeedTheirContainerAndShader)
{
    struct Case
    {
        bool shader;
        std::vector<std::string> conditions;
    };
    lndTestShader shader;
    // Both cases use the same landscape and the shader stays set, so the case without one has to
    // run first. Setting it removes exactly one of the three asserts.
    for (const Case& c : {Case{false, {"m_pShader != 0", "m_pTexContainer != 0", "m_pTexContainer != 0"}},
                          Case{true, {"m_pTexContainer != 0", "m_pTexContainer != 0"}}})
    {
        m_Log.Clear();
        if (c.shader)
            m_pLandscape->SetShader(&shader);
        // A real texture goes in, so the null pointer afterwards shows that a failed GenerateMap
        // clears the caller's pointer.
        WrapperDx11::TexturePtr map = WrapperDx11::Texture::s_Create();
        ASSERT_TRUE(map);
        EXPECT_FALSE(m_pLandscape->GenerateMap(map, 3.0f));
        EXPECT_EQ(nullptr, map.get());
        m_pLandscape->RefreshTextures();
        std::vector<std::string> conditions;
        m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            EXPECT_EQ("CORE", r.m_sModule);
            conditions.push_back(r.m_sCondition);
            return true;
        });
        EXPECT_EQ(c.conditions, conditions);
    }
    // The shader is gone before the fixture's landscape.
    m_pLandscape->Exit();
}

// ---- Picking
class LndPick : public LndLandscape
{
protected:
    // Each test gets a new fixture, so each starts from this ground: x and y from -128 to 128 in
    // cells of 4 m.
    LndPick() { SetMap(64, 256.0f, Hill); }
    bool Pick(const P3f& origin, const P3f& vec, P3f& hit) const { return m_pLandscape->Pick(mmRay(origin, vec), hit); }
};

TEST_F(LndPick, StraightDownHitsTheGroundWithinAQuarterMillimetre)
{
    for (const P2f& xy : {P2f(0.0f, 0.0f), P2f(-100.3f, 77.7f), P2f(63.1f, -120.9f), P2f(127.0f, 127.0f)})
    {
        P3f hit;
        ASSERT_TRUE(Pick(P3f(xy.x, xy.y, 40.0f), P3f(0.0f, 0.0f, -1.0f), hit)) << xy.x << "," << xy.y;
        // Exact equality holds because the ray has no x or y component, so no step along it can
        // move these coordinates.
        EXPECT_EQ(xy.x, hit.x);
        EXPECT_EQ(xy.y, hit.y);
        EXPECT_NEAR(m_pLandscape->GetHeight(xy.x, xy.y), hit.z, 1.0f / 4096.0f);
        // From above the box: it is entered first.
        ASSERT_TRUE(Pick(P3f(xy.x, xy.y, 500.0f), P3f(0.0f, 0.0f, -1.0f), hit));
        EXPECT_NEAR(m_pLandscape->GetHeight(xy.x, xy.y), hit.z, 1.0f / 4096.0f);
    }
}

TEST_F(LndPick, ObliqueRayStopsOnTheGround)
{
    P3f hit;
    const P3f vec(0.8f, 0.3f, -0.5f);
    ASSERT_TRUE(Pick(P3f(-200.0f, -90.0f, 80.0f), vec, hit));
    // The tolerance is wider than for vertical rays, because an error along a slanted ray also
    // shifts the point where the ground is read.
    EXPECT_NEAR(m_pLandscape->GetHeight(hit.x, hit.y), hit.z, 0.01f);
    // The hit lies on the ray.
    const P3f d = hit - P3f(-200.0f, -90.0f, 80.0f);
    // The cross product of the two directions seen from above is zero when they are parallel. It
    // checks x and y only; z is covered by the ground comparison.
    EXPECT_NEAR(0.0f, d.x * vec.y - d.y * vec.x, 1e-2f);
}

TEST_F(LndPick, RaysThatMissAreFalse)
{
    struct Case
    {
        const char* what;
        P3f origin, vec;
    };
    // The last ray runs level at 32.5, above the highest sample (just under 32) but below the box
    // top one metre higher, so it starts inside and must be followed until it leaves.
    const Case cases[] = {
        {"outside, pointing away", P3f(0.0f, 0.0f, 500.0f), P3f(0.0f, 0.0f, 1.0f)},
        {"outside, passing beside", P3f(400.0f, 0.0f, 20.0f), P3f(0.0f, 1.0f, 0.0f)},
        {"outside, box behind", P3f(300.0f, 0.0f, 20.0f), P3f(1.0f, 0.0f, 0.0f)},
        {"inside, leaving above the ground", P3f(0.0f, 0.0f, 32.5f), P3f(1.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // The odd starting value shows that a miss leaves the caller's point untouched.
        P3f hit(-7.0f, -7.0f, -7.0f);
        EXPECT_FALSE(Pick(c.origin, c.vec, hit)) << c.what;
        EXPECT_EQ(P3f(-7.0f, -7.0f, -7.0f), hit) << c.what;
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(LndPick, ZeroVectorIsReportedAndFalse)
{
    // Inside the box above the ground: a zero step would never leave.
    P3f hit;
    EXPECT_FALSE(Pick(P3f(0.0f, 0.0f, 33.0f), P3f(0.0f, 0.0f, 0.0f), hit));
    // ASSERT rather than EXPECT, because with no record FindIf would have nothing to return and r
    // is dereferenced below.
    ASSERT_EQ(1u, m_Log.CountAsserts());
    const tfRecordingLog::Record* r = m_Log.FindIf([](const tfRecordingLog::Record& x) { return true; });
    EXPECT_EQ("LANDSCAPE", r->m_sModule);
    EXPECT_EQ("_Ray.vec.x != 0 || _Ray.vec.y != 0 || _Ray.vec.z != 0", r->m_sCondition);
    EXPECT_EQ("Empty picking vector", r->m_sText);
}
} // namespace
