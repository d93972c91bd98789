#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "SpeedTreeRT.h"
#include "SpeedWind.h"

namespace
{
std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Load(CSpeedTreeRT& tree, const std::string& text)
{
    return tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

size_t StripLength(const CSpeedTreeRT::SIndexed& g, size_t level, size_t strip)
{
    return g.m_vLodStrips.at(level).at(strip).size();
}

const char* const kMinimal = "SPT 1\nsize 4\ntrunk 0.5 0.5\n";
} // namespace

TEST(SpeedTreeModel, TheSampleOakHasTheCountsOfItsDefinition)
{
    const std::string text = ReadFile("Data/Gfx/Trees/Sample/oak.spt");
    ASSERT_FALSE(text.empty());
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, text)) << tree.GetCurrentError();
    ASSERT_TRUE(tree.SetNumWindMatrices(4));
    ASSERT_TRUE(tree.Compute(nullptr, 1, true));
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g, CSpeedTreeRT::AllGeometry);
    // Branch levels 8 x 4, 6 x 2 and 4 x 1 (sides x rings), one strip each.
    EXPECT_EQ(9u * 5 + 7u * 3 + 5u * 2, g.m_sBranches.GetNumVertices());
    ASSERT_EQ(3u, g.m_sBranches.m_vLodStrips.size());
    EXPECT_EQ(4u * 18 + 2 * 3, StripLength(g.m_sBranches, 0, 0));
    EXPECT_EQ(2u * 14 + 2 * 1, StripLength(g.m_sBranches, 1, 0));
    EXPECT_EQ(10u, StripLength(g.m_sBranches, 2, 0));
    // Frond levels of 6 and 3 blades.
    EXPECT_EQ(4u * 9, g.m_sFronds.GetNumVertices());
    EXPECT_EQ(6u * 4 + 2 * 5, StripLength(g.m_sFronds, 0, 0));
    EXPECT_EQ(3u * 4 + 2 * 2, StripLength(g.m_sFronds, 1, 0));
    ASSERT_EQ(3u, g.m_vLeafLevels.size());
    EXPECT_EQ(60u, g.m_vLeafLevels[0].m_vLeaves.size());
    EXPECT_EQ(12u, g.m_vLeafLevels[2].m_vLeaves.size());
    EXPECT_FLOAT_EQ(0.8f, g.m_vLeafLevels[0].m_afAngleScalars[1]);
    EXPECT_EQ(2u, g.m_vLeafMap.size());
    EXPECT_TRUE(g.m_sBillboard.m_b360Present && g.m_sBillboard.m_bHorzPresent);
    EXPECT_EQ(4, g.m_sBillboard.m_nNumImages);
    // Image 1 of four in the right half: u from 0.625 to 0.75, corner 0 at the right top.
    ASSERT_EQ(32u, g.m_sBillboard.m_v360TexCoords.size());
    EXPECT_FLOAT_EQ(0.75f, g.m_sBillboard.m_v360TexCoords[8]);
    EXPECT_FLOAT_EQ(0.625f, g.m_sBillboard.m_v360TexCoords[10]);
    float box[6];
    tree.GetBoundingBox(box);
    EXPECT_FLOAT_EQ(0.f, box[2]);
    EXPECT_GT(box[5], 10.f); // the crown reaches above the trunk
    CSpeedTreeRT::SMapBank maps;
    tree.GetMapBank(maps);
    EXPECT_EQ("bark.tga", maps.m_astrBranchMaps[0]);
    EXPECT_EQ("leaves_n.tga", maps.m_astrCompositeMaps[2]);
    for (uint8_t index : g.m_sBranches.m_vWindMatrixIndex[1])
        ASSERT_LT(index, 4);
    for (float weight : g.m_sBranches.m_vWindWeight[0])
        ASSERT_TRUE(weight >= 0.f && weight < 1.f);
}

TEST(SpeedTreeModel, StripsSplitBandsInOrderAndEveryIndexNamesAVertexOfItsLevel)
{
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, std::string(kMinimal) + "branch 4 4 1\nbranch 4 4 2\nbranch 3 1 0\n"));
    ASSERT_TRUE(tree.Compute(nullptr, 0, true));
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g, CSpeedTreeRT::BranchGeometry);
    ASSERT_EQ(3u, g.m_sBranches.m_vLodStrips.size());
    ASSERT_EQ(2u, g.m_sBranches.m_vLodStrips[1].size());
    // Two bands of 10 indices joined: 22 in each strip of the second level.
    EXPECT_EQ(22u, StripLength(g.m_sBranches, 1, 0));
    EXPECT_EQ(22u, StripLength(g.m_sBranches, 1, 1));
    EXPECT_TRUE(g.m_sBranches.m_vLodStrips[2].empty());
    for (size_t level = 0; level < 2; ++level)
        for (const auto& strip : g.m_sBranches.m_vLodStrips[level])
            for (uint16_t i : strip)
                ASSERT_TRUE(i >= 25 * level && i < 25 * (level + 1)) << "level " << level << " index " << i;
}

TEST(SpeedTreeModel, SizeSeedAndDeletionShapeTheComputedTree)
{
    const std::string text = ReadFile("Data/Gfx/Trees/Sample/oak.spt");
    CSpeedTreeRT a, b;
    ASSERT_TRUE(Load(a, text) && Load(b, text));
    b.SetTreeSize(20.f, 0.f);
    ASSERT_TRUE(a.Compute(nullptr, 1, true) && b.Compute(nullptr, 2, true));
    float boxA[6], boxB[6];
    a.GetBoundingBox(boxA);
    b.GetBoundingBox(boxB);
    EXPECT_NEAR(2.f * (boxA[5] - boxA[2]), boxB[5] - boxB[2], 1e-3f) << "the size scales the whole tree";
    CSpeedTreeRT::SGeometry ga, gb;
    a.GetGeometry(ga, CSpeedTreeRT::LeafGeometry);
    b.GetGeometry(gb, CSpeedTreeRT::LeafGeometry);
    ASSERT_EQ(ga.m_vLeafLevels[0].m_vLeaves.size(), gb.m_vLeafLevels[0].m_vLeaves.size());
    EXPECT_NE(2.f * ga.m_vLeafLevels[0].m_vLeaves[0].m_afCentre[0], gb.m_vLeafLevels[0].m_vLeaves[0].m_afCentre[0])
        << "another seed turns the leaves";
    CSpeedTreeRT c;
    ASSERT_TRUE(Load(c, text) && c.Compute(nullptr, 1, true));
    CSpeedTreeRT::SGeometry gc;
    c.GetGeometry(gc, CSpeedTreeRT::LeafGeometry);
    EXPECT_EQ(ga.m_vLeafLevels[0].m_vLeaves[5].m_afCentre[1], gc.m_vLeafLevels[0].m_vLeaves[5].m_afCentre[1])
        << "the same seed gives the same tree";
    a.DeleteBranchGeometry();
    a.DeleteLeafGeometry();
    CSpeedTreeRT::SGeometry after;
    a.GetGeometry(after, CSpeedTreeRT::AllGeometry);
    EXPECT_EQ(0u, after.m_sBranches.GetNumVertices());
    EXPECT_TRUE(after.m_vLeafLevels.empty());
    EXPECT_TRUE(after.m_sBillboard.m_b360Present) << "billboards outlive the deleted geometry";
}

TEST(SpeedTreeModel, MalformedTextsFailWithTheirReason)
{
    struct Row
    {
        const char* m_szCase;
        std::string m_strText;
        const char* m_szError;
    };
    const std::string big(600, 'x');
    const Row rows[] = {
        {"empty", "", "empty tree model"},
        {"no header", "size 4\n", "\"SPT 1\" expected"},
        {"other version", "SPT 2\n", "\"SPT 1\" expected"},
        {"unknown keyword", std::string(kMinimal) + "roots 4\n", "line 4: unknown keyword \"roots\""},
        {"sides out of range", std::string(kMinimal) + "branch 2 1 1\n", "is not a whole number from 3 to 32"},
        {"rings as a fraction", std::string(kMinimal) + "branch 4 1.5 1\n", "is not a whole number"},
        {"more strips than rings", std::string(kMinimal) + "branch 4 1 2\n", "more strips than rings"},
        {"missing value", std::string(kMinimal) + "trunk 1\n", "\"trunk\" takes 2 values"},
        {"not a number", "SPT 1\nsize ten\n", "is not a number from"},
        {"infinite", "SPT 1\nsize inf\n", "is not a number from"},
        {"nine branch levels",
         std::string(kMinimal) +
             [] {
                 std::string s;
                 for (int i = 0; i < 9; ++i)
                     s += "branch 3 1 1\n";
                 return s;
             }(),
         "more than 8 branch levels"},
        {"leaves without a map", std::string(kMinimal) + "leaves 10\n", "leaves without a leaf-map entry"},
        {"one angle scalar", std::string(kMinimal) + "leafcard 1 1 0.5 0.5 0 0 0 0 1 1\nleaves 4 1\n",
         "both angle scalars or none"},
        {"a line too long", "SPT 1\n# " + big + "\n", "longer than 512 bytes"},
        {"a NUL byte", std::string("SPT 1\nsize 4\0\n", 14), "NUL byte"},
        {"a map name too long", "SPT 1\nmaps branch " + std::string(200, 'a') + " -\n", "longer than 128"},
    };
    for (const Row& row : rows)
    {
        CSpeedTreeRT tree;
        EXPECT_FALSE(Load(tree, row.m_strText)) << row.m_szCase;
        EXPECT_NE(std::string(tree.GetCurrentError()).find(row.m_szError), std::string::npos)
            << row.m_szCase << ": " << tree.GetCurrentError();
        EXPECT_FALSE(tree.Compute(nullptr, 0, true)) << row.m_szCase << ": nothing to compute";
    }
}

TEST(SpeedTreeLod, ValuesPickLevelsFadesAndBillboards)
{
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, std::string(kMinimal) + "branch 4 1 1\nbranch 4 1 1\nleafcard 1 1 0.5 0.5 0 0 0 0 1 1\n"
                                                   "leaves 4\nleaves 2\nbillboard 2 0 0 1 1\n"));
    ASSERT_TRUE(tree.Compute(nullptr, 0, true));
    struct Row
    {
        float m_fLod;
        bool m_bDrop;
        int m_nBranch;
        float m_fBranchAlpha;
        int m_nLeaf0, m_nLeaf1;
        float m_fFade;
    };
    const Row rows[] = {
        {1.f, false, 0, 84.f, 0, -1, 0.f},                 // full detail
        {0.75f, false, 0, 84.f + 0.5f * 171.f, 0, 1, 0.f}, // half way out of level 0
        {0.5f, false, 1, 84.f, 1, -1, 0.f},                // the last level does not fade
        {0.05f, false, 1, 84.f, 1, -1, 0.5f},              // billboards fade in below 0.1
        {0.f, false, 1, 84.f, 1, -1, 1.f},
        {0.f, true, -1, 255.f, -1, -1, 1.f}, // dropped to the billboard
        {2.f, false, 0, 84.f, 0, -1, 0.f},   // clamped
    };
    for (const Row& row : rows)
    {
        CSpeedTreeRT::SetDropToBillboard(row.m_bDrop);
        CSpeedTreeRT::SLodValues v;
        tree.GetLodValues(v, row.m_fLod);
        EXPECT_EQ(row.m_nBranch, v.m_nBranchLodLevel) << row.m_fLod;
        EXPECT_FLOAT_EQ(row.m_fBranchAlpha, v.m_fBranchAlphaTestValue) << row.m_fLod;
        EXPECT_EQ(row.m_nLeaf0, v.m_anLeafLodLevels[0]) << row.m_fLod;
        EXPECT_EQ(row.m_nLeaf1, v.m_anLeafLodLevels[1]) << row.m_fLod;
        EXPECT_FLOAT_EQ(row.m_fFade, v.m_fBillboardFadeOut) << row.m_fLod;
    }
    CSpeedTreeRT::SetDropToBillboard(false);
    // A tree without branch levels or billboards still answers level 0, never below.
    CSpeedTreeRT bare;
    ASSERT_TRUE(Load(bare, kMinimal) && bare.Compute(nullptr, 0, true));
    CSpeedTreeRT::SetDropToBillboard(true);
    CSpeedTreeRT::SLodValues v;
    bare.GetLodValues(v, 0.f);
    EXPECT_EQ(0, v.m_nBranchLodLevel);
    EXPECT_EQ(-1, v.m_anLeafLodLevels[0]);
    EXPECT_EQ(0.f, v.m_fBillboardFadeOut);
    CSpeedTreeRT::SetDropToBillboard(false);
}

TEST(SpeedTreeLod, TheCameraGivesAnglesHorizontalFadeAndBillboardFrames)
{
    CSpeedTreeRT tree;
    ASSERT_TRUE(Load(tree, std::string(kMinimal) + "hbillboard 0 0 1 1\n") && tree.Compute(nullptr, 0, true));
    struct Row
    {
        float m_afDir[3];
        float m_fAzimuth, m_fPitch, m_fHorzFade;
    };
    const Row rows[] = {
        {{0.f, 1.f, 0.f}, 90.f, 0.f, 0.f},
        {{-1.f, 0.f, -1.f}, 180.f, -45.f, 0.5f},
        {{0.f, 0.f, -1.f}, 0.f, -90.f, 1.f},
    };
    const float origin[3] = {0.f, 0.f, 0.f};
    for (const Row& row : rows)
    {
        CSpeedTreeRT::SetCamera(origin, row.m_afDir);
        float azimuth = 0.f, pitch = 0.f;
        CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
        EXPECT_NEAR(row.m_fAzimuth, azimuth, 1e-4f);
        EXPECT_NEAR(row.m_fPitch, pitch, 1e-4f);
        EXPECT_NEAR(row.m_fHorzFade, tree.GetHorzBillboardFadeValue(), 1e-5f);
    }
    const float east[3] = {1.f, 0.f, 0.f};
    CSpeedTreeRT::SetCamera(origin, east);
    CSpeedTreeRT::SBillboardLighting l;
    tree.UpdateBillboardLighting(l);
    // Corners face back along the view, bent to the sides; binormals point up.
    EXPECT_LT(l.m_afNormals[0], -0.9f);
    EXPECT_FLOAT_EQ(-l.m_afNormals[1], l.m_afNormals[4]);
    EXPECT_FLOAT_EQ(1.f, l.m_afBinormals[11]);
}

TEST(SpeedTreeWind, SettingsLoadOrFailWholly)
{
    struct Row
    {
        const char* m_szText;
        bool m_bOk;
        int m_nWind, m_nLeaf;
        const char* m_szError;
    };
    const Row rows[] = {
        {"[Wind]\nNumWindMatrices = 6\nNumLeafAngles = 8\n# note\nStrength = 0.5\n", true, 6, 8, ""},
        {"NumWindMatrices = 40\n", false, 4, 4, "line 1: value of \"NumWindMatrices\" out of range"},
        {"NumWindMatrices = 0\n", false, 4, 4, "out of range"},
        {"NumLeafAngles = 2.5\n", false, 4, 4, "out of range"},
        {"Strength = 0.5\nGust = 1\n", false, 4, 4, "line 2: unknown key \"Gust\""},
        {"Strength 0.5\n", false, 4, 4, "expected \"key = value\""},
        {"Direction = 0 0 0\n", false, 4, 4, "out of range"},
        {"Strength = nan\n", false, 4, 4, "is not a number"},
    };
    for (const Row& row : rows)
    {
        CSpeedWind wind;
        EXPECT_EQ(row.m_bOk, wind.Load(row.m_szText, std::string(row.m_szText).size())) << row.m_szText;
        EXPECT_EQ(row.m_nWind, wind.GetNumWindMatrices()) << row.m_szText;
        EXPECT_EQ(row.m_nLeaf, wind.GetNumLeafAngleMatrices()) << row.m_szText;
        EXPECT_NE(std::string(wind.GetError()).find(row.m_szError), std::string::npos) << wind.GetError();
        EXPECT_EQ((size_t)wind.GetNumWindMatrices() * 16, wind.GetWindMatrices().size());
    }
    const std::string shipped = ReadFile("Data/Engine/Trees/SpeedWind.ini");
    CSpeedWind wind;
    ASSERT_TRUE(wind.Load(shipped.data(), shipped.size())) << wind.GetError();
    EXPECT_EQ(8, wind.GetNumLeafAngleMatrices());
    // Matrices turn about the ground axis across the wind, so the vertical axis tilts.
    wind.Advance(1.f);
    const float* m = wind.GetWindMatrix(0);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(nullptr, wind.GetWindMatrix(4));
    EXPECT_NE(1.f, m[10]);
    EXPECT_FLOAT_EQ(1.f, m[15]);
}
