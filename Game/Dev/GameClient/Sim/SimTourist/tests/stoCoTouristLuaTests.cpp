// The tourist's description table for the domain scripts (whole numbers, the
// gauges of the last booking at a gem domain, the position), the path message
// that names its culture and asks its gem, and the entity manager's listing in
// the corruption test.
#include <lauxlib.h>

#include <limits>
#include <map>

#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "sbCoEntityPosition.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "smtSpawnRequest.h"
#include "stPath.h"
#include "stoCoTouristHotel.h"
#include "stoDayHoliday.h"
#include "stoDomainWorld.h"

namespace
{
// The trip's variable table: every name set, with its last text.
class stoTripVariables : public smtSpawnRequest
{
public:
    // Of the trip's setters only SetParameter leaves a trace; the others are empty because the
    // tests read nothing but the name and text pairs.
    void SetFlag(u8) override {}
    void SetParameter(const char* name, const char* text) override { m_Values[name] = text; }
    void SetLaneIndex(u32) override {}
    void AttachPathData(stPath*) override {}
    std::map<std::string, std::string> m_Values;
};

// A gem manager that keeps the path requests it is handed and adds one entry.
class stoPathTestGem : public stoDomainTestGem
{
public:
    // Keeps the bare pointers, so a test can check that it was handed its own path and not a copy.
    // The "skierlevel" entry goes into the same table as the culture and shows that the trip came
    // through too. The trip must not be null here.
    void FillPathInfo(stoCoTourist* tourist, stPath* path, smtSpawnRequest* trip) override
    {
        m_vTourists.push_back(tourist);
        m_vPaths.push_back(path);
        trip->SetParameter("skierlevel", "Blue");
    }
    std::vector<stoCoTourist*> m_vTourists;
    std::vector<stPath*> m_vPaths;
};

// Fixture for the description, path and listing tests. A test builds a tourist and its bookings,
// calls Describe to fill a Lua table at index 1, then reads single values back as text with Entry.
// L is shared by both helpers, so Describe has to run before Entry.
class TouristsLua : public stoDomainWorld
{
protected:
    void SetUp() override
    {
        stoDomainWorld::SetUp();
        // A bare state without the standard libraries is enough, since the tests use only the C
        // API and run no script.
        L = luaL_newstate();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        // Prototypes of this pattern take different subsets of the four parts: a hotel with a
        // position, an activity alone, or a tourist alone.
        m_pPlacedPattern = m_pWorld->AddPattern(
            "PLACED", {}, {"STOCOTOURIST", "STOCOTOURISTHOTEL", "STOCOTOURISTACTIVITY", "SBCOENTITYPOSITION"});
        m_pDomain = NewDomain("North");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the state opened after the base set-up is closed before the
        // base tear-down.
        lua_close(L);
        stoDomainWorld::TearDown();
    }
    ceEntityPrototype* PlacedPrototype(const std::vector<std::string>& parts)
    {
        return m_pWorld->AddPrototype(m_pPlacedPattern, parts);
    }
    // An entity of those parts, at that position when it has one.
    ceEntity* NewPlaced(const std::vector<std::string>& parts, const P3f& at = P3f(0.0f, 0.0f, 0.0f))
    {
        // The fixture owns the entity through a unique_ptr, so the raw pointers handed out stay
        // valid when the vector grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(entity->Init(PlacedPrototype(parts)));
        entity->Enable();
        // Without a position part the lookup gives null and the argument at is ignored.
        if (auto* position = Part<sbCoEntityPosition>(entity))
            position->SetPosition(at);
        return entity;
    }
    stoCoTouristHotel* HotelAt(const P3f& at)
    {
        return Part<stoCoTouristHotel>(NewPlaced({"STOCOTOURISTHOTEL", "SBCOENTITYPOSITION"}, at));
    }
    // An activity, of the domain or not, with a position or not.
    stoCoTouristActivity* NewActivity(bool inDomain, bool placed = false, const P3f& at = P3f(0.0f, 0.0f, 0.0f))
    {
        std::vector<std::string> parts = {"STOCOTOURISTACTIVITY"};
        if (placed)
            parts.push_back("SBCOENTITYPOSITION");
        auto* activity = Part<stoCoTouristActivity>(NewPlaced(parts, at));
        // The parent domain is what makes a booking count for the gauges. An activity without one
        // can still supply the position.
        if (inDomain)
            activity->SetParentDomain(m_pDomain);
        return activity;
    }
    // A booking at that activity whose gauges all read value.
    static stoActivity Booking(stoCoTouristActivity* activity, f32 value)
    {
        stoActivity booked;
        booked.m_pTouristActivity = activity;
        stoActivitySatisfaction& g = booked.m_Satisfaction;
        // One value for all seven gauges lets a test compare any gauge key with the same expected
        // number.
        g.m_fFun = g.m_fEnergy = g.m_fSecurity = g.m_fWC = g.m_fTemperatureComfort = g.m_fSatiety = g.m_fMoney = value;
        return booked;
    }
    static void Book(stoCoTourist* tourist, const stoActivity& booked)
    {
        // Copies the booking into the latest day, so StartNewDay must have been called at least
        // once; back() on an empty list is undefined.
        tourist->GetStay().m_Planning.m_vDays.back().m_vActivities.push_back(booked);
    }

    // The tourist's description, left at index 1.
    void Describe(const stoCoTourist* tourist)
    {
        // Emptying the stack first puts the new table at index 1, the index passed to GetLuaInfo.
        lua_settop(L, 0);
        lua_newtable(L);
        tourist->GetLuaInfo(L, 1);
        // GetLuaInfo has to leave the stack as it found it, or Entry would read from the wrong
        // value. A failure here ends only this helper, not the calling test.
        ASSERT_EQ(lua_gettop(L), 1);
    }
    // The text of table[sub][key] at the top of the stack (table[key] without sub):
    // "nil" when missing, whole numbers as integers, others as they print.
    std::string Entry(const char* sub, const char* key)
    {
        // Remembers the table's place so that everything pushed below can be dropped at the end,
        // which allows many calls in a row on one table.
        const s32 top = lua_gettop(L);
        if (sub)
            lua_getfield(L, top, sub);
        else
            lua_pushvalue(L, top);
        // A missing sub-table also gives "nil", because indexing is tried only on a real table.
        std::string text = "nil";
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, key);
            // Tests the exact type, since lua_isnumber would also accept a string such as "66".
            // Such a string comes out as "string" here and fails the comparison.
            if (lua_type(L, -1) == LUA_TNUMBER)
            {
                const f64 number = lua_tonumber(L, -1);
                // The round trip through s64 detects a fraction: 66.0 gives "66", while 66.5 would
                // give "66.500000" and so show that a value was not cut to its whole part.
                text = number == (f64)(s64)number ? std::to_string((s64)number) : std::to_string(number);
            }
            else if (!lua_isnil(L, -1))
                text = lua_typename(L, lua_type(L, -1));
        }
        lua_settop(L, top);
        return text;
    }

    lua_State* L = nullptr;
    ceEntityPattern* m_pPlacedPattern = nullptr;
    stoCoGemDomain* m_pDomain = nullptr;
};

// Fills every source with a fractional or distinct value, describes the tourist once and compares
// the result key by key.
TEST_F(TouristsLua, DescriptionHoldsWholeNumbersAndTheLastDomainBookingsGauges)
{
    stoCoTourist* tourist = NewTourist();
    stoTouristProfile& profile = tourist->GetProfile();
    tourist->SetRichness(3);
    profile.m_uConsumer = 4;
    profile.m_uSociability = 5;
    profile.m_uAthletic = 6;
    profile.m_uGluttony = 7;
    stoStay& stay = tourist->GetStay();
    stay.m_uStayDayDuration = 5;
    // Spent money is the difference of the two amounts: 300.75 - 120.5 = 180.25, described as 180.
    // The 120.5 left is described as 120.
    stay.m_dInitialMoney = 300.75;
    stay.m_dCurrentMoney = 120.5;
    // The negative coordinate tells truncation from rounding down: -4.5 must become -4, where a
    // floor would give -5.
    stay.SetHotel(HotelAt(P3f(10.9f, -4.5f, 3.0f)));
    // The first of two days, hence CurrentStayDay 2 below. Its domain booking of 11 must lose to
    // the one of the second day.
    tourist->StartNewDay();
    Book(tourist, Booking(NewActivity(true), 11.0f));
    tourist->StartNewDay();
    stay.m_Satisfaction.m_fStay = 48.9f;
    stay.m_Satisfaction.m_fHotel = 80.2f;
    // 39.99 must read 39; rounding to the nearest whole number would give 40.
    stay.m_Satisfaction.m_fMoney = 39.99f;
    stay.m_Satisfaction.m_fFun = 20.0f;
    stay.m_Satisfaction.m_fActivities = 55.5f;
    // The most recent booking at a domain's activity is this one: the later ones
    // are outside any domain or lost their activity.
    Book(tourist, Booking(NewActivity(true), 66.8f));
    // Searched from the back, the lost booking (77) and the one outside a domain (99) are skipped,
    // and 66.8 is found and cut to 66.
    Book(tourist, Booking(NewActivity(false), 99.0f));
    Book(tourist, Booking(nullptr, 77.0f));
    Describe(tourist);
    struct Row
    {
        const char* sub;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"Profile", "Richness", "3"},
        {"Profile", "Consumer", "4"},
        {"Profile", "Sociability", "5"},
        {"Profile", "Athletic", "6"},
        {"Profile", "Gluttony", "7"},
        {"Stay", "StayDayDuration", "5"},
        {"Stay", "AvailableMoney", "120"},
        {"Stay", "SpentMoney", "180"},
        {"Stay", "CurrentStayDay", "2"},
        {"Satisfaction", "Stay", "48"},
        {"Satisfaction", "Hotel", "80"},
        {"Satisfaction", "Money", "39"},
        {"Satisfaction", "Fun", "20"},
        {"Satisfaction", "Activities", "55"},
        {"Satisfaction", "Tracks", "0"},
        {"Satisfaction", "Commodities", "0"},
        {"Gauge", "Fun", "66"},
        {"Gauge", "Energy", "66"},
        {"Gauge", "Security", "66"},
        {"Gauge", "Toilets", "66"},
        {"Gauge", "Heat", "66"},
        {"Gauge", "Hungry", "66"},
        {"Gauge", "Money", "66"},
        // The last booking lost its activity: the hotel's position, truncated.
        {nullptr, "X", "10"},
        {nullptr, "Y", "-4"},
        {nullptr, "Z", "3"},
    };
    // For the X, Y and Z rows sub is null, which makes Entry read the outer table; the failure
    // text needs the replacement by an empty string.
    for (const Row& row : rows)
        EXPECT_EQ(Entry(row.sub, row.key), row.value) << (row.sub ? row.sub : "") << "/" << row.key;
}

// Each row builds the days of a fresh tourist and checks two gauges of the booking that the
// backward search should find.
TEST_F(TouristsLua, GaugesSearchTheDaysBackwardsForADomainsActivity)
{
    enum Kind
    {
        DOMAIN,
        PLAIN,
        LOST
    };
    struct Booked
    {
        Kind kind;
        f32 value;
    };
    struct Row
    {
        const char* what;
        // Days in order, each with its bookings in order; {{}, {}} is two days without bookings.
        // In the row "an earlier day's" the third day is empty, the second has only a plain 20,
        // and the first gives 40 once its plain 10 is skipped.
        std::vector<std::vector<Booked>> days;
        const char* fun;
    };
    const Row rows[] = {
        {"no day", {}, "0"},
        {"no booking", {{}, {}}, "0"},
        {"outside any domain only", {{{PLAIN, 40.0f}, {LOST, 30.0f}}}, "0"},
        {"an earlier day's", {{{DOMAIN, 40.0f}, {PLAIN, 10.0f}}, {{PLAIN, 20.0f}}, {}}, "40"},
        {"the last of the day", {{{DOMAIN, 40.0f}, {DOMAIN, 50.0f}, {LOST, 60.0f}}}, "50"},
        // Values outside 0 to 100 are clamped before the whole part; NaN reads 0.
        {"above the range", {{{DOMAIN, 250.0f}}}, "100"},
        {"below the range", {{{DOMAIN, -3.5f}}}, "0"},
        {"not a number", {{{DOMAIN, std::numeric_limits<f32>::quiet_NaN()}}}, "0"},
    };
    for (const Row& row : rows)
    {
        stoCoTourist* tourist = NewTourist();
        for (const std::vector<Booked>& day : row.days)
        {
            tourist->StartNewDay();
            // A lost booking carries a null activity, while a plain one has an activity without a
            // parent domain; the search must pass over both.
            for (const Booked& booked : day)
                Book(tourist,
                     Booking(booked.kind == LOST ? nullptr : NewActivity(booked.kind == DOMAIN), booked.value));
        }
        Describe(tourist);
        EXPECT_EQ(Entry("Gauge", "Fun"), row.fun) << row.what;
        EXPECT_EQ(Entry("Gauge", "Hungry"), row.fun) << row.what;
    }
}

// The last booking's activity decides the position if there is one, else the hotel does, else the
// keys are missing. Both description functions must agree on it.
TEST_F(TouristsLua, PositionOfTheHotelOrTheLastBookingsActivityInBothTables)
{
    enum Last
    {
        NONE,
        PLACED,
        UNPLACED,
        LOST
    };
    struct Row
    {
        bool hotel;
        Last last;
        const char* x;
    };
    // The hotel stands at x 5, the placed activity at x 21; an activity without a
    // position hides the hotel's.
    const Row rows[] = {{true, NONE, "5"},    {true, PLACED, "21"},  {true, LOST, "5"},   {true, UNPLACED, "nil"},
                        {false, NONE, "nil"}, {false, PLACED, "21"}, {false, LOST, "nil"}};
    for (const Row& row : rows)
    {
        stoCoTourist* tourist = NewTourist();
        if (row.hotel)
            tourist->GetStay().SetHotel(HotelAt(P3f(5.5f, 1.0f, 2.0f)));
        // The bookings below use activities outside any domain, because the position, unlike the
        // gauges, does not ask for one.
        tourist->StartNewDay();
        if (row.last == PLACED)
            Book(tourist, Booking(NewActivity(false, true, P3f(21.7f, 8.0f, -1.0f)), 0.0f));
        else if (row.last == UNPLACED)
            Book(tourist, Booking(NewActivity(false), 0.0f));
        else if (row.last == LOST)
            Book(tourist, Booking(nullptr, 0.0f));
        Describe(tourist);
        EXPECT_EQ(Entry(nullptr, "X"), row.x) << row.hotel << " " << row.last;
        // Starts again with an empty table so that nothing from Describe remains. This function
        // puts X in a "GemTourist" sub-table instead of the outer table.
        lua_settop(L, 0);
        lua_newtable(L);
        tourist->GetGemTouristLuaInfo(L, 1);
        EXPECT_EQ(Entry("GemTourist", "X"), row.x) << row.hotel << " " << row.last;
        tourist->GetStay().SetHotel(nullptr);
    }
}

using TouristsPath = TouristsLua;

// Sends one message per row and checks both effects separately: the culture written into the trip,
// and the gem manager asked to fill it in.
TEST_F(TouristsPath, MessageSixNamesTheCultureAndAsksTheFirstEntrancesGem)
{
    // Nothing hands this manager to the tourist, so it has to stay alive for the whole loop for
    // the names to be found.
    scuCultureManager cultures;
    for (const char* name : {"Backpacker", "Family", "Luxury"})
    {
        scuConfigCulture culture;
        // The count before adding serves as the next index, giving 0, 1 and 2. Richness starts at
        // 1, so richness 2 names index 1, "Family".
        culture.m_uIndex = cultures.GetNbCultures();
        culture.m_Name = oxFixedString(name);
        cultures.AddConfigCulture(culture);
    }
    stoPathTestGem gem;
    enum Entrance
    {
        NO_ENTRANCE,
        GEM_FIRST,
        GEM_SECOND,
        NO_AGENT,
        NO_COMPANY,
        NO_GEM
    };
    struct Row
    {
        const char* what;
        s32 channel;
        s32 type;
        bool path;
        bool trip;
        u32 richness;
        Entrance entrance;
        // Null means that the trip must stay completely empty; an empty text means that no culture
        // is named although the message was handled.
        const char* culture;
        bool asked;
    };
    const Row rows[] = {
        {"second richness, no entrance", 0, 6, true, true, 2, NO_ENTRANCE, "Family", false},
        {"first entrance's gem", 0, 6, true, true, 3, GEM_FIRST, "Luxury", true},
        {"only the first entrance counts", 0, 6, true, true, 1, GEM_SECOND, "Backpacker", false},
        {"entrance without an agent", 0, 6, true, true, 1, NO_AGENT, "Backpacker", false},
        {"agent without a company", 0, 6, true, true, 1, NO_COMPANY, "Backpacker", false},
        {"company without a gem", 0, 6, true, true, 1, NO_GEM, "Backpacker", false},
        {"richness 0 names no culture", 0, 6, true, true, 0, GEM_FIRST, "", true},
        {"another channel", 1, 6, true, true, 1, GEM_FIRST, nullptr, false},
        {"another message", 0, 5, true, true, 1, GEM_FIRST, nullptr, false},
        {"no path", 0, 6, false, true, 1, GEM_FIRST, nullptr, false},
        {"no trip table", 0, 6, true, false, 1, GEM_FIRST, nullptr, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoCoTourist* tourist = NewTourist();
        tourist->GetProfile().m_uRichnessId = row.richness;
        // An entrance with an agent, its company and the company's gem as told.
        const auto entrance = [&](bool agent, bool company, sgmGemManager* manager) {
            ceEntity* entity =
                agent ? NewEntity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"}) : NewEntity({"STOCOPARKENTRANCE"});
            if (company)
                JoinCompany(entity, nullptr, manager);
            return Part<stoCoParkEntrance>(entity);
        };
        // Made for every row, but only GEM_FIRST and GEM_SECOND add it to the tourist.
        stoCoParkEntrance* gated = entrance(true, true, &gem);
        switch (row.entrance)
        {
        case NO_ENTRANCE:
            break;
        case GEM_FIRST:
            tourist->AddParkEntrance(gated);
            break;
        case GEM_SECOND:
            // The first entrance leads to no gem, and the tourist must stop there instead of going
            // on to the second one.
            tourist->AddParkEntrance(entrance(false, false, nullptr));
            tourist->AddParkEntrance(gated);
            break;
        case NO_AGENT:
            tourist->AddParkEntrance(entrance(false, false, nullptr));
            break;
        case NO_COMPANY:
            tourist->AddParkEntrance(entrance(true, false, nullptr));
            break;
        case NO_GEM:
            tourist->AddParkEntrance(entrance(true, true, nullptr));
            break;
        }
        stPath path;
        stoTripVariables trip;
        // The message carries only a pointer to this struct, so data, path and trip must live
        // until OnMessage returns.
        smtSpawnMessage data{row.path ? &path : nullptr, row.trip ? &trip : nullptr};
        cmeMessage message(row.type, tourist->GetEntity());
        message.SetParam<smtSpawnMessage*>(0, &data);
        // The gem is shared by all rows, so its records are cleared before each message.
        gem.m_vTourists.clear();
        gem.m_vPaths.clear();
        tourist->OnMessage(row.channel, message);
        if (row.culture)
            EXPECT_EQ(trip.m_Values["culture"], row.culture);
        else
            EXPECT_TRUE(trip.m_Values.empty());
        // Comparing whole vectors checks the number of requests as well as the pointers: exactly
        // one when asked, none otherwise.
        EXPECT_EQ(gem.m_vTourists, row.asked ? std::vector<stoCoTourist*>{tourist} : std::vector<stoCoTourist*>{});
        EXPECT_EQ(gem.m_vPaths, row.asked ? std::vector<stPath*>{&path} : std::vector<stPath*>{});
        EXPECT_EQ(trip.m_Values.count("skierlevel"), row.asked ? 1u : 0u);
    }
    // A message without its payload is passed over.
    cmeMessage bare(6, nullptr);
    // Uses the channel and message number handled above, so the call gets as far as the missing
    // payload. Returning without a crash is the whole check.
    NewTourist()->OnMessage(0, bare);
}

using TouristsListed = TouristsLua;

TEST_F(TouristsListed, ATouristTheEntityManagerDoesNotListIsCorrupted)
{
    // Without an entity manager there is no list to ask.
    EXPECT_FALSE(NewTourist()->IsCorrupted());
    ceEntityPrototype* prototype = PlacedPrototype({"STOCOTOURIST"});
    // Created only after the first expectation, which needs a world without an entity manager.
    ceEntityManager entities;
    struct Row
    {
        const char* what;
        bool listed;
        u32 richness;
        bool corrupted;
    };
    const Row rows[] = {
        {"listed", true, 1, false},
        {"listed, richness 0", true, 0, true},
        {"made outside the manager", false, 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Both branches give an entity with the same single part; only the one made by the manager
        // is in its list.
        ceEntity* entity = row.listed ? entities.CreateEntity(prototype, true) : NewPlaced({"STOCOTOURIST"});
        ASSERT_NE(entity, nullptr);
        entity->Enable();
        auto* tourist = Part<stoCoTourist>(entity);
        // Richness 0 is corruption by itself, even for a listed tourist, so the other rows use 1.
        tourist->GetProfile().m_uRichnessId = row.richness;
        EXPECT_EQ(tourist->IsCorrupted(), row.corrupted);
        // Corruption is the first leaving cause, before the missing hotel.
        EXPECT_TRUE(tourist->IsLeaving());
        // IsLeaving stores the cause it finds, so it must run before this read. No row has a
        // hotel, which leaves NoHotel as the cause for a sound tourist.
        EXPECT_EQ(tourist->GetLeavingCause(),
                  row.corrupted ? stoETouristLeavingCause_IsCorrupted : stoETouristLeavingCause_NoHotel);
    }
    // Entities from the manager are not in m_vEntities, so they are destroyed here while the
    // manager and the world still exist.
    entities.DestroyAllEntities();
}
} // namespace
