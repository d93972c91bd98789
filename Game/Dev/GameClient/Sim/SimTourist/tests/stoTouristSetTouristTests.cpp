// The tourism set's tourists made from their design file and checked out, the
// hotel of a stay, the hotels of a company and the default activity gauges,
// reached through the manager.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <boost/signals2/connection.hpp>

#include "ceEntityManager.h"
#include "sbSimMessenger.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoTourismWorld.h"

namespace
{
// Makes every design file from one prototype and records the paths asked for.
class stoTouristEntities : public ceEntityManager
{
public:
    explicit stoTouristEntities(ceEntityPrototype* prototype) : m_pPrototype(prototype) {}
    using ceEntityManager::CreateEntity;
    // Declaring this overload would hide the base overload that takes a prototype, hence the using
    // line. The path picks nothing here: it is recorded, and whatever file was asked for, the base
    // builds the entity from m_pPrototype.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        m_vpCreated.push_back(ceEntityManager::CreateEntity(m_pPrototype, listed));
        return m_vpCreated.back();
    }
    void ReleaseEntity(ceEntity* entity) override
    {
        // The pointer is noted before the base handles the release. Entries of m_vpReleased may
        // point to entities that are gone, so compare them and never dereference them.
        m_vpReleased.push_back(entity);
        ceEntityManager::ReleaseEntity(entity);
    }
    std::vector<std::string> m_vPaths;
    std::vector<ceEntity*> m_vpCreated, m_vpReleased;

private:
    ceEntityPrototype* m_pPrototype;
};

class TourismSetTourists : public stoTourismWorld
{
protected:
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        // Made after the world's string table.
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // Keeps the data pointer of type 0 messages only. CheckOutTourist is expected to post one
        // with the leaving entity as its data. The lambda captures the fixture, so the connection
        // must not outlive it.
        m_Watch = m_pMessenger->Connect([this](const cmeMessage& m) {
            if (m.GetType() == 0)
                m_vLeft.push_back(m.GetData());
        });
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the watcher is cut first, so messages sent while the world is
        // torn down no longer reach m_vLeft, and the messenger goes before the string table it was
        // made after.
        m_Watch.disconnect();
        m_pMessenger.reset();
        stoTourismWorld::TearDown();
    }
    // Hotels with a company agent.
    ceEntityPrototype* AgentHotels()
    {
        // Each call adds another pool and pattern, so call it once in a test and share the
        // returned prototype between the hotels.
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        return m_pWorld->AddPrototype(m_pWorld->AddPattern("AGENTHOTEL", {"STOCOTOURISTHOTEL", "SGMCOCOMPANYAGENT"}));
    }
    ceComponent* NewHotelOf(ceEntityPrototype* agentHotel, sgmCompany* company)
    {
        ceEntity* entity = NewEntityOf(agentHotel);
        // The agent is used without a check, so the prototype must carry SGMCOCOMPANYAGENT, as the
        // one from AgentHotels does.
        static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))->SetCompany(company);
        return entity->GetComponent(stoETourismComponent_HOTEL);
    }
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    boost::signals2::scoped_connection m_Watch;
    std::vector<void*> m_vLeft;
};
} // namespace

TEST_F(TourismSetTourists, TouristsAreMadeWithAClampedRichnessAndCheckedOutAsEmigrants)
{
    stoTouristSet* set = CurrentSkiSet();
    // Prototype 0 carries the tourist component. CreateTourist takes no entity manager argument,
    // yet it is this object that records its path, so it has to be alive before the first call.
    stoTouristEntities entities(m_vPrototypes[0]);
    struct Row
    {
        u32 asked;
        u32 richness; // of the tourist made
    };
    // Richness runs from 1 to 4: an asked 0 is raised to 1 and an asked 7 is lowered to 4, while
    // 1, 3 and 4 pass unchanged.
    const std::vector<Row> rows = {{1, 1}, {0, 1}, {3, 3}, {4, 4}, {7, 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.asked);
        ceEntity* entity = m_pManager->CreateTourist(row.asked);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entities.m_vPaths.back(), "Data/Design/Tourist/Tourist.class");
        auto* tourist = static_cast<stoCoTourist*>(entity->GetComponent(stoETourismComponent_TOURIST));
        ASSERT_NE(tourist, nullptr);
        EXPECT_EQ(tourist->GetRichnessId(), row.richness);
        EXPECT_TRUE(set->HasTourist(tourist));
        // The stay's hotel, then the check-out: one emigrant of its richness, the
        // entity's leaving message, and the list without it.
        auto* hotel = NewComponent<ceComponent>(1);
        m_pManager->SetTouristHotel(tourist, hotel);
        EXPECT_EQ(tourist->GetHotel(), hotel);
        // Counts are compared with the values just before the check-out because the set keeps them
        // across rows. Richness 1 is used by the rows asking 1 and 0, so it starts the second of
        // them at one emigrant.
        const u32 before = set->GetNbEmigrantSinceStart(row.richness);
        const u32 tourists = set->GetNbTourists();
        // Drops what earlier rows left, so that the comparison below proves exactly one leaving
        // message for this entity.
        m_vLeft.clear();
        m_pManager->CheckOutTourist(tourist);
        EXPECT_EQ(set->GetNbEmigrantSinceStart(row.richness), before + 1);
        // No turn passes in this test, so the count of the turn and the count since the start have
        // to agree after each check-out.
        EXPECT_EQ(set->GetNbEmigrantThisTurn(), set->GetNbEmigrantSinceStart());
        EXPECT_EQ(m_vLeft, (std::vector<void*>{entity}));
        EXPECT_EQ(entities.m_vpReleased.back(), entity);
        EXPECT_EQ(set->GetNbTourists(), tourists - 1);
    }
    // Five rows give five emigrants, whatever their richness. The log check after it shows that
    // clamping is silent.
    EXPECT_EQ(set->GetNbEmigrantSinceStart(), (u32)rows.size());
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(TourismSetTourists, WithoutASetOrATouristComponentNoTouristIsMade)
{
    // A design file without the tourist component: reported, the entity goes again.
    stoTouristSet* set = CurrentSkiSet();
    {
        // Prototype 1 makes a hotel, so the tourist component is missing. The inner scope ends
        // this entity manager before the next one is made.
        stoTouristEntities entities(m_vPrototypes[1]);
        EXPECT_EQ(m_pManager->CreateTourist(2), nullptr);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "stoTouristManager::CreateTourist : missing STOCOTOURIST component "
                                               "from Data/Design/Tourist/Tourist.class"),
                  1u);
        // The entity made in vain was a hotel. A count of 0 shows that its release also left no
        // trace in the set.
        EXPECT_EQ(set->GetNbHotels(), 0u);
        EXPECT_EQ(entities.m_vpReleased, entities.m_vpCreated);
    }
    // Without a current set nothing is made, given or checked out.
    stoTouristEntities entities(m_vPrototypes[0]);
    // Made while the set is still current, so that the calls after the reset have a real tourist
    // to refuse.
    ceEntity* made = m_pManager->CreateTourist(1);
    ASSERT_NE(made, nullptr);
    auto* tourist = static_cast<stoCoTourist*>(made->GetComponent(stoETourismComponent_TOURIST));
    m_pManager->Reset(0);
    EXPECT_EQ(m_pManager->CreateTourist(1), nullptr);
    m_pManager->SetTouristHotel(tourist, NewComponent<ceComponent>(1));
    EXPECT_EQ(tourist->GetHotel(), nullptr);
    m_pManager->CheckOutTourist(tourist);
    // m_vLeft is not cleared in this test, so this also covers the release of the failed entity
    // above: neither posted a type 0 message.
    EXPECT_TRUE(m_vLeft.empty());
    // One path, from the tourist made before the reset: the refused CreateTourist returned before
    // asking for an entity.
    EXPECT_EQ(entities.m_vPaths.size(), 1u);
    // The check-out was refused and left the entity alive, so the test releases it while its
    // entity manager still exists.
    entities.ReleaseEntity(made);
}

TEST_F(TourismSetTourists, HotelsOfACompanyAreThoseWhoseAgentBelongsToIt)
{
    m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    ceEntityPrototype* agentHotel =
        m_pWorld->AddPrototype(m_pWorld->AddPattern("AGENTHOTEL", {"STOCOTOURISTHOTEL", "SGMCOCOMPANYAGENT"}));
    CurrentSkiSet();
    sgmCompany north, south;
    std::vector<ceComponent*> hotels;
    // Gives hotels 0 and 2 to north, 1 to south, and an agent without a company to 3. The cast is
    // needed because all items of the braced list must have one type.
    for (sgmCompany* company : {&north, &south, &north, static_cast<sgmCompany*>(nullptr)})
    {
        ceEntity* entity = NewEntityOf(agentHotel);
        static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))->SetCompany(company);
        hotels.push_back(entity->GetComponent(stoETourismComponent_HOTEL));
    }
    NewComponent<ceComponent>(1); // a hotel without an agent
    struct Row
    {
        const sgmCompany* company;
        std::vector<ceComponent*> found;
    };
    // The null row finds nothing, although hotels[3] has an agent whose company is null: a null
    // company does not match hotels without one.
    const std::vector<Row> rows = {
        {&north, {hotels[0], hotels[2]}},
        {&south, {hotels[1]}},
        {nullptr, {}},
    };
    for (const Row& row : rows)
    {
        // The vector starts with an unrelated hotel, so a collector that clears its output would
        // be noticed. For north the result is hotels 3, 0, 2, in that order.
        oxVector<ceComponent*> found = {hotels[3]}; // appended to
        m_pManager->CollectHotelsOfCompany(row.company, found);
        std::vector<ceComponent*> expected = {hotels[3]};
        expected.insert(expected.end(), row.found.begin(), row.found.end());
        EXPECT_EQ(std::vector<ceComponent*>(found.begin(), found.end()), expected);
    }
    m_pManager->Reset(0);
    oxVector<ceComponent*> none;
    m_pManager->CollectHotelsOfCompany(&north, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(TourismSetTourists, DefaultGaugesAreAHundredEach)
{
    lua_State* state = luaL_newstate();
    lua_newtable(state);
    EXPECT_FALSE(m_pManager->FillDefaultGaugesLuaInfo(state, -1));
    lua_pushnil(state);
    // lua_next pops the nil key and pushes nothing at the end of a table, so 0 on the first step
    // means that the refused call wrote no field.
    EXPECT_EQ(lua_next(state, -2), 0); // the table stays empty
    CurrentSkiSet();
    lua_settop(state, 0);
    // With a set present the refusal now comes from the argument, which is a number and not a
    // table.
    lua_pushnumber(state, 3.0);
    EXPECT_FALSE(m_pManager->FillDefaultGaugesLuaInfo(state, -1));
    lua_newtable(state);
    ASSERT_TRUE(m_pManager->FillDefaultGaugesLuaInfo(state, -1));
    for (const char* gauge : {"Energy", "Fun", "GlobalActivity", "Satiety", "TemperatureComfort", "WC"})
    {
        lua_getfield(state, -1, gauge);
        // lua_tonumber gives 0 for a value that is no number, so the type is checked apart to tell
        // a missing gauge from a wrong one.
        EXPECT_TRUE(lua_isnumber(state, -1)) << gauge;
        EXPECT_DOUBLE_EQ(lua_tonumber(state, -1), 100.0) << gauge;
        lua_pop(state, 1);
    }
    lua_close(state);
}

namespace
{
class stoTestGem : public sgmGemManager
{
public:
    explicit stoTestGem(const char* gem)
    {
        m_sName = gem;
        m_GemName = gem;
    }
};
} // namespace

TEST_F(TourismSetTourists, TouristsInGemHotelsAreTheGuestsOfTheTopLevelCompanysHotels)
{
    ceEntityPrototype* agentHotel = AgentHotels();
    CurrentSkiSet();
    auto city = std::make_unique<sgmCityGemsManager>();
    stoTestGem ski("GemSki"), beach("GemBeach");
    city->RegisterGemManager(&ski);
    city->RegisterGemManager(&beach);
    sgmCompany* top = ski.CreateCompany(true);
    sgmCompany* member = ski.CreateCompany(false);
    // This company's hotel gets a guest below, yet the gem counts 0, since only hotels of a
    // top-level company are counted.
    sgmCompany* beachMember = beach.CreateCompany(false); // the beach has no top-level company
    ASSERT_NE(top, nullptr);
    ceComponent* topHotel = NewHotelOf(agentHotel, top);
    ceComponent* memberHotel = NewHotelOf(agentHotel, member);
    ceComponent* beachHotel = NewHotelOf(agentHotel, beachMember);
    // Five tourists: two in the top-level hotel, one each with the member and the beach company,
    // one without a hotel. Only the first two count for GemSki.
    for (ceComponent* hotel : {topHotel, topHotel, memberHotel, beachHotel, static_cast<ceComponent*>(nullptr)})
        m_pManager->SetTouristHotel(NewTourist(1), hotel);
    struct Row
    {
        const char* gem;
        u32 guests;
    };
    // GemDesert is registered nowhere and gives 0, the same answer as a gem without a top-level
    // company.
    const std::vector<Row> rows = {{"GemSki", 2}, {"GemBeach", 0}, {"GemDesert", 0}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(m_pManager->GetNbTouristsInGemHotels(row.gem), row.guests) << row.gem;
        // The agent hotels are of richness 1.
        EXPECT_EQ(m_pManager->GetNbTouristsInGemHotelsOfRichness(row.gem, 1), row.guests) << row.gem;
        EXPECT_EQ(m_pManager->GetNbTouristsInGemHotelsOfRichness(row.gem, 2), 0u) << row.gem;
        // Richness 0 is not a wildcard: it matches no hotel.
        EXPECT_EQ(m_pManager->GetNbTouristsInGemHotelsOfRichness(row.gem, 0), 0u) << row.gem;
    }
    m_pManager->Reset(0);
    EXPECT_EQ(m_pManager->GetNbTouristsInGemHotels("GemSki"), 0u);
    // The gems are declared after the city and so destroyed before it. Unregistering them first
    // keeps the city from holding pointers to gems that are gone.
    city->UnregisterGemManager(&ski);
    city->UnregisterGemManager(&beach);
    ski.Reset(0);
    beach.Reset(0);
}

TEST_F(TourismSetTourists, HotelSlotSumsByRichness)
{
    EXPECT_EQ(m_pManager->GetTotalHotelSlotCount(), 0u);
    CurrentSkiSet();
    // The arguments are richness and beds: 4, 10, 6 and 7 beds make the total of 27. Richness 5 is
    // the invalid one.
    stoCoTouristHotel* small = NewSectionHotel(1, 4);
    stoCoTouristHotel* large = NewSectionHotel(2, 10);
    stoCoTouristHotel* unserved = NewSectionHotel(2, 6);
    stoCoTouristHotel* invalid = NewSectionHotel(5, 7);
    for (stoCoTouristHotel* hotel : {small, large, invalid})
    {
        hotel->SetElecCoverage(100.0f);
        hotel->SetWasteCoverage(100.0f);
    }
    // One guest goes to small, three to large, one to unserved. The sixth is not lodged by the
    // invalid hotel, which leaves 5 occupied beds.
    for (stoCoTouristHotel* hotel : {small, large, large, large, unserved, invalid})
        m_pManager->SetTouristHotel(NewTourist(1), hotel);
    struct Row
    {
        u32 richness; // 0: every hotel
        u32 total;
        u32 occupied;
        u32 available;
    };
    // The invalid hotel lodges nobody and offers no free bed; its beds still count.
    for (const Row& row : {Row{0, 27, 5, 10}, Row{1, 4, 1, 3}, Row{2, 16, 4, 7}, Row{3, 0, 0, 0}, Row{5, 7, 0, 0}})
    {
        SCOPED_TRACE(row.richness);
        if (row.richness == 0)
        {
            EXPECT_EQ(m_pManager->GetTotalHotelSlotCount(), row.total);
            EXPECT_EQ(m_pManager->GetOccupiedHotelSlotCount(), row.occupied);
            EXPECT_EQ(m_pManager->GetAvailableHotelSlotCount(), row.available);
            continue;
        }
        EXPECT_EQ(m_pManager->GetHotelSlotCountOfRichness(row.richness), row.total);
        EXPECT_EQ(m_pManager->GetOccupiedHotelSlotCountOfRichness(row.richness), row.occupied);
        EXPECT_EQ(m_pManager->GetAvailableHotelSlotCountOfRichness(row.richness), row.available);
    }
    EXPECT_EQ(m_pManager->GetHotelSlotCountOfRichness(0), 0u);
}
