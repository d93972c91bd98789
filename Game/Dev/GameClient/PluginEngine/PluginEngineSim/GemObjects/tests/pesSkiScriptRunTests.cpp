// The ski domain run: a lift, a piste, an office and a hotel with three staying
// tourists for five turns of 16 steps, every call of the domain script logged
// with its phase and counts and the figures written after each turn; the same
// city saved at turn 3 and loaded into a fresh manager, buildings, tourists and
// clock runs turns 4 and 5 as the straight run did.
#include <lualib.h>

#include <cstdio>

#include "TestSupport/tfGolden.h"
#include "scTimer.h"

#include "pesSkiDomainWorld.h"

namespace
{
// A fresh logging domain: its own reputation ladder and profile, every method
// logging the phase and the sizes of what it was given.
const char* const kRunScript = R"(
GemSki = {Calls = {}, Configuration = {}, Events = {}, ActionTable = GemSki.ActionTable}
function GemSki.Log(name) GemSki.Calls[#GemSki.Calls + 1] = name end
GemSki.Reputation = {
  Threshold = {0, 20, 50, 100}, Increase = {40, 50, 60, 70}, Decrease = {20, 30, 40, 50},
  MinimumTourist = {0, 0, 0, 0}, KMSkiNeeded = {0, 0, 0, 0},
  NbNewTourist = {4, 6, 8, 10}, VarNewTourist = {3, 3, 3, 3}, MaxBubbles = {2, 3, 4, 5},
  LocKey = {'Low', 'Mid', 'High', 'Top'}}
GemSki.Profiles = {{ReputationMin = 0, ReputationMax = 100, StayDuration = 3, MoneyPerTourist = 50}}
local function open(buildings)
  local n = 0
  for _, b in ipairs(buildings) do if b.Open then n = n + 1 end end
  return n
end
function GemSki:UpdateGauges(tourists, phase) self.Log('UpdateGauges ' .. phase .. ' ' .. #tourists) end
function GemSki:CheckResources(resources, buildings, phase)
  self.Log('CheckResources ' .. phase .. ' ' .. #resources .. ' ' .. #buildings)
end
function GemSki:SelectActivity(buildings, tourists, phase)
  self.Log('SelectActivity ' .. phase .. ' ' .. #buildings .. ' ' .. #tourists)
  if #buildings == 0 then return end
  for i, tourist in ipairs(tourists) do
    tourist.BuildingPointer = buildings[(phase + i) % #buildings + 1].Pointer
  end
end
function GemSki:DomainUpdate(tourists, shuttles, lines, paths, phase)
  self.Log('DomainUpdate ' .. phase .. ' ' .. #tourists .. ' ' .. #shuttles .. ' ' .. #lines .. ' ' ..
           #paths[1] .. #paths[2] .. #paths[3] .. #paths[4])
end
function GemSki:ApplyAction(buildings, phase)
  self.Log('ApplyAction ' .. phase .. ' ' .. #buildings .. ' open ' .. open(buildings))
end
function GemSki:UpdateChat(chat) self.Log('UpdateChat ' .. table.concat(chat, ',')) end
)";

// An eighth of a turn is one phase, so 16 steps give phases of 2 steps: steps 0 and 1 log phase 1,
// steps 14 and 15 log phase 8.
constexpr u32 kRunTurnSteps = 16;
constexpr u32 kRunTurns = 5;
// Must stay below kRunTurns, since the turns after it are the ones replayed from the save; with 3
// of 5 these are turns 4 and 5.
constexpr u32 kRunSavedTurn = 3;

// One building of the city: its prototype's type name and design.
struct RunSite
{
    const char* name;
    const char* flags;
    u32 capacity;
};
// The order matters twice: the test takes the hotel as entry 3, and a load makes the buildings
// again in this order so that saved record i meets the same kind of building.
const RunSite kRunSites[] = {
    {"Lift", "<IsActivity>1</IsActivity>", 4},
    {"Piste", "<IsActivity>1</IsActivity>", 6},
    {"Office", "<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>", 4},
    {"Hotel", "<IsHotel>1</IsHotel>", 8},
};
// One tourist is made for each entry, with the entry as its StayDuration.
const u32 kRunStays[] = {3, 6, 12};

// Plays whole turns into text, so that two runs can be compared as strings. RunTurn drives the
// clock by hand, SaveCity turns the city into bytes, and LoadCity rebuilds the world before
// reading them back.
class SkiScriptRun : public pesSkiDomainTest
{
protected:
    void SetUp() override
    {
        pesSkiDomainTest::SetUp();
        // The domain script uses ipairs and table.concat, so the standard libraries must be open
        // before the first chunk runs.
        luaL_openlibs(m_pLua);
    }
    void TearDown() override
    {
        // LoadCity empties m_pManager before FreshManager fills it again, so the pointer is tested
        // before use.
        if (m_pManager)
            m_pManager->Stop();
        pesSkiDomainTest::TearDown();
    }
    void Lua(const std::string& chunk)
    {
        // On failure the error message is on top of the Lua stack and becomes the test's message.
        // The assertion returns from this helper only; the caller goes on.
        ASSERT_EQ(0, luaL_dostring(m_pLua, chunk.c_str())) << lua_tostring(m_pLua, -1);
    }
    // A manager of a fresh logging domain on the active "GemSki" timer, ignited.
    void FreshManager()
    {
        // The chunk replaces the global GemSki table and keeps only its ActionTable, so it must
        // run before the table is handed to the manager. Otherwise the manager would be given the
        // former table with its old calls and reputation.
        Lua(kRunScript);
        m_pManager = std::make_unique<pesNewManagerTourist>();
        m_pManager->SetDomain("GemSki");
        lua_getglobal(m_pLua, "GemSki");
        // The manager needs both the domain's name and its table; the table is passed by its
        // absolute stack index, and the pop afterwards leaves the stack as it was.
        m_pManager->SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        Activate("GemSki");
        cmIgniteContext context;
        ASSERT_TRUE(m_pManager->Ignite(context));
        ASSERT_NE(nullptr, m_pManager->GetDomainTimer());
        ASSERT_TRUE(m_pManager->GetDomainTimer()->SetTurnStepCount(kRunTurnSteps));
    }
    // The city's buildings, in the order of kRunSites.
    std::vector<pesCoGemTourismBuilding*> Buildings()
    {
        std::vector<pesCoGemTourismBuilding*> buildings;
        for (const RunSite& site : kRunSites)
            buildings.push_back(Site(pesSkiDomainDesign(site.flags, site.capacity), site.name));
        return buildings;
    }
    // The world's objects numbered for a save: the buildings, then the tourists, in pool order.
    std::vector<std::pair<const void*, u32>> Objects()
    {
        // Save and load both number the objects through this list, so an object's place stands in
        // for its address. With the four buildings first, the tourists begin at place 4; another
        // order at load would tie pointers to the wrong objects.
        std::vector<std::pair<const void*, u32>> objects;
        for (s32 i = 0; i < m_pBuildingComponents->GetComponentCount(); ++i)
            objects.push_back({m_pBuildingComponents->GetComponent(i), ceSaveTag::E_COMPONENT});
        for (s32 i = 0; i < m_pTourists->GetComponentCount(); ++i)
            objects.push_back({m_pTourists->GetComponent(i), ceSaveTag::E_COMPONENT});
        return objects;
    }
    // One turn's steps, its logged calls each prefixed by the step, then the
    // counters the interface moves and the turn's figures.
    std::string RunTurn(u32 turn)
    {
        std::string text;
        for (u32 step = 0; step < kRunTurnSteps; ++step)
        {
            // The clock is placed by hand at each step rather than advanced, so the run doesn't
            // depend on real time.
            m_pManager->GetDomainTimer()->SetCounters(turn, step, 0);
            m_pManager->UpdateTouristActivity();
            m_pManager->ContinuousUpdate();
            // Lines are queued at steps 0, 4, 8 and 12, after that step's ContinuousUpdate, so a
            // line reaches the script at a later step at the earliest. At the rate of 0.25,
            // sixteen updates make room for four lines, as many as a turn queues.
            if (step % 4 == 0)
                m_pManager->QueueChat(("t" + std::to_string(turn) + "s" + std::to_string(step)).c_str());
            for (const std::string& call : Calls())
                text += "turn " + std::to_string(turn) + " step " + std::to_string(step) + ": " + call + "\n";
            // Emptied after each step so that a call is written once, under the step that made it.
            // Log looks up GemSki.Calls at each call, so a new table can take its place.
            Lua("GemSki.Calls = {}");
        }
        // The amount changes with the turn, and both counters move before the figures are written,
        // so a counter that a load didn't bring back would alter the text of turn 4.
        m_pManager->IncCounter("Lifts", (s32)turn);
        m_pManager->DecCounter("Passes", 2);
        return text + Figures(turn);
    }
    std::string Figures(u32 turn)
    {
        const pesNewManagerTourist& m = *m_pManager;
        const gtbCoBudget& budget = m.GetDomainBudget();
        char line[512];
        // Fixed decimals make the text repeatable: it is compared with the golden file and, for
        // the turns after the save, with the replay.
        std::snprintf(line, sizeof(line),
                      "turn %u figures: reputation %.4f max %.4f satisfaction %.4f level %u tourists %zu "
                      "new %d missing %d cash flow %.4f incomes %.4f expenses %.4f salaries %.4f "
                      "maintenance %.4f\n",
                      turn, (double)m.GetReputation(), (double)m.GetMaxReputation(), (double)m.GetSatisfaction(),
                      m.GetHighestLevel(), m.GetTourists().size(), m.GetNbNewTourists(), m.GetNbMissingHotelPlaces(),
                      m.GetDailyCashFlow(), (double)budget.m_fIncomes, (double)budget.m_fExpenses,
                      (double)budget.m_fSalaries, (double)budget.m_fMaintenance);
        std::string text = line;
        for (const auto& [name, value] : m.GetCounters())
            text +=
                "turn " + std::to_string(turn) + " counter " + name.c_str() + " " + std::to_string((u32)value) + "\n";
        return text;
    }
    // Everything the saved city holds: the domain's chunk, each building's and
    // tourist's record and the clock's timer.
    struct Saved
    {
        std::vector<u8> domain;
        // Records stand in pool order; LoadCity gives record i to the component at place i.
        std::vector<std::vector<u8>> buildings;
        std::vector<std::vector<u8>> tourists;
        std::vector<u8> timer;
    };
    Saved SaveCity()
    {
        const auto objects = Objects();
        Saved saved;
        saved.domain = SaveDomain(*m_pManager, objects);
        // Each component gets a writer and a save of its own, so it can be read back alone. The
        // objects are numbered before Serialize, which needs the numbers to write pointers to
        // other components.
        auto record = [&](ceComponent& component) {
            auto out = NewWriter();
            cbSave save(E_SAVE_VERSION, 0);
            Number(save, objects, false);
            save.SetStream(out);
            EXPECT_TRUE(component.Serialize(*out, &save));
            return BytesOf(*out);
        };
        for (s32 i = 0; i < m_pBuildingComponents->GetComponentCount(); ++i)
            saved.buildings.push_back(record(*m_pBuildingComponents->GetComponent(i)));
        for (s32 i = 0; i < m_pTourists->GetComponentCount(); ++i)
            saved.tourists.push_back(record(*m_pTourists->GetComponent(i)));
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        EXPECT_TRUE(m_pManager->GetDomainTimer()->SceneSerialize(*out, save));
        saved.timer = BytesOf(*out);
        return saved;
    }
    // The old city gone; the same buildings and as many tourists made anew,
    // a new clock and manager, and the saved city read into them.
    void LoadCity(const Saved& saved)
    {
        // The manager goes first because it lists the buildings and tourists destroyed next; the
        // tourists go before the buildings because they refer to their hotel.
        m_pManager->Stop();
        m_pManager.reset();
        for (ceComponentPool* pool :
             {(ceComponentPool*)m_pTourists.get(), (ceComponentPool*)m_pBuildingComponents.get()})
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
        // The old clock is destroyed before the new one is built; assigning over it directly would
        // have both alive for a moment.
        m_pClock.reset();
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("GemSki", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("GemSki"));
        // Nothing made here goes through Listed. The building and tourist counts in the replayed
        // log can match only if the load itself restores the manager's lists.
        Buildings();
        for (size_t i = 0; i < saved.tourists.size(); ++i)
            NewTourist();
        FreshManager();
        {
            auto in = ReaderOf(saved.timer.data(), (u32)saved.timer.size());
            cbSave load(E_SAVE_VERSION, 0);
            load.SetStream(in);
            ASSERT_TRUE(m_pManager->GetDomainTimer()->SceneSerialize(*in, load));
        }
        // Taken again because the objects have new addresses; their places are the same as at the
        // save.
        const auto objects = Objects();
        auto read = [&](const std::vector<u8>& bytes, ceComponent& component) {
            auto in = ReaderOf(bytes.data(), (u32)bytes.size());
            cbSave load(E_SAVE_VERSION, 0);
            Number(load, objects, true);
            load.SetStream(in);
            EXPECT_TRUE(component.Serialize(*in, &load));
            load.ResolvePointers(true);
            component.PostLoad(&load);
            // The reader must stand at the end of the record: bytes left over would mean that
            // reading and writing disagree about the layout.
            EXPECT_EQ(in->GetSize(), in->Tell());
        };
        // The count is checked before saved.buildings is indexed by pool place; the tourists need
        // no such check, having been made from the saved count.
        ASSERT_EQ(saved.buildings.size(), (size_t)m_pBuildingComponents->GetComponentCount());
        for (s32 i = 0; i < m_pBuildingComponents->GetComponentCount(); ++i)
            read(saved.buildings[i], *m_pBuildingComponents->GetComponent(i));
        for (s32 i = 0; i < m_pTourists->GetComponentCount(); ++i)
            read(saved.tourists[i], *m_pTourists->GetComponent(i));
        ASSERT_TRUE(LoadDomain(saved.domain, *m_pManager, objects));
        m_pManager->OnNotify(15, 0, nullptr);
        // The timer has been read from the save since FreshManager set its step count, so the
        // count is set again before the run goes on.
        ASSERT_TRUE(m_pManager->GetDomainTimer()->SetTurnStepCount(kRunTurnSteps));
    }
};

TEST_F(SkiScriptRun, FiveTurnsMatchTheGoldenLogAndASaveAtTurnThreeRunsOnTheSame)
{
    m_pManager->Stop();
    FreshManager();
    // The arrivals' draws come from the timer's generator, seeded.
    m_pManager->GetDomainTimer()->GetRandomGenerator().Seed(105);
    // A reputation of 10 lies between the script's first two thresholds, 0 and 20.
    m_pManager->SetReputation(10.0f);
    m_pManager->SetChatRate(0.25f);
    std::vector<pesCoGemTourismBuilding*> buildings = Buildings();
    for (pesCoGemTourismBuilding* building : buildings)
        Listed(building);
    for (u32 stay : kRunStays)
    {
        pesCoGemTourist* tourist = NewTourist();
        Listed(tourist);
        // Entry 3 of kRunSites is the hotel.
        tourist->SetHotel(buildings[3]);
        tourist->SetState(pesEGemTouristState_STAYING);
        const std::string init = "{StayDuration = " + std::to_string(stay) + ", MoneyPerTourist = 100}";
        tourist->InitFromLua(m_pLua, Table(init.c_str()));
        lua_pop(m_pLua, 1);
    }
    std::vector<std::string> straight;
    Saved saved;
    for (u32 turn = 1; turn <= kRunTurns; ++turn)
    {
        straight.push_back(RunTurn(turn));
        if (turn == kRunSavedTurn)
            saved = SaveCity();
    }
    std::string all;
    for (const std::string& turn : straight)
        all += turn;
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "ski_script_run.txt"), std::vector<u8>(all.begin(), all.end()));

    LoadCity(saved);
    // Turns count from 1 and the vector from 0, so turn 4 is compared with straight[3]. LoadCity
    // doesn't seed the generator again, so arrivals match only if its state came back with the
    // save.
    for (u32 turn = kRunSavedTurn + 1; turn <= kRunTurns; ++turn)
        EXPECT_EQ(straight[turn - 1], RunTurn(turn)) << "turn " << turn;
}
} // namespace
