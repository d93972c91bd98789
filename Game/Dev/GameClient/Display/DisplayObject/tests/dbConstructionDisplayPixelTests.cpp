// Buildings under construction drawn by the display frame on the GL back end: the three depots of
// the sample city's layout fixture are placed from the file, put under construction, and the
// construction display hands each its progress at the building display manager's tick; seen from the side and
// read back from a PNG file, the half-built depot's column is half as high as the other two (one
// at 0.995, drawn whole, and one complete). A depot removed while it is being demolished takes
// its demolition greying with it: no controller runs on after its node left the scene. A depot
// whose display was made again at each change of its state (standing, then being demolished) and
// which is then removed leaves nothing drawn: none of its nodes stays in the scene's culling tree.
#include <memory>
#include <string>
#include <vector>

#include <cstdio>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "dbBuildingConstructionManager.h"
#include "dbBuildingDisplayManager.h"
#include "doSampleDepotPixelFixture.h"
#include "ggManager.h"
#include "ggNodeController.h"
#include "oxXML.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"

namespace
{
struct Placement
{
    P3f m_Position;
    P2f m_Facing;
};

// The buildings of a city layout file: each entry's position and facing.
std::vector<Placement> ReadLayout(const std::string& path)
{
    std::vector<Placement> out;
    oxXML document;
    if (!document.LoadFromFile(path.c_str()))
        return out;
    for (oxXMLElement* part = document.GetFirstChild() ? document.GetFirstChild()->GetFirstChild() : nullptr; part;
         part = part->GetNextSibling())
        if (std::string(part->GetName()) == "SerializableEntities")
            for (oxXMLElement* entry = part->GetFirstChild(); entry; entry = entry->GetNextSibling())
            {
                const oxXMLAttribute* position = entry->FindAttribute("Position");
                const oxXMLAttribute* facing = entry->FindAttribute("Facing");
                Placement placement{P3f(0.f, 0.f, 0.f), P2f(1.f, 0.f)};
                if (!position ||
                    std::sscanf(position->GetValue(), "%f %f", &placement.m_Position.x, &placement.m_Position.y) != 2)
                    continue;
                if (facing)
                    std::sscanf(facing->GetValue(), "%f %f", &placement.m_Facing.x, &placement.m_Facing.y);
                out.push_back(placement);
            }
    return out;
}

class ConstructionDisplayPixels : public doSampleDepotPixelTest
{
protected:
    ConstructionDisplayPixels() : doSampleDepotPixelTest(u"ConstructionDisplayPixels") {}
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        sbSimLinks::s_Get().m_pfnBuildingDisplayRefresh = nullptr;
        doSampleDepotPixelTest::TearDown();
        if (m_pMessenger)
            m_pMessenger->Exit();
        m_pMessenger.reset();
    }
    // The yellow pixels of the column.
    u32 ColumnHeight(u32 x) const
    {
        u32 count = 0;
        for (const auto& row : m_Rows)
            count += row[x] == m_sYellow;
        return count;
    }
    // The yellow pixels of the whole picture.
    u32 YellowPixels() const
    {
        u32 count = 0;
        for (u32 x = 0; x < 64; ++x)
            count += ColumnHeight(x);
        return count;
    }
    // From the side, the camera's middle at 6 m: 2 pixels a metre, world x = (column - 32) / 2.
    void LookFromTheSide()
    {
        LookFromAbove();
        m_Camera.m_Position = P3f(0.f, -150.f, 6.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 6.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
    }
    // The building display manager's tick of the display's update, two frames, and the picture
    // read back from a PNG file of that name.
    bool Draw(dbBuildingDisplayManager& buildings, const std::string& name)
    {
        cglTimeDesc time;
        buildings.Update(time);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        return ThroughPng(name);
    }
    std::string Picture() const
    {
        std::string out;
        for (const auto& row : m_Rows)
        {
            for (const std::string& pixel : row)
                out += pixel == m_sYellow ? 'Y' : pixel == m_sFoundation ? 'F' : '.';
            out += '\n';
        }
        return out;
    }
    // The construction messages reach the display through the simulation messenger, and a state
    // change rebuilds the building's display as in the game; depots placed after this have
    // construction states. Null when the display cannot start.
    dbBuildingDisplayManager* StartWithConstructionStates()
    {
        m_pMessenger = std::make_unique<sbSimMessenger>();
        if (!m_pMessenger->Init())
            return nullptr;
        sbSimLinks::s_Get().m_pfnBuildingDisplayRefresh = &dbCoBuildingDisplay::s_LinkRefresh;
        if (!StartDisplay())
            return nullptr;
        dbBuildingDisplayManager* buildings = m_pDisplay->GetBuildingDisplay();
        m_pBuildingManager = buildings;
        m_bConstructionStates = true;
        return buildings;
    }
    std::unique_ptr<sbSimMessenger> m_pMessenger;
};
} // namespace

TEST_F(ConstructionDisplayPixels, ThreeDepotsRiseInTheRatioOfTheirProgress)
{
    if (!m_bGl)
        return;
    dbBuildingDisplayManager* buildings = StartWithConstructionStates();
    ASSERT_NE(nullptr, buildings);

    const std::vector<Placement> layout = ReadLayout(tfGoldenPath("DisplayObject", "SampleCityThreeDepots.cfg"));
    ASSERT_EQ(3u, layout.size());
    const f32 progress[] = {0.5f, 0.995f, 1.0f};
    for (u32 i = 0; i < 3; ++i)
    {
        ceEntity* depot = PlaceSampleDepot(layout[i].m_Position, layout[i].m_Facing);
        ASSERT_NE(nullptr, depot);
        auto* state = static_cast<doFixedProgressState*>(depot->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, state);
        state->m_afProgress[scnEConstructionState_CONSTRUCTING] = progress[i];
        state->SetState(scnEConstructionState_CONSTRUCTING);
    }
    EXPECT_EQ(3u, buildings->GetDisplayComponents().size());
    EXPECT_EQ(3u, buildings->GetConstructionDisplay()->GetBuildingDisplays().size());

    LookFromTheSide();
    ASSERT_TRUE(Draw(*buildings, "ConstructionDisplayPixels.png"));
    u32 heights[3] = {0, 0, 0};
    for (u32 i = 0; i < 3; ++i)
        heights[i] = ColumnHeight((u32)(32.f + 2.f * layout[i].m_Position.x));
    // The whole depot is 12 m high: 24 rows.
    EXPECT_NEAR(24.0, (double)heights[2], 1.0) << Picture();
    EXPECT_NEAR((double)heights[2], (double)heights[1], 1.0) << Picture();
    EXPECT_NEAR((double)heights[1], 2.0 * heights[0], 1.0) << Picture();
    EXPECT_LT(0u, heights[0]) << Picture();
}

TEST_F(ConstructionDisplayPixels, ADepotRemovedWhileItIsDemolishedStopsItsGreying)
{
    if (!m_bGl)
        return;
    ASSERT_NE(nullptr, StartWithConstructionStates());
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ASSERT_NE(nullptr, graphics);
    ggNodeControllers& controllers = graphics->GetNodeControllers();

    ceEntity* depot = PlaceSampleDepot();
    ASSERT_NE(nullptr, depot);
    LookFromAbove();
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    auto* state = static_cast<doFixedProgressState*>(depot->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, state);
    state->SetState(scnEConstructionState_DESTROYING);
    ASSERT_EQ(1u, controllers.GetRunningCount()) << "the demolition greys the depot";

    // The bulldozer's removal: the entity goes at once, half way through the greying.
    tfRecordingLog log;
    ceTestWorld::DestroyEntities(m_vEntities);
    EXPECT_EQ(0u, controllers.GetRunningCount());
    controllers.Update(1.f);
    m_pDisplay->OnFrame(time);
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, controllers.GetRunningCount());
}

TEST_F(ConstructionDisplayPixels, ADepotRemovedAtTheEndOfItsDemolitionLeavesNothingDrawn)
{
    if (!m_bGl)
        return;
    dbBuildingDisplayManager* buildings = StartWithConstructionStates();
    ASSERT_NE(nullptr, buildings);
    ceEntity* depot = PlaceSampleDepot();
    ASSERT_NE(nullptr, depot);
    auto* state = static_cast<doFixedProgressState*>(depot->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, state);
    // Standing: each change of state makes the depot's display again.
    state->SetState(scnEConstructionState_NORMAL);
    LookFromTheSide();
    ASSERT_TRUE(Draw(*buildings, "ConstructionDisplayDemolished0.png"));
    ASSERT_LT(0u, YellowPixels()) << Picture();
    // Nearly pulled down, then removed as the construction manager removes it.
    state->m_afProgress[scnEConstructionState_DESTROYING] = 0.02f;
    state->SetState(scnEConstructionState_DESTROYING);
    ASSERT_TRUE(Draw(*buildings, "ConstructionDisplayDemolished1.png"));
    ceTestWorld::DestroyEntities(m_vEntities);
    ASSERT_TRUE(Draw(*buildings, "ConstructionDisplayDemolished2.png"));
    EXPECT_EQ(0u, YellowPixels()) << Picture();
}
