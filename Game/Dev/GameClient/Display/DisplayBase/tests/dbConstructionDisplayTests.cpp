// The building display container and the construction display: which building displays each
// keeps and in what order, the progress handed to the buildings being built, destroyed or
// upgraded, the construction setting, the edit-mode notification and the chunks of both.
#include <memory>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/tfGolden.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "dbBuildingDisplayWorld.h"

namespace
{
class ConstructionDisplay : public dbBuildingDisplayWorld
{
protected:
    void UseConstructionSetting(bool on)
    {
        cbLoadSettingsBody("ConstructionDisplay.cfg",
                           std::string("<Render><Buildings><BuildingConstruction Type=\"oxBool\">") + (on ? "1" : "0") +
                               "</BuildingConstruction></Buildings></Render>");
    }
    dbBuildingConstructionManager& Construction() { return *m_pManager->GetConstructionDisplay(); }
    void Tick()
    {
        cglTimeDesc time;
        m_pManager->Update(time);
    }
    // Buildings with construction states, each set to the state, in order.
    std::vector<ceEntity*> Building(u32 count, s32 state)
    {
        std::vector<ceEntity*> out;
        for (u32 i = 0; i < count; ++i)
        {
            ceEntity* entity = Make(true);
            dbBuildingDisplayWorld::Construction(entity)->SetState(state);
            out.push_back(entity);
        }
        return out;
    }
};
} // namespace

TEST_F(ConstructionDisplay, TheSettingOffShowsBuildingsCompleteAtOnce)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        UseConstructionSetting(on);
        Ignite();
        EXPECT_EQ(on, Construction().IsConstructionDisplayEnabled());
        ceEntity* site = Make(true);
        dbBuildingDisplayWorld::Construction(site)->m_afProgress[scnEConstructionState_CONSTRUCTING] = 0.25f;
        dbBuildingDisplayWorld::Construction(site)->SetState(scnEConstructionState_CONSTRUCTING);
        Tick();
        EXPECT_FLOAT_EQ(on ? 0.25f : 1.f, Display(site)->GetConstructionRatio());
        EXPECT_EQ(on ? 1u : 0u, UnderConstruction().size());
        ASSERT_TRUE(m_pManager->Reset(0));
        ASSERT_TRUE(m_pManager->Stop());
    }
}

TEST_F(ConstructionDisplay, AnUpgradeShowsItsProgressEachFrameAndEndsWhole)
{
    Ignite();
    ceEntity* building = Building(1, scnEConstructionState_NORMAL)[0];
    dbTestConstructionState* state = dbBuildingDisplayWorld::Construction(building);
    EXPECT_TRUE(UnderConstruction().empty());
    state->SetState(scnEConstructionState_UPGRADING);
    ASSERT_EQ(Displays({building}), UnderConstruction());
    for (const f32 progress : {0.1f, 0.4f, 0.9f})
    {
        SCOPED_TRACE(progress);
        state->m_afProgress[scnEConstructionState_UPGRADING] = progress;
        Tick();
        EXPECT_FLOAT_EQ(progress, Display(building)->GetConstructionRatio());
        EXPECT_EQ(1u, UnderConstruction().size());
    }
    state->SetState(scnEConstructionState_NORMAL);
    EXPECT_FLOAT_EQ(1.f, Display(building)->GetConstructionRatio());
    EXPECT_TRUE(UnderConstruction().empty());
}

TEST_F(ConstructionDisplay, ARemovedComponentLeavesItsPlaceToTheLastInEitherList)
{
    Ignite();
    const std::vector<ceEntity*> sites = Building(4, scnEConstructionState_CONSTRUCTING);
    ASSERT_EQ(Displays(sites), Listed());
    ASSERT_EQ(Displays(sites), UnderConstruction());
    m_pManager->OnComponentRemoved(sites[1], Display(sites[1]));
    const std::vector<dbCoBuildingDisplay*> expected = Displays({sites[0], sites[3], sites[2]});
    EXPECT_EQ(expected, Listed());
    EXPECT_EQ(expected, UnderConstruction());
    // A newly enabled component joins only the container.
    ceEntity* late = Make(true);
    EXPECT_EQ(4u, Listed().size());
    EXPECT_EQ(expected, UnderConstruction());
    EXPECT_NE(nullptr, late);
}

TEST_F(ConstructionDisplay, RemovalsByMessageAndByUpdateKeepTheOrder)
{
    Ignite();
    const std::vector<ceEntity*> sites = Building(5, scnEConstructionState_CONSTRUCTING);
    // The messenger's removal message for the second.
    m_pMessenger->Send(cmeMessage(dbBuildingConstructionManager::E_MESSAGE_REMOVE, sites[1]));
    EXPECT_EQ(Displays({sites[0], sites[2], sites[3], sites[4]}), UnderConstruction());
    // The third falls back to an empty lot, the fourth's entity is being destroyed: both are done
    // at the next update, get the whole building and leave.
    dbBuildingDisplayWorld::Construction(sites[2])->SetState(scnEConstructionState_EMPTY);
    EXPECT_EQ(4u, UnderConstruction().size());
    sites[3]->SetFlagged();
    for (ceEntity* site : sites)
        dbBuildingDisplayWorld::Construction(site)->m_afProgress[scnEConstructionState_CONSTRUCTING] = 0.5f;
    Tick();
    EXPECT_EQ(Displays({sites[0], sites[4]}), UnderConstruction());
    EXPECT_FLOAT_EQ(1.f, Display(sites[2])->GetConstructionRatio());
    EXPECT_FLOAT_EQ(1.f, Display(sites[3])->GetConstructionRatio());
    EXPECT_FLOAT_EQ(0.5f, Display(sites[4])->GetConstructionRatio());
    // Messages about other entities, or of other types, change nothing.
    ceEntity* plain = MakePlain();
    m_pMessenger->Send(cmeMessage(dbBuildingConstructionManager::E_MESSAGE_REMOVE, plain));
    m_pMessenger->Send(cmeMessage(dbBuildingConstructionManager::E_MESSAGE_STATE_CHANGED, plain));
    m_pMessenger->Send(cmeMessage(7, sites[0]));
    m_pMessenger->Send(cmeMessage(dbBuildingConstructionManager::E_MESSAGE_STATE_CHANGED, nullptr));
    EXPECT_EQ(Displays({sites[0], sites[4]}), UnderConstruction());
}

TEST_F(ConstructionDisplay, ChunksOfBothListsAreWrittenByteExactAndNullsAfterALoadAreSkipped)
{
    Ignite();
    const std::vector<ceEntity*> sites = Building(3, scnEConstructionState_CONSTRUCTING);
    Make(true, true); // a fourth building, edit-mode only, not under construction
    std::vector<dbCoBuildingDisplay*> order = Listed();
    struct Row
    {
        const char* m_szFile;
        dbBuildingDisplayContainer* m_pPart;
        size_t m_uCount;
    };
    const Row rows[] = {{"building_display_container_v0.bin", m_pManager->GetDisplayContainer(), 4},
                        {"building_construction_v0.bin", &Construction(), 3}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        const std::vector<u8> bytes = Write(*row.m_pPart, order);
        tfExpectGolden(tfGoldenPath("DisplayBase", row.m_szFile), bytes);
        // Read back with only the first and the last component known: the others stay null.
        ASSERT_TRUE(Read(*row.m_pPart, bytes, {order[0], nullptr, nullptr, order[3]}));
        const auto& list = row.m_pPart->GetBuildingDisplays();
        ASSERT_EQ(row.m_uCount, list.size());
        EXPECT_EQ(order[0], list[0]);
        EXPECT_EQ(nullptr, list[1]);
        // The edit-mode notification passes the empty entries over.
        for (const s32 flag : {1, 0})
            cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, dbBuildingDisplayContainer::E_NOTIFY_EDIT_MODE, flag,
                                    nullptr);
    }
    // The construction display's update drops its empty entries and keeps the others.
    Tick();
    EXPECT_EQ(std::vector<dbCoBuildingDisplay*>{order[0]}, UnderConstruction());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
