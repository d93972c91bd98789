// The planet node's main-pass plan per display mode, its atmosphere distance and its sun.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "ggPlanet.h"
#include "ggPlanetContinent.h"
#include "ggPlanetContinentGroup.h"
#include "ggPlanetManager.h"
#include "oxMem.h"
#include "sgMesh.h"

namespace
{
using PlanetStep = ggPlanet::Step;

// Returns the plan as a value so that tests can compare it with a literal list. The planner is
// static and works from the state alone, so no node or graphics device is needed. A step pairs a
// technique with a continent index, or with -1 when it belongs to no single continent, as with
// tSea and tQuick.
oxVector<PlanetStep> PlanetPlan(const ggPlanet::State& state)
{
    oxVector<PlanetStep> out;
    ggPlanet::s_PlanMainPass(state, out);
    return out;
}

// The steps after the continents (the highlights of the display mode).
oxVector<PlanetStep> PlanetHighlights(const ggPlanet::State& state)
{
    // The rfind from position 0 is a prefix test: tContinentHovered passes, tSea and tBeach do
    // not, and the plain tContinent is excluded by the second condition. The plan's order is kept.
    oxVector<PlanetStep> all = PlanetPlan(state), out;
    for (const PlanetStep& step : all)
        if (std::string(step.m_pTechnique).rfind("tContinent", 0) == 0 &&
            std::string(step.m_pTechnique) != "tContinent")
            out.push_back(step);
    return out;
}
} // namespace

TEST(PlanetMainPass, SeaThenBeachesThenContinentsOrTheQuickMap)
{
    ggPlanet::State state;
    // The length of the group list is the number of continents, and 0 means no group.
    state.m_vGroups = {0, 0};
    EXPECT_EQ((oxVector<PlanetStep>{{"tSea", -1}, {"tBeach", 0}, {"tBeach", 1}, {"tContinent", 0}, {"tContinent", 1}}),
              PlanetPlan(state));
    // The same state is changed step by step, so the beaches stay off in all the plans that
    // follow.
    state.m_bBeaches = false;
    EXPECT_EQ((oxVector<PlanetStep>{{"tSea", -1}, {"tContinent", 0}, {"tContinent", 1}}), PlanetPlan(state));
    // A single tQuick step now stands in for the step of each continent.
    state.m_bQuick = true;
    EXPECT_EQ((oxVector<PlanetStep>{{"tSea", -1}, {"tQuick", -1}}), PlanetPlan(state));
    // The quick flag is still set here, yet mode 3 goes back to drawing the continents one by one.
    state.m_iDisplayMode = 3;
    EXPECT_EQ((oxVector<PlanetStep>{{"tSea", -1}, {"tContinent", 0}, {"tContinent", 1}}), PlanetPlan(state))
        << "the quick map serves display mode 0 only";
}

TEST(PlanetMainPass, HighlightsFollowTheDisplayMode)
{
    struct Row
    {
        const char* m_Name;
        s32 m_Mode;
        s32 m_Selected;
        s32 m_Hovered;
        oxVector<PlanetStep> m_Expected;
    };
    // Continents 0 and 2 share group 7, continent 1 has none, continent 3 group 9.
    const Row rows[] = {
        {"mode 0 draws no highlight", 0, 0, 1, {}},
        {"mode 3 draws no highlight", 3, 0, 1, {}},
        {"mode 1: selected then hovered", 1, 2, 1, {{"tContinentSelected", 2}, {"tContinentHovered", 1}}},
        {"mode 2: the selected one's group then hovered",
         2,
         2,
         3,
         {{"tContinentGroupSelected", 0}, {"tContinentGroupSelected", 2}, {"tContinentHovered", 3}}},
        {"mode 2 with an ungrouped selection: only the hovered", 2, 1, 0, {{"tContinentHovered", 0}}},
        {"indices outside the continents draw nothing", 1, 4, -1, {}},
        {"mode 2, selection outside, hovered inside", 2, 9, 3, {{"tContinentHovered", 3}}},
    };
    for (const Row& row : rows)
    {
        ggPlanet::State state;
        // In mode 2, selecting continent 2 finds group 7 and highlights 0 and then 2, in index
        // order rather than selection first. Selecting continent 1 finds 0, which must not be
        // taken for a group. Index 4 is one past the end and -1 is no continent, so neither gives
        // a step.
        state.m_vGroups = {7, 0, 7, 9};
        state.m_iDisplayMode = row.m_Mode;
        state.m_iSelected = row.m_Selected;
        state.m_iHovered = row.m_Hovered;
        EXPECT_EQ(row.m_Expected, PlanetHighlights(state)) << row.m_Name;
    }
}

TEST(PlanetMainPass, StateReadFromThePlanetNumbersGroupsAndTakesThePickedAsHovered)
{
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    for (int i = 0; i < 3; ++i)
        planet->AddContinent(OX_NEW(0) ggPlanetContinent());
    planet->SetSelected(0);
    // Linking joins continent 2 to the current selection, so continent 0 has to be selected first.
    planet->LinkToSelected(2);
    planet->SetPicked(1);
    ggPlanet::State state;
    ggPlanet::s_ReadState(*planet, 2, state);
    ASSERT_EQ(3u, state.m_vGroups.size());
    // The group's number itself is left open: it must be non-zero and the same for both linked
    // continents.
    EXPECT_NE(0u, state.m_vGroups[0]);
    EXPECT_EQ(state.m_vGroups[0], state.m_vGroups[2]);
    EXPECT_EQ(0u, state.m_vGroups[1]);
    EXPECT_EQ(1, state.m_iHovered);
    EXPECT_EQ((oxVector<PlanetStep>{
                  {"tContinentGroupSelected", 0}, {"tContinentGroupSelected", 2}, {"tContinentHovered", 1}}),
              PlanetHighlights(state));
}

TEST(PlanetAtmosphere, EyeDistanceRisesFromOnePointTwoToOnePointFive)
{
    // The value is (distance - 1.2) / 0.3, clamped to 0 and 1: 1.35 gives 0.5, 1.29 gives 0.3,
    // while 1.0 and 2.0 land on the clamps.
    const struct
    {
        f32 m_Distance;
        f32 m_Expected;
    } rows[] = {{1.35f, 0.5f}, {1.0f, 0.0f}, {2.0f, 1.0f}, {1.2f, 0.0f}, {1.5f, 1.0f}, {1.29f, 0.3f}};
    for (const auto& row : rows)
        EXPECT_NEAR(row.m_Expected, ggPlanet::s_EyeDistance(row.m_Distance), 1e-5f) << row.m_Distance;
}

TEST(PlanetSun, StartsAtTheTargetAndMovesATenthOfTheWayKeepingTheTargetLength)
{
    // Looking along +x from the origin: the target is 15 to the left (+y) and 5 behind.
    EXPECT_EQ(P2f(-5.0f, 15.0f), ggPlanet::s_SunTarget(P2f(0.0f, 0.0f), P2f(2.0f, 0.0f)));
    // A new node has no sun point yet, so its first step lands on the target itself, with a fixed
    // height of 2.
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    EXPECT_EQ(P3f(-5.0f, 15.0f, 2.0f), node->StepSun(P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 1.0f));
    // Now looking along +y: the target is (-15, -5); the point moves a tenth of the way there.
    const P3f sun = node->StepSun(P2f(0.0f, 0.0f), P2f(0.0f, 1.0f), 5.0f);
    // The blend gives (-6, 13), whose length is the root of 205. Scaling it back to the target's
    // root of 250 gives about (-6.63, 14.36); without that the sun would drift inwards as it
    // turns.
    const P2f moved(-5.0f + (-15.0f + 5.0f) * 0.1f, 15.0f + (-5.0f - 15.0f) * 0.1f);
    const f32 scale = std::sqrt(250.0f) / std::sqrt(moved.x * moved.x + moved.y * moved.y);
    EXPECT_NEAR(moved.x * scale, sun.x, 1e-4f);
    EXPECT_NEAR(moved.y * scale, sun.y, 1e-4f);
    EXPECT_EQ(2.0f, sun.z);
    // A blend of zero holds the point.
    const P3f held = node->StepSun(P2f(0.0f, 0.0f), P2f(0.0f, 1.0f), 0.0f);
    // The target is still (-15, -5), away from the point, so a blend that was not zero would show
    // up here.
    EXPECT_NEAR(sun.x, held.x, 1e-4f);
    EXPECT_NEAR(sun.y, held.y, 1e-4f);
}

TEST(PlanetModel, OneMeshWithOneShaderIsExpectedAndTheFirstOfEachIsKept)
{
    tfRecordingLog log;
    struct Row
    {
        const char* m_pWhat;
        u32 m_uMeshes;
        bool m_bMeshReport;
    };
    // Meshes without a model mesh have no shader: each row also reports the shader.
    const Row rows[] = {{"no mesh", 0, true}, {"one mesh", 1, false}, {"two meshes", 2, true}};
    for (const Row& row : rows)
    {
        // A report left over from an earlier row would satisfy the checks of this one.
        log.Clear();
        ggPlanetPtr planet(OX_NEW(0) ggPlanet());
        sgNodePtr model = sgNode::s_Create();
        // This empty child comes before any mesh added to the model itself. With two meshes, a
        // depth-first search meets meshes[0] below it first, whereas a breadth-first one would
        // meet meshes[1].
        model->AddChild(sgNode::s_Create());
        oxVector<sgNodePtr> meshes;
        for (u32 i = 0; i < row.m_uMeshes; ++i)
        {
            meshes.push_back(sgNodePtr(sgMesh::s_Create().Get()));
            // The first one level further down: the model is searched depth first.
            (i == 0 ? model->GetChild(0) : model)->AddChild(meshes.back());
        }
        planet->AddChild(model);
        // The planet passes itself as the root to search, so the model must already be its child.
        // All rows return false, even the one with a single mesh, because no shader is found.
        EXPECT_FALSE(planet->SetModel(sgNodePtr(planet.Get()))) << row.m_pWhat;
        EXPECT_EQ(row.m_bMeshReport, log.Has(oxLogType_ASSERT, "There should be one mesh...", "vpNodes.size() == 1"))
            << row.m_pWhat;
        // The shader report is expected just for rows that have a mesh; with none, only the mesh
        // report appears.
        EXPECT_EQ(row.m_uMeshes > 0,
                  log.Has(oxLogType_ASSERT, "There should be one shader...", "rvShaders.size() == 1"))
            << row.m_pWhat;
        // A failed SetModel still keeps the first mesh found, and null when there was none.
        EXPECT_EQ(meshes.empty() ? nullptr : meshes[0].Get(), planet->GetModelMesh().Get()) << row.m_pWhat;
    }
}
