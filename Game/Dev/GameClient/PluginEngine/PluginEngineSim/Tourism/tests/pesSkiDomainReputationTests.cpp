// The ski domain's reputation from its "Reputation" table, the arrivals per
// UpdateTouristActivity call, the profiles and the departures.
#include "pesSkiDomainWorld.h"
#include "scTimer.h"

#include <algorithm>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"

namespace
{
// Fixture that puts a new tourist manager and a known "Reputation" table before each test. A test
// then adjusts single fields through Script, sets a reputation, calls the manager and reads the
// result from its getters or, through Current, from the Lua table that scripts see. Helpers must
// leave the Lua stack as they found it, because several tests check that it ends empty.
class SkiDomainReputation : public pesSkiDomainTest
{
protected:
    // The base set-up has to run first: Fresh uses the base's Lua state and its domain table.
    void SetUp() override
    {
        pesSkiDomainTest::SetUp();
        Fresh();
    }
    // A new manager of the domain and the domain's tables as the fixture makes them.
    void Fresh()
    {
        // Replacing the manager also drops the reputation and the highest level reached, so
        // table-driven tests can call Fresh for each row without one row affecting the next.
        m_pManager = std::make_unique<pesNewManagerTourist>();
        m_pManager->SetDomain("GemSki");
        // The manager takes the domain's table by stack index, so the table is pushed, passed as
        // an absolute index and popped again.
        lua_getglobal(m_pLua, "GemSki");
        m_pManager->SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        Activate("GemSki");
        // CurrentReputation is cleared and Reputation and Profiles are replaced whole, so fields
        // an earlier row added, such as BuildingNeeded, do not survive. With Decrease at 0 no
        // satisfaction is low enough for a fall, and with the minimums at 0 satisfaction alone
        // decides a rise.
        Script(
            "GemSki.CurrentReputation = nil "
            "GemSki.Reputation = {Threshold = {20, 50, 100}, Increase = {60, 60, 60}, Decrease = {0, 0, 0},"
            " MinimumTourist = {0, 0, 0}, KMSkiNeeded = {0, 0, 0}, LocKey = {'#Low', '#Mid', '#Top'},"
            " MoneyPerTourist = {10, 20, 30}, Name = {'a', 'b', 'c'}}"
            " GemSki.Profiles = {{ReputationMin = 0, ReputationMax = 10}, {ReputationMin = 20, ReputationMax = 100}}");
    }
    void Script(const std::string& chunk)
    {
        // luaL_dostring returns 0 on success. On failure it leaves the error message on top of the
        // stack, which the assertion prints.
        ASSERT_EQ(0, luaL_dostring(m_pLua, chunk.c_str())) << lua_tostring(m_pLua, -1);
    }
    // A tourist whose day had ok satisfying and ko unsatisfying actions.
    pesCoGemTourist* Judging(u32 ok, u32 ko)
    {
        // Satisfaction is the share of satisfying actions: ok = 4 and ko = 1 give 80 percent. The
        // tourist is not yet in the manager's list; the caller passes it to Listed for that.
        pesCoGemTourist* tourist = NewTourist();
        for (u32 i = 0; i < ok + ko; ++i)
        {
            const s32 entry = Table(i < ok ? "{VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 1}"
                                           : "{VisualActionName = 'WaitLift', ActionVisualIndex = 1, Hour = 1}");
            tourist->UpdateFromLuaInfo(m_pLua, entry);
            lua_pop(m_pLua, 1);
        }
        return tourist;
    }
    // GemSki.CurrentReputation[key] as text (numbers as Lua writes them).
    std::string Current(const char* key)
    {
        // Pushes two values, the domain and its CurrentReputation, which the final pop of 2
        // removes whether or not the table exists.
        lua_getglobal(m_pLua, "GemSki");
        lua_getfield(m_pLua, -1, "CurrentReputation");
        std::string value = "no table";
        if (lua_istable(m_pLua, -1))
        {
            lua_getfield(m_pLua, -1, key);
            // Nil and booleans are sorted out before lua_isstring, which accepts numbers as well
            // as strings. lua_tostring then converts only the stack's copy of a number, and the
            // text is copied into value before the pop that could let Lua free it.
            const s32 type = lua_type(m_pLua, -1);
            value = type == LUA_TNIL           ? "nil"
                    : type == LUA_TBOOLEAN     ? (lua_toboolean(m_pLua, -1) ? "true" : "false")
                    : lua_isstring(m_pLua, -1) ? lua_tostring(m_pLua, -1)
                                               : "?";
            lua_pop(m_pLua, 1);
        }
        lua_pop(m_pLua, 2);
        return value;
    }
};

TEST_F(SkiDomainReputation, LevelsAndFractionsFollowTheThresholds)
{
    struct Row
    {
        f32 value;
        s32 level;
        f32 fraction;
    };
    // The fraction is the position between the level's lower and upper threshold: 10 lies halfway
    // from 0 to 20, and 49.9 gives (49.9 - 20) / (50 - 20) = 0.99667. A value equal to a threshold
    // already belongs to the next level. The last level is not capped: 150 gives (150 - 50) / 50 =
    // 2.
    const Row rows[] = {{0.0f, 1, 0.0f},      {10.0f, 1, 0.5f},  {20.0f, 2, 0.0f},
                        {49.9f, 2, 0.99667f}, {100.0f, 3, 1.0f}, {150.0f, 3, 2.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        // Start values that no row expects, so a call that leaves its outputs unwritten fails.
        s32 level = 0;
        f32 fraction = -1.0f;
        m_pManager->GetReputationLevel(row.value, level, fraction);
        EXPECT_EQ(row.level, level);
        EXPECT_NEAR(row.fraction, fraction, 1e-4f);
    }
    // Without thresholds the level is 2; two equal thresholds give fraction 0.
    Script("GemSki.Reputation.Threshold = {}");
    s32 level = 0;
    f32 fraction = -1.0f;
    m_pManager->GetReputationLevel(5.0f, level, fraction);
    EXPECT_EQ(2, level);
    // A reputation of 20 reaches both equal thresholds and so lands on level 3, at the start of
    // the range from 20 to 100.
    Script("GemSki.Reputation.Threshold = {20, 20, 100}");
    m_pManager->GetReputationLevel(20.0f, level, fraction);
    EXPECT_EQ(3, level);
    EXPECT_EQ(0.0f, fraction);
    EXPECT_EQ(0, lua_gettop(m_pLua));
}

TEST_F(SkiDomainReputation, TheReputationMovesWithSatisfactionAndItsConditions)
{
    struct Row
    {
        const char* name;
        const char* script;
        f32 start;
        u32 ok, ko, tourists;
        f32 skiLength;
        bool lift; // a "Lift" building in the domain
        // Expected reputation after one UpdateReputation call.
        f32 reputation;
        // Expected highest level. Rows that end at exactly 20 still expect 1, although
        // GetReputationLevel puts 20 on level 2.
        u32 highest;
    };
    // A rise is 1 plus up to 3, scaled by how far satisfaction passes the Increase limit: (80 -
    // 60) / (100 - 60) * 3 + 1 = 2.5. Limits are interpolated inside a level, and level 1 counts
    // up from 0: at 10 the limit is 30, giving 50 / 70, and at 19 it is 57, giving 23 / 43. The
    // falling tourist requirement is (5 + 1) / 2 = 3 at 35, which three tourists just meet. A fall
    // costs a flat 1 and needs satisfaction strictly below Decrease: 50 against 50 changes
    // nothing.
    const Row rows[] = {
        {"80 against 60 rises by 2.5", "", 20.0f, 4, 1, 1, 0.0f, false, 22.5f, 2},
        {"level 1 starts from 0", "", 10.0f, 4, 1, 1, 0.0f, false, 10.0f + 50.0f / 70.0f * 3.0f + 1.0f, 1},
        {"below the rise, above the fall", "GemSki.Reputation.Decrease = {50, 50, 50}", 20.0f, 1, 1, 1, 0.0f, false,
         20.0f, 1},
        {"below the fall", "GemSki.Reputation.Decrease = {70, 70, 70}", 20.0f, 1, 1, 1, 0.0f, false, 19.0f, 1},
        {"no tourist cannot rise",
         "GemSki.Reputation.MinimumTourist = {1, 1, 1} GemSki.Reputation.Increase = {0, 0, 0}", 20.0f, 0, 0, 0, 0.0f,
         false, 20.0f, 1},
        {"too few kilometres", "GemSki.Reputation.KMSkiNeeded = {2, 2, 2}", 20.0f, 4, 1, 1, 1999.0f, false, 20.0f, 1},
        {"enough kilometres", "GemSki.Reputation.KMSkiNeeded = {2, 2, 2}", 20.0f, 4, 1, 1, 2000.0f, false, 22.5f, 2},
        {"a falling requirement stays reachable", "GemSki.Reputation.MinimumTourist = {5, 1, 1}", 35.0f, 4, 1, 3, 0.0f,
         false, 37.5f, 2},
        {"a new level without the needed building", "GemSki.Reputation.BuildingNeeded = {'Lift', '', ''}", 19.0f, 4, 1,
         1, 0.0f, false, 19.0f, 1},
        {"a new level with the needed building", "GemSki.Reputation.BuildingNeeded = {'Lift', '', ''}", 19.0f, 4, 1, 1,
         0.0f, true, 19.0f + 23.0f / 43.0f * 3.0f + 1.0f, 2},
        {"at most 100", "", 99.0f, 1, 0, 1, 0.0f, false, 100.0f, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The row's script must come after Fresh, which would overwrite it with the default
        // tables.
        Fresh();
        Script(row.script);
        for (u32 i = 0; i < row.tourists; ++i)
            Listed(Judging(row.ok, row.ko));
        if (row.lift)
            Listed(Site(pesSkiDomainDesign("<IsDomain>1</IsDomain>"), "Lift"));
        // The length is in metres while KMSkiNeeded is in kilometres, so a need of 2 is met at
        // 2000 and not at 1999.
        m_pManager->SetSkiLength(row.skiLength);
        m_pManager->SetReputation(row.start);
        m_pManager->UpdateReputation();
        EXPECT_FLOAT_EQ(row.reputation, m_pManager->GetReputation());
        EXPECT_EQ(row.highest, m_pManager->GetHighestLevel());
        EXPECT_EQ(0, lua_gettop(m_pLua));
    }
}

TEST_F(SkiDomainReputation, CurrentReputationInterpolatesNumbersAndPicksStrings)
{
    struct Row
    {
        f32 reputation;
        const char* money;
        const char* name;
        const char* locKey;
        const char* nextStep;
    };
    // No tourist: nothing moves (no rise without tourists, no fall under 0).
    Script("GemSki.Reputation.MinimumTourist = {1, 1, 1}");
    // Numbers run between the entries on both sides of the current level, while strings take the
    // lower one until the top is reached. At 35, halfway from 20 to 50, money is halfway from 10
    // to 20, so 15, and the name is still 'a'. At 75 it is halfway from 20 to 30, so 25.
    const Row rows[] = {{20.0f, "10", "a", "#Low", "2"},
                        {35.0f, "15", "a", "#Low", "2"},
                        {75.0f, "25", "b", "#Mid", "3"},
                        {100.0f, "30", "c", "#Top", "3"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.reputation);
        m_pManager->SetReputation(row.reputation);
        m_pManager->UpdateReputation();
        EXPECT_EQ(row.reputation, m_pManager->GetReputation());
        EXPECT_EQ(row.money, Current("MoneyPerTourist"));
        EXPECT_EQ(row.name, Current("Name"));
        EXPECT_EQ(row.locKey, Current("LocKey"));
        EXPECT_EQ(row.nextStep, Current("NextStep"));
        EXPECT_EQ("true", Current("BuildingNeededPresent"));
    }
    // The localisation key follows the highest reputation reached.
    m_pManager->SetReputation(35.0f);
    m_pManager->UpdateReputation();
    EXPECT_EQ("a", Current("Name"));
    EXPECT_EQ("#Mid", Current("LocKey"));
    EXPECT_EQ(100.0f, m_pManager->GetMaxReputation());
    EXPECT_EQ(2, m_pManager->GetProfileCount());
}

TEST_F(SkiDomainReputation, AMissingReputationTableIsReportedAndChangesNothing)
{
    Script("GemSki.Reputation = nil");
    m_pManager->SetReputation(30.0f);
    m_pManager->UpdateReputation();
    EXPECT_EQ(30.0f, m_pManager->GetReputation());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // -1 means the profiles were never counted, as distinct from 0 for a domain without a Profiles
    // table.
    EXPECT_EQ(-1, m_pManager->GetProfileCount());
}

TEST_F(SkiDomainReputation, ArrivalsPerCallCarryTheirFractionsOverTheTurn)
{
    struct Row
    {
        const char* current;
        u32 draw; // the domain timer's next number
        s32 newTourists;
    };
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    // Runs before the rows so that the profiles are counted; without profiles nobody arrives and
    // no place would be missing.
    m_pManager->UpdateReputation();
    // The turn's arrivals are spread over 8 calls. For 12 that is 1.5 per call, so the halves have
    // to be carried over for the sum to come out at 12. A missing VarNewTourist acts like 0.
    const Row rows[] = {{"{NbNewTourist = 12, VarNewTourist = 0}", 0, 12},
                        {"{NbNewTourist = 3}", 0, 3},
                        {"{NbNewTourist = 10, VarNewTourist = 4}", 1, 10}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.current);
        Script(std::string("GemSki.CurrentReputation = ") + row.current);
        // Drawing from a copy predicts the manager's next number without using it up. With
        // VarNewTourist = 4 the remainder is 0 to 3, so between 10 and 13 tourists are expected.
        oxRandom copy = m_pManager->GetDomainTimer()->GetRandomGenerator();
        const s32 spread = row.draw ? (s32)(copy.Next15() % 4) : 0;
        m_pManager->UpdateTouristImmigration();
        EXPECT_EQ(row.newTourists + spread, m_pManager->GetNbNewTourists());
        EXPECT_EQ((f32)(row.newTourists + spread) * 0.125f, m_pManager->GetNewTouristsPerPhase());
        // No hotel: every arrival of a call counts a missing place.
        s32 missing = 0;
        for (u32 phase = 0; phase < 8; ++phase)
        {
            m_pManager->SpawnTourists();
            missing += m_pManager->GetNbMissingHotelPlaces();
        }
        EXPECT_EQ(row.newTourists + spread, missing);
    }
    m_pManager->Stop();
}

TEST_F(SkiDomainReputation, FullHotelsCountEachArrivalAsMissing)
{
    // UpdateReputation runs after this and must keep NbNewTourist, a field that the Reputation
    // table does not have. 16 arrivals over 8 calls make exactly 2 per call, with no fraction to
    // carry.
    Script("GemSki.CurrentReputation = {NbNewTourist = 16}");
    m_pManager->UpdateReputation();
    // A hotel with 0 places, so it can take neither of the two arrivals.
    pesCoGemTourismBuilding* full = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 0), "Inn");
    Listed(full);
    m_pManager->UpdateTouristImmigration();
    m_pManager->SpawnTourists();
    EXPECT_EQ(2, m_pManager->GetNbMissingHotelPlaces());
    // A hotel with room but no entity manager: nothing made, nothing missing.
    full->m_Base.m_bOpen = true;
    pesCoGemTourismBuilding* open = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 5), "Lodge");
    open->m_Base.m_bActive = true;
    open->m_Activity.m_fMaintenanceState = 100.0f;
    open->m_Base.m_bOpen = true;
    Listed(open);
    // Both hotels are open and listed by now, and the search has to pass over the one without
    // places.
    ASSERT_EQ(open, m_pManager->FindHotel());
    m_pManager->SpawnTourists();
    // The count covers the latest call only: the 2 from the call before are gone.
    EXPECT_EQ(0, m_pManager->GetNbMissingHotelPlaces());
}

TEST_F(SkiDomainReputation, ArrivalsAreTouristEntitiesMadeFromTheDesignFileIntoTheHotel)
{
    Script("GemSki.CurrentReputation = {NbNewTourist = 16}");
    m_pManager->UpdateReputation();
    m_pManager->UpdateTouristImmigration();
    pesCoGemTourismBuilding* hotel = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 5), "Lodge");
    hotel->m_Base.m_bActive = true;
    hotel->m_Activity.m_fMaintenanceState = 100.0f;
    hotel->m_Base.m_bOpen = true;
    Listed(hotel);
    // The shipped design file names the pattern of the gem tourist pool.
    ceTestWorld world;
    ceEntityPattern* pattern = world.AddPattern("GEMTOURIST", {pesCoGemTourist::s_szPoolName});
    struct Row
    {
        const char* name;
        bool withPattern; // the entity manager knows the file's pattern
        s32 made;         // entities made by one call (two arrivals)
    };
    for (const Row& row : {Row{"the file's pattern is known", true, 2}, Row{"no such pattern", false, 0}})
    {
        SCOPED_TRACE(row.name);
        ceEntityManager entities;
        // The class file's path is relative to the source tree, so the entity manager needs that
        // root to find it.
        entities.SetDataRoot(TF_SOURCE_DIR);
        entities.AddPrototypeSectionPool(world.GetEntitySectionPool());
        if (row.withPattern)
            entities.AddEntityPattern(pattern);
        // The component pool is shared by all rows, so new tourists are those from this index on.
        const s32 before = m_pTourists->GetComponentCount();
        m_Log.Clear();
        m_pManager->SpawnTourists();
        EXPECT_EQ(0, m_pManager->GetNbMissingHotelPlaces());
        ASSERT_EQ(before + row.made, m_pTourists->GetComponentCount());
        for (s32 i = before; i < m_pTourists->GetComponentCount(); ++i)
        {
            auto* tourist = static_cast<pesCoGemTourist*>(m_pTourists->GetComponent(i));
            ceEntity* entity = tourist->GetEntity();
            ASSERT_NE(nullptr, entity);
            EXPECT_TRUE(entities.HasEntity(entity));
            EXPECT_TRUE(entity->IsEnabled());
            EXPECT_STREQ("data/design/tourist/gemtourist.class", entity->GetPrototype()->GetFilename().c_str());
            // Placed in the hotel, which lists it as a guest.
            EXPECT_EQ(hotel, tourist->GetHotel());
            EXPECT_NE(hotel->GetTourists().end(),
                      std::find(hotel->GetTourists().begin(), hotel->GetTourists().end(), tourist));
        }
        // The hotel outlives this row's entity manager and lists its guests by pointer, so they
        // leave it before their entities are destroyed. The loop runs from the last component down
        // to the first new one.
        for (s32 i = m_pTourists->GetComponentCount(); i-- > before;)
            static_cast<pesCoGemTourist*>(m_pTourists->GetComponent(i))->SetHotel(nullptr);
        entities.DestroyAllEntities();
        entities.Stop();
        EXPECT_EQ(before, m_pTourists->GetComponentCount());
    }
}

TEST_F(SkiDomainReputation, WithoutProfilesNobodyArrivesAndItIsSaidOncePerTurn)
{
    Script("GemSki.Profiles = nil GemSki.CurrentReputation = {NbNewTourist = 16}");
    m_pManager->UpdateReputation();
    EXPECT_EQ(0, m_pManager->GetProfileCount());
    m_pManager->UpdateTouristImmigration();
    for (u32 phase = 0; phase < 8; ++phase)
    {
        m_pManager->SpawnTourists();
        // There is no hotel either, yet nothing counts as missing: without a profile an arrival is
        // dropped before it needs a place.
        EXPECT_EQ(0, m_pManager->GetNbMissingHotelPlaces());
    }
    EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING));
    // A new turn allows the warning again. The log is not cleared in between, hence the total of
    // 2.
    m_pManager->UpdateTouristImmigration();
    m_pManager->SpawnTourists();
    EXPECT_EQ(2u, m_Log.Count(oxLogType_WARNING));
    // A tourist that still comes takes no profile and leaves at the next removal.
    pesCoGemTourist* tourist = NewTourist();
    Listed(tourist);
    EXPECT_EQ(pesEGemTouristState_REFUSED, tourist->GetState());
    m_pManager->RemoveLeavingTourists();
    EXPECT_TRUE(m_pManager->GetTourists().empty());
}

TEST_F(SkiDomainReputation, ArrivingTouristsTakeTheNextFittingProfile)
{
    // Nine required tourists keep the reputation from rising. At 30 the second and third profiles
    // fit and the first, which ends at 10, does not.
    Script("GemSki.Reputation.MinimumTourist = {9, 9, 9}"
           " GemSki.Profiles[3] = {ReputationMin = 20, ReputationMax = 40}");
    m_pManager->SetReputation(30.0f);
    m_pManager->UpdateReputation();
    // Set after UpdateReputation, which would write its own interpolated MoneyPerTourist over the
    // 70.
    Script("GemSki.CurrentReputation.StayDuration = 2 GemSki.CurrentReputation.MoneyPerTourist = 70");
    pesCoGemTourismBuilding* hotel = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 5), "Lodge");
    std::vector<s32> profiles;
    for (u32 i = 0; i < 3; ++i)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->SetHotel(hotel);
        Listed(tourist);
        EXPECT_EQ(pesEGemTouristState_STAYING, tourist->GetState());
        // A stay of 2 turns at 8 steps each.
        EXPECT_EQ(16u, tourist->GetRemainingSteps());
        EXPECT_EQ(70.0f, tourist->GetInitialBudget());
        profiles.push_back(tourist->GetProfileIndex());
    }
    // Indices count from 0, so the choice alternates between the two fitting profiles and wraps
    // past index 0. The extra parentheses keep the macro from splitting the braced list at its
    // commas.
    EXPECT_EQ((std::vector<s32>{1, 2, 1}), profiles);
    // Below every profile's range: refused, then gone from the list and its hotel.
    m_pManager->SetReputation(15.0f);
    pesCoGemTourist* late = NewTourist();
    late->SetHotel(hotel);
    Listed(late);
    EXPECT_EQ(pesEGemTouristState_REFUSED, late->GetState());
    m_pManager->RemoveLeavingTourists();
    EXPECT_EQ(3u, m_pManager->GetTourists().size());
    EXPECT_EQ(nullptr, late->GetHotel());
    EXPECT_EQ(3u, hotel->GetTourists().size());
}
} // namespace

namespace
{
// True when no value reachable from the table at index is light or full user data.
bool SkiDomainNoAddress(lua_State* L, s32 index, u32 depth)
{
    bool clean = true;
    // lua_next starts from a nil key and needs the previous key on top each time, so the loop pops
    // only the value. It removes the key itself at the end, leaving the stack level. The index
    // must be absolute, because these pushes would shift a relative one.
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        const s32 type = lua_type(L, -1);
        if (type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA)
            clean = false;
        else if (type == LUA_TTABLE && depth < 8)
            clean = SkiDomainNoAddress(L, lua_gettop(L), depth + 1) && clean;
        lua_pop(L, 1);
    }
    return clean;
}

// A load rebuilds CurrentReputation from the saved reputation without judging a
// day: loading twice leaves it where the save had it.
TEST_F(SkiDomainReputation, ALoadedCityKeepsItsReputationAndTheScriptSeesNoAddress)
{
    Script("GemSki.Events = {Lodge = {AddBuildingToWorld = 'OnAdd'}}");
    pesCoGemTourismBuilding* hotel = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 5), "Lodge");
    Listed(hotel);
    pesCoGemTourist* tourist = Judging(4, 1);
    tourist->SetHotel(hotel);
    Listed(tourist);
    m_pManager->SetReputation(20.0f);
    // The listed tourist is 80 percent satisfied, so judging the day here would move the
    // reputation to 22.5.
    m_pManager->OnNotify(15, 0, nullptr);
    m_pManager->OnNotify(15, 0, nullptr);
    EXPECT_FLOAT_EQ(20.0f, m_pManager->GetReputation());
    // Fresh had set CurrentReputation to nil, so a value here proves that the load built the
    // table.
    EXPECT_EQ("2", Current("NextStep"));
    // The day's start still judges it.
    m_pManager->UpdateReputation();
    EXPECT_FLOAT_EQ(22.5f, m_pManager->GetReputation());
    // One entry in all: listing the hotel, both loads and the day's update together run the
    // script's handler a single time.
    EXPECT_EQ((std::vector<std::string>{"OnAdd"}), Calls());
    lua_getglobal(m_pLua, "GemSki");
    EXPECT_TRUE(SkiDomainNoAddress(m_pLua, lua_gettop(m_pLua), 0));
    lua_pop(m_pLua, 1);
}
} // namespace
