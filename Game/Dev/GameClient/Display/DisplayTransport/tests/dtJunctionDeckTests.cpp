// The paved centre of a junction built from its connectors: the outline through the connectors'
// mouths (sharp joins through the crossing of the kerb lines, curved joins through one or three
// curve points, invalid lines through their kerb corners), and the deck model chosen from the
// roads' way pieces (the shared deck of a through road at a three-way junction, else the
// shortest name), its texture translation and height.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "dtDeckMeshModel.h"
#include "dtJunctionConnector.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "stCoTransportJunction.h"

namespace
{
// A connector whose road comes into the junction along dir, its mouth 10 from the centre: the
// edge corners A (left) and B (right) 5 to each side, the kerb tangents C and D 1 further out,
// the kerb corners E and F 8 to each side.
dtJunctionDeckConnector DeckTestArm(const P2f& dir)
{
    dtJunctionDeckConnector arm;
    const P2f left(-dir.y, dir.x);
    const P2f mouth = -dir * 10.0f;
    arm.m_Dir = dir;
    arm.m_aPoints[dtJunctionPoint_A] = mouth + left * 5.0f;
    arm.m_aPoints[dtJunctionPoint_B] = mouth - left * 5.0f;
    arm.m_aPoints[dtJunctionPoint_C] = mouth + left * 5.0f - dir;
    arm.m_aPoints[dtJunctionPoint_D] = mouth - left * 5.0f - dir;
    arm.m_aPoints[dtJunctionPoint_E] = mouth + left * 8.0f;
    arm.m_aPoints[dtJunctionPoint_F] = mouth - left * 8.0f;
    return arm;
}

// A crossing, counter-clockwise from the east arm: each arm's right side faces the next arm.
oxVector<dtJunctionDeckConnector> DeckTestCrossing()
{
    oxVector<dtJunctionDeckConnector> arms;
    for (const P2f& dir : {P2f(-1, 0), P2f(0, -1), P2f(1, 0), P2f(0, 1)})
        arms.push_back(DeckTestArm(dir));
    return arms;
}

void DeckExpectPoint(const P2f& expected, const P2f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
}

class TransportJunctionDeck : public testing::Test
{
protected:
    // A way piece of that model with that texture translation.
    const dtRoadMeshInstance* Way(const char* name, f32 translation)
    {
        dtPsRoadMeshModel* model =
            m_Manager.GetOrCreateRoadMeshModel(oxString(("Data/Gfx/Road/" + std::string(name) + ".sgbin").c_str()));
        EXPECT_NE(nullptr, model) << name;
        m_Entries.push_back(std::make_unique<dtPsRoadMesh>());
        EXPECT_TRUE(m_Entries.back()->Create(P3f(0.0f, 0.0f, 0.0f), false, translation, model));
        m_Instances.push_back(std::make_unique<dtRoadMeshInstance>());
        m_Instances.back()->PlaceFree(*m_Entries.back());
        return m_Instances.back().get();
    }
    dtPsDeckMeshModel* Deck(const char* name)
    {
        dtPsDeckMeshModel* deck =
            m_Manager.GetOrCreateDeckMeshModel(oxString(("Data/Gfx/Road/" + std::string(name) + ".sgbin").c_str()));
        EXPECT_NE(nullptr, deck) << name;
        return deck;
    }

    // The names interned by the models need the string table.
    tfStringTableLog m_Log;
    dtTransportManager m_Manager;
    std::vector<std::unique_ptr<dtPsRoadMesh>> m_Entries;
    std::vector<std::unique_ptr<dtRoadMeshInstance>> m_Instances;
};

TEST_F(TransportJunctionDeck, SharpJoinsGiveEachConnectorItsKerbTangentTheCrossingAndThePreviousOnesOther)
{
    const oxVector<dtJunctionDeckConnector> arms = DeckTestCrossing();
    oxVector<P2f> outline;
    dtJunctionDeckPiece::BuildOutline(arms, outline);
    ASSERT_EQ(12u, outline.size());
    // From the last arm down to the first: C of the arm, the crossing of its kerb line with the
    // previous arm's, D of the previous arm.
    const P2f crossings[4] = {P2f(5, -5), P2f(5, 5), P2f(-5, 5), P2f(-5, -5)};
    for (u32 step = 0; step < 4; ++step)
    {
        const u32 i = 3 - step, p = (i + 3) % 4;
        DeckExpectPoint(arms[i].m_aPoints[dtJunctionPoint_C], outline[step * 3], "C of the arm");
        DeckExpectPoint(crossings[i], outline[step * 3 + 1], "the crossing");
        DeckExpectPoint(arms[p].m_aPoints[dtJunctionPoint_D], outline[step * 3 + 2], "D of the previous arm");
    }
    // Parallel kerb lines do not cross: the point midway between the two tangents stands in.
    oxVector<dtJunctionDeckConnector> straight;
    straight.push_back(DeckTestArm(P2f(-1, 0)));
    straight.push_back(DeckTestArm(P2f(1, 0)));
    dtJunctionDeckPiece::BuildOutline(straight, outline);
    ASSERT_EQ(6u, outline.size());
    DeckExpectPoint((straight[1].m_aPoints[dtJunctionPoint_C] + straight[0].m_aPoints[dtJunctionPoint_D]) * 0.5f,
                    outline[1], "parallel lines");
}

TEST_F(TransportJunctionDeck, CurvedJoinsAddOnePointUpToHalfATurnAndThreeBeyond)
{
    struct Case
    {
        f32 m_fAngle;
        std::vector<f32> m_vAt;
    } cases[] = {{1.5f, {0.5f}}, {3.1415927f, {0.5f}}, {3.3f, {0.25f, 0.5f, 0.75f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fAngle);
        oxVector<dtJunctionDeckConnector> arms = DeckTestCrossing();
        // The join from arm 1 to arm 0 (arm 0's record) is curved.
        arms[0].m_bCurved = true;
        arms[0].m_fAngle = c.m_fAngle;
        oxVector<P2f> outline;
        dtJunctionDeckPiece::BuildOutline(arms, outline);
        const u32 m = (u32)c.m_vAt.size();
        ASSERT_EQ(11u + m, outline.size());
        // Arm 1's group comes third: C of arm 1, the curve points, D of arm 0.
        DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_C], outline[6], "C of arm 1");
        DeckExpectPoint(arms[0].m_aPoints[dtJunctionPoint_D], outline[7 + m], "D of arm 0");
        // The curve runs between the middles of the edge and kerb corners, as the simulation's.
        const P2f u = (arms[1].m_aPoints[dtJunctionPoint_A] + arms[1].m_aPoints[dtJunctionPoint_E]) * 0.5f;
        const P2f v = (arms[0].m_aPoints[dtJunctionPoint_B] + arms[0].m_aPoints[dtJunctionPoint_F]) * 0.5f;
        f32 s0 = 0.0f, s1 = 0.0f;
        const f32 k = stCoTransportJunction::ComputeCornerTangents(u, arms[1].m_Dir, v, arms[0].m_Dir, s0, s1, 4);
        for (u32 j = 0; j < m; ++j)
            DeckExpectPoint(stCoTransportJunction::EvaluateCorner(u, arms[1].m_Dir * (s0 * k), v,
                                                                  -arms[0].m_Dir * (s1 * k), c.m_vAt[j]),
                            outline[7 + j], "a curve point");
    }
}

TEST_F(TransportJunctionDeck, InvalidLinesGiveTheirKerbCornersAndTwoNeighboursNoJoin)
{
    oxVector<dtJunctionDeckConnector> arms = DeckTestCrossing();
    arms[1].m_bInvalid = true;
    arms[0].m_bInvalid = true;
    oxVector<P2f> outline;
    dtJunctionDeckPiece::BuildOutline(arms, outline);
    // Arm 1 to arm 0: only E of arm 1 and F of arm 0. Arm 2 to arm 1 ends at F of arm 1; arm 0 to
    // arm 3 starts at E of arm 0.
    ASSERT_EQ(11u, outline.size());
    DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_F], outline[5], "F of arm 1 ends arm 2's group");
    DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_E], outline[6], "E of arm 1");
    DeckExpectPoint(arms[0].m_aPoints[dtJunctionPoint_F], outline[7], "F of arm 0");
    DeckExpectPoint(arms[0].m_aPoints[dtJunctionPoint_E], outline[8], "E of arm 0");
}

TEST_F(TransportJunctionDeck, AllPavementJoinsRunAlongTheEdgeCorners)
{
    oxVector<dtJunctionDeckConnector> arms = DeckTestCrossing();
    for (dtJunctionDeckConnector& arm : arms)
        arm.m_bPavement = true;
    oxVector<P2f> outline;
    dtJunctionDeckPiece::BuildOutline(arms, outline);
    // A of the arm, the crossing of the edge lines, B of the previous arm.
    ASSERT_EQ(12u, outline.size());
    DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_A], outline[6], "A of arm 1");
    DeckExpectPoint(P2f(5, 5), outline[7], "the edge lines cross");
    DeckExpectPoint(arms[0].m_aPoints[dtJunctionPoint_B], outline[8], "B of arm 0");
    // Next to a paved arm the kerb corner comes before A, and after B.
    arms[2].m_bPavement = false;
    dtJunctionDeckPiece::BuildOutline(arms, outline);
    DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_E], outline[7], "E of arm 1, whose next arm is not paved");
    DeckExpectPoint(arms[1].m_aPoints[dtJunctionPoint_A], outline[8], "then A of arm 1");
}

TEST_F(TransportJunctionDeck, TheDeckModelIsTheThroughRoadsSharedOneElseTheShortestName)
{
    dtPsDeckMeshModel* stone = Deck("r_dk_stone");
    dtPsDeckMeshModel* a = Deck("r_dk_a");
    // A three-way junction: the east and west arms are one road of stone, the north arm of "a".
    oxVector<dtJunctionDeckConnector> arms;
    for (const P2f& dir : {P2f(-1, 0), P2f(0, -1), P2f(1, 0)})
        arms.push_back(DeckTestArm(dir));
    arms[0].m_pWay = Way("r_wy_stone_10x40", 0.75f);
    arms[1].m_pWay = Way("r_wy_a_10x40", 0.1f);
    arms[2].m_pWay = Way("r_wy_stone_10x40", 0.25f);
    dtJunctionDeckPiece deck;
    ASSERT_TRUE(deck.BuildFrom(arms, P2f(0, 0), 3.0f, false));
    EXPECT_EQ(stone, deck.GetDeckModel()) << "the through road's deck, though a shorter name exists";
    EXPECT_EQ(9u, deck.GetPointCount());
    EXPECT_FLOAT_EQ(0.25f, deck.GetTextureTranslation()) << "the smaller of the arms of the chosen model";
    EXPECT_FLOAT_EQ(3.0f + m_Manager.GetDeckOffset(), deck.GetZ());

    // Arms that are not nearly opposite (the west arm turned by 45 degrees): the shortest name.
    arms[2] = DeckTestArm(P2f(0.70710677f, -0.70710677f));
    arms[2].m_pWay = arms[0].m_pWay;
    ASSERT_TRUE(deck.BuildFrom(arms, P2f(0, 0), 3.0f, true));
    EXPECT_EQ(a, deck.GetDeckModel());
    EXPECT_FLOAT_EQ(0.1f, deck.GetTextureTranslation());
    EXPECT_FLOAT_EQ(3.0f + m_Manager.GetRoadPreviewHeight() + m_Manager.GetDeckOffset(), deck.GetZ())
        << "a preview is raised";

    // No arm with a deck of its name: the outline stays, without a model.
    for (dtJunctionDeckConnector& arm : arms)
        arm.m_pWay = nullptr;
    EXPECT_FALSE(deck.BuildFrom(arms, P2f(0, 0), 3.0f, false));
    EXPECT_EQ(nullptr, deck.GetDeckModel());
    EXPECT_EQ(9u, deck.GetPointCount());
    // The centre is the mean of the outline's points.
    P2f sum(0, 0);
    for (const P2f& p : deck.GetOutline())
        sum = sum + p;
    DeckExpectPoint(sum * (1.0f / 9.0f), deck.GetCentre(), "the centre");

    // Without a junction there is no outline at all.
    EXPECT_FALSE(deck.Build(nullptr));
    EXPECT_EQ(0u, deck.GetPointCount());
}
} // namespace
