// The planet transport batch and the planet node drawn through the stand-in: the vertices a quad and a segment write, the index list of its
// buffer, and its flushes (the full batch flushed before the next quad, one indexed draw of the
// held quads with the batch's technique of the transport effect).
#include <gtest/gtest.h>

#include <filesystem>

#include <string>

#include "ggPlanet.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "ggPlanetQuadBatch.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "tfD3D11Control.h"

namespace
{
// Checks two levels of drawing: a quad batch driven directly, and a planet node whose passes issue
// their own draws. The batch tests read back vertices, indices and counters, while the drawing
// tests read the D3D11 call log. That log is shared and keeps growing, so each test clears it
// after InitResources and just before the calls it measures. PlanetNodeDraws reuses the log filter
// of PlanetQuadBatchDraws and compares the order of technique names. The corner table fixes the
// vertex order within a quad: corners 0 and 1 have x = 0, corners 2 and 3 have x = 1.
const P2f kPlanetBatchCorners[4] = {P2f(0.0f, 1.0f), P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), P2f(1.0f, 1.0f)};
}

TEST(PlanetQuadBatch, QuadsAndSegmentsWriteFourVerticesWithTheFixedCorners)
{
    ggPlanetQuadBatch batch;
    const P3f a(0.0f, 0.0f, 1.0f), b(0.0f, 1.0f, 0.0f), heading(1.0f, 0.0f, 0.0f);
    const mgColor red(255, 0, 0, 255), blue(0, 0, 255, 64);
    batch.AddQuad(a, heading, red);
    batch.AddSegment(a, b, red, blue);
    ASSERT_EQ(2u, batch.GetQuadCount());
    for (u32 corner = 0; corner < 4; ++corner)
    {
        const ggPlanetQuadBatch::Vertex& q = batch.GetVertex(corner);
        EXPECT_EQ(kPlanetBatchCorners[corner], q.m_Corner) << corner;
        EXPECT_EQ(a, q.m_Point);
        EXPECT_EQ(heading, q.m_Vector);
        EXPECT_EQ(red, q.m_Color);
        // The segment was added second, so its vertices are 4 to 7, right after the quad's 0 to 3.
        const ggPlanetQuadBatch::Vertex& s = batch.GetVertex(4 + corner);
        EXPECT_EQ(kPlanetBatchCorners[corner], s.m_Corner) << corner;
        // The x of the corner tells the end: corners 0 and 1 take point and colour from a, corners
        // 2 and 3 from b.
        EXPECT_EQ(corner < 2 ? a : b, s.m_Point) << corner;
        EXPECT_EQ(corner < 2 ? red : blue, s.m_Color) << corner;
        EXPECT_EQ(b - a, s.m_Vector) << "every segment vertex carries B - A";
    }
}

TEST(PlanetQuadBatch, IndicesMakeTwoTrianglesPerQuadOverTheWholeCapacity)
{
    oxVector<u16> indices;
    ggPlanetQuadBatch::s_BuildIndices(indices);
    ASSERT_EQ(6000u, indices.size());
    // The first two quads show the step of 4 vertices, the last one the upper end: quad 999 has
    // base 3996 and uses vertices up to 3999, which still fit a u16.
    const u32 quads[] = {0u, 1u, 999u};
    for (u32 i : quads)
    {
        const u16 base = (u16)(4 * i);
        // Both triangles share the diagonal from corner 0 to corner 2. Quad 1 gives 4, 5, 6 and 6,
        // 7, 4.
        const u16 expected[6] = {base, (u16)(base + 1), (u16)(base + 2), (u16)(base + 2), (u16)(base + 3), base};
        for (u32 k = 0; k < 6; ++k)
            EXPECT_EQ(expected[k], indices[(size_t)i * 6 + k]) << "quad " << i << " index " << k;
    }
}

class PlanetQuadBatchDraws : public mgShaderTest
{
protected:
    PlanetQuadBatchDraws() : mgShaderTest(u"PlanetQuadBatchDraws") {}
    struct Draw
    {
        std::string m_Technique;
        int64_t m_IndexCount;
    };
    // Filters the call log down to its DrawIndexed entries, in call order. A draw logged without a
    // technique becomes "-", since a std::string cannot be built from null. The first logged
    // argument is the index count.
    static std::vector<Draw> IndexedDraws()
    {
        std::vector<Draw> out;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "DrawIndexed")
                out.push_back(Draw{call.m_pTechnique ? call.m_pTechnique : "-", call.m_aArgs[0]});
        return out;
    }
};

TEST_F(PlanetQuadBatchDraws, TheQuadAfterAFullBatchFlushesTheFirstThousandInOneDraw)
{
    ggPlanetQuadBatch batch;
    ASSERT_TRUE(batch.InitResources());
    // The technique has to be set before the quads are added, because the overflow flush inside
    // AddQuad draws with whatever is set at that moment.
    batch.SetTechnique("tQuad");
    tfD3D11ClearCallLog();
    for (u32 i = 0; i < ggPlanetQuadBatch::kCapacity; ++i)
        batch.AddQuad(P3f(0.0f, 0.0f, 1.0f), P3f(1.0f, 0.0f, 0.0f), mgColor(255, 255, 255, 255));
    EXPECT_EQ(0u, batch.GetFlushCount()) << "a full batch waits for the next quad";
    EXPECT_TRUE(IndexedDraws().empty());
    batch.AddQuad(P3f(0.0f, 1.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f), mgColor(0, 255, 0, 255));
    EXPECT_EQ(1u, batch.GetFlushCount());
    EXPECT_EQ(1000u, batch.GetLastFlushedCount());
    ASSERT_EQ(1u, batch.GetQuadCount());
    EXPECT_EQ(P3f(0.0f, 1.0f, 0.0f), batch.GetVertex(0).m_Point) << "the 1001st quad starts the new batch";
    std::vector<Draw> draws = IndexedDraws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ("tQuad", draws[0].m_Technique);
    // 1000 quads of 6 indices each; the quad that triggered the flush is not among them.
    EXPECT_EQ(6000, draws[0].m_IndexCount);

    tfD3D11ClearCallLog();
    // The one held quad was added under tQuad but is drawn as tLine: the technique belongs to the
    // flush, not to the quad.
    batch.SetTechnique("tLine");
    batch.Draw();
    draws = IndexedDraws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ("tLine", draws[0].m_Technique);
    EXPECT_EQ(6, draws[0].m_IndexCount);
    EXPECT_EQ(0u, batch.GetQuadCount());
    // 1000 records from the overflow flush plus 1 from Draw: a flush in the middle of a frame must
    // not drop the earlier records.
    EXPECT_EQ(1001u, batch.GetDrawnQuads().size()) << "the frame's records are all handed on";

    tfD3D11ClearCallLog();
    // The count stays at 2, one for the overflow and one for Draw, because an empty flush is not
    // counted.
    batch.Flush();
    EXPECT_TRUE(IndexedDraws().empty()) << "an empty batch draws nothing";
    EXPECT_EQ(2u, batch.GetFlushCount());
}

// The planet node's main pass through the planet effect: the techniques of its draws.
class PlanetNodeDraws : public PlanetQuadBatchDraws
{};

TEST_F(PlanetNodeDraws, ModeTwoWithAnUngroupedSelectionDrawsOnlyTheHoverAfterTheContinents)
{
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    planet->AddContinent(OX_NEW(0) ggPlanetContinent());
    planet->AddContinent(OX_NEW(0) ggPlanetContinent());
    // Continent 0 is selected without being linked to another, so it has no group. The picked
    // continent 1 is the one drawn as hovered.
    planet->SetSelected(0);
    planet->SetPicked(1);
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    // Each row lists the whole pass in draw order. Mode 1 adds the selected and hovered highlights
    // to the 5 base draws, which makes 7. Mode 2 highlights the selection through its group, so
    // here just the hover is added, which makes 6.
    const struct
    {
        s32 m_Mode;
        std::vector<std::string> m_Expected;
    } rows[] = {
        {2, {"tSea", "tBeach", "tBeach", "tContinent", "tContinent", "tContinentHovered"}},
        {1, {"tSea", "tBeach", "tBeach", "tContinent", "tContinent", "tContinentSelected", "tContinentHovered"}},
        {0, {"tSea", "tBeach", "tBeach", "tContinent", "tContinent"}},
    };
    for (const auto& row : rows)
    {
        node->SetDisplayMode(row.m_Mode);
        // Without this clear, a row would also see the draws of the rows before it.
        tfD3D11ClearCallLog();
        // The returned number must match the indexed draws actually logged, which the list below
        // checks by name.
        EXPECT_EQ((u32)row.m_Expected.size(), node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f)));
        std::vector<std::string> techniques;
        for (const Draw& draw : IndexedDraws())
            techniques.push_back(draw.m_Technique);
        EXPECT_EQ(row.m_Expected, techniques) << "mode " << row.m_Mode;
    }
}

TEST_F(PlanetNodeDraws, ContinentsFacingAwaySkipTheMainPassButNotTheUnwrappedMap)
{
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    planet->AddContinent(OX_NEW(0) ggPlanetContinent());
    ggPlanetContinent* behind = OX_NEW(0) ggPlanetContinent();
    // The eye sits at +x, so a continent pointing to -x is on the far side. The other one keeps
    // its default direction and is drawn.
    behind->SetDirection(P3f(-1.0f, 0.0f, 0.0f));
    planet->AddContinent(behind);
    // Turning the beaches off leaves one draw per visible continent, so a skipped continent shows
    // directly in the list.
    planet->SetDrawBeaches(false);
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    const auto techniques = [this] {
        std::vector<std::string> out;
        for (const Draw& draw : IndexedDraws())
            out.push_back(draw.m_Technique);
        return out;
    };
    tfD3D11ClearCallLog();
    EXPECT_EQ(2u, node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f)));
    EXPECT_EQ((std::vector<std::string>{"tSea", "tContinent"}), techniques());
    tfD3D11ClearCallLog();
    // One clear and one draw for each of the two continents: the flat map shows the whole planet,
    // so facing does not matter.
    EXPECT_EQ(3u, node->RenderUnwrapped());
    EXPECT_EQ((std::vector<std::string>{"tClear", "tUnwrap", "tUnwrap"}), techniques());
}

TEST_F(PlanetNodeDraws, TheShippedCloudsDrawTheAtmosphereAfterTheScene)
{
    // The shared textures ship under Data/Gfx/Planet: the noise and beach tiles and the clouds.
    for (const char* path : {ggPlanet::kNoisePath, ggPlanet::kBeachPath, ggPlanet::kCloudsPath})
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    planet->AddContinent(OX_NEW(0) ggPlanetContinent());
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    tfD3D11ClearCallLog();
    // At 1.35 from the centre the eye is half way through the 1.2 to 1.5 range of s_EyeDistance,
    // away from both clamped ends.
    node->RenderAfterScene(P3f(1.35f, 0.0f, 0.0f));
    std::vector<std::string> techniques;
    for (const Draw& draw : IndexedDraws())
        techniques.push_back(draw.m_Technique);
    EXPECT_EQ((std::vector<std::string>{"tAtmosphere"}), techniques);
    // The technique list would not reveal an error logged while loading or drawing, so the log is
    // checked too.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
