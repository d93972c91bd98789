// The ski domain's step and its exchange with the domain script: the turn
// phase, the script calls in order, the shared building tables, the tourists
// that reach a domain office, the domain paths, the guarded calls and the
// continuous influence and chat updates.
#include <lualib.h>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "scTimer.h"
#include "slaCoLayer.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "TestSupport/tfRecordingLog.h"

#include "pesSkiDomainWorld.h"
#include "pesViewLinks.h"

namespace
{
// Every method logs its call with the phase it received and what it was given.
const char* const kStepScript = R"(
function GemSki:UpdateGauges(tourists, phase) self.Log('UpdateGauges ' .. phase .. ' ' .. #tourists) end
function GemSki:CheckResources(resources, buildings, phase)
  self.Log('CheckResources ' .. phase .. ' ' .. #buildings)
  if self.FailCheck then error('no resources') end
end
function GemSki:SelectActivity(buildings, tourists, phase)
  self.Log('SelectActivity ' .. phase)
  if self.Select then self.Select(buildings, tourists) end
end
function GemSki:DomainUpdate(tourists, shuttles, lines, paths, phase)
  self.Log('DomainUpdate ' .. phase .. ' ' .. #tourists .. ' ' .. #paths[1] .. #paths[2] .. #paths[3] .. #paths[4])
end
function GemSki:ApplyAction(buildings, phase)
  self.Log('ApplyAction ' .. phase)
  if self.Apply then self.Apply(buildings) end
end
function GemSki:UpdateChat(chat) self.Log('UpdateChat ' .. table.concat(chat, ',')) end
)";

// Runs single steps of the domain's turn against a script that logs its calls. Tests place the
// clock with StepAt, read the log with Take, and hang their own behaviour on the hooks
// GemSki.Select, GemSki.Apply and GemSki.FailCheck.
class SkiScriptStep : public pesSkiDomainTest
{
protected:
    void SetUp() override
    {
        pesSkiDomainTest::SetUp();
        // The script's own helpers (pairs, table.concat, setmetatable).
        luaL_openlibs(m_pLua);
        // Adds the methods to the GemSki table that the base frame has set up, keeping its Log
        // function and Calls list.
        Lua(kStepScript);
        cmIgniteContext context;
        ASSERT_TRUE(m_pManager->Ignite(context));
        ASSERT_NE(nullptr, m_pManager->GetDomainTimer());
    }
    void TearDown() override
    {
        // The layer tests have already stopped the manager when they get here, so Stop must bear
        // being called twice.
        m_pManager->Stop();
        pesSkiDomainTest::TearDown();
    }
    void Lua(const std::string& chunk)
    {
        // A failing chunk leaves its message on top of the stack, where the assertion picks it up.
        // Only this helper returns then, not the test that called it.
        ASSERT_EQ(0, luaL_dostring(m_pLua, chunk.c_str())) << lua_tostring(m_pLua, -1);
    }
    scTimer& Timer() { return *m_pManager->GetDomainTimer(); }
    void StepAt(u32 step)
    {
        // Jumps straight to the step in turn 0, without running those before it. ContinuousUpdate
        // isn't part of this; tests of the influence or the chat call it themselves.
        Timer().SetCounters(0, step, 0);
        m_pManager->UpdateTouristActivity();
    }
    // The calls logged since the last look, then forgotten.
    std::vector<std::string> Take()
    {
        // The calls are copied out before the list is replaced, so the next look starts from an
        // empty log.
        std::vector<std::string> calls = Calls();
        Lua("GemSki.Calls = {}");
        return calls;
    }
    // A staying tourist with a stay of some days.
    pesCoGemTourist* Staying()
    {
        pesCoGemTourist* tourist = NewTourist();
        Listed(tourist);
        tourist->SetState(pesEGemTouristState_STAYING);
        // Table leaves the new table on the Lua stack and returns its index; the pop after
        // InitFromLua takes it off again.
        const s32 table = Table("{StayDuration = 4, MoneyPerTourist = 100}");
        tourist->InitFromLua(m_pLua, table);
        lua_pop(m_pLua, 1);
        return tourist;
    }
    s32 LuaInteger(const char* expression)
    {
        // Goes through the global Result, which each use overwrites. A boolean or nil reads as 0
        // through lua_tointeger, so conditions are passed as "x and 1 or 0".
        Lua(std::string("Result = ") + expression);
        lua_getglobal(m_pLua, "Result");
        const s32 value = (s32)lua_tointeger(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
};

TEST_F(SkiScriptStep, ThePhaseIsTheStepOverAnEighthOfTheTurn)
{
    struct Row
    {
        u32 turnSteps;
        std::vector<u32> steps;
        std::vector<u32> phases;
    };
    // The phase length is the step count over 8, rounded down but at least 1, and the phase is
    // held at 8. With 40 steps the length is 5, so step 34 is in phase 34 / 5 + 1 = 7 and step 35
    // in phase 8. With 12 steps the length is 1, and step 11 would give 12 without the limit.
    const Row rows[] = {
        {40, {0, 4, 5, 9, 10, 34, 35, 39}, {1, 1, 2, 2, 3, 7, 8, 8}},
        // Fewer than 8 steps: one step a phase.
        {6, {0, 1, 5}, {1, 2, 6}},
        // Not a multiple of 8: the last steps stay in phase 8.
        {12, {7, 8, 11}, {8, 8, 8}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.turnSteps);
        ASSERT_TRUE(Timer().SetTurnStepCount(row.turnSteps));
        for (size_t i = 0; i < row.steps.size(); ++i)
        {
            StepAt(row.steps[i]);
            const std::vector<std::string> calls = Take();
            ASSERT_FALSE(calls.empty());
            // The first call of a step is UpdateGauges, and the trailing 0 is the number of
            // tourists.
            EXPECT_EQ("UpdateGauges " + std::to_string(row.phases[i]) + " 0", calls[0]) << row.steps[i];
            // The script counts phases from 1, the manager from 0.
            EXPECT_EQ((s32)row.phases[i] - 1, m_pManager->GetTurnPhase());
        }
    }
}

TEST_F(SkiScriptStep, AShortTurnIsReportedOnceAtIgnite)
{
    // The log starts after the ignition in SetUp, so it holds only what the two ignitions below
    // report.
    tfRecordingLog log;
    ASSERT_TRUE(Timer().SetTurnStepCount(6));
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    ASSERT_TRUE(m_pManager->Ignite(context));
    // Two ignitions with the same short turn must give one message between them.
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("fewer than 8 phases") != std::string::npos;
    }));
    // 6 / 8 rounds down to 0, which is raised to a phase of one step.
    EXPECT_EQ(1u, m_pManager->GetPhaseLength());
}

TEST_F(SkiScriptStep, TheScriptsAreCalledInOrderAndAnErrorStopsOnlyItsCall)
{
    struct Row
    {
        bool fail;
        size_t errors;
    };
    // The second row makes CheckResources fail after it has logged itself, so both rows expect the
    // same five calls; only the count of errors differs.
    for (const Row& row : {Row{false, 0}, Row{true, 1}})
    {
        SCOPED_TRACE(row.fail);
        // A new log for each row, so the errors of one don't count in the next.
        tfRecordingLog log;
        Lua(row.fail ? "GemSki.FailCheck = true" : "GemSki.FailCheck = nil");
        ASSERT_TRUE(Timer().SetTurnStepCount(40));
        // With phases of 5 steps, step 12 is in phase 12 / 5 + 1 = 3.
        StepAt(12);
        EXPECT_EQ((std::vector<std::string>{"UpdateGauges 3 0", "CheckResources 3 0", "SelectActivity 3",
                                            "DomainUpdate 3 0 0000", "ApplyAction 3"}),
                  Take());
        EXPECT_EQ(row.errors, log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sModule == "SCRIPT" && r.m_sText.find("no resources") != std::string::npos;
        }));
    }
}

// Globals, because the link is a plain function pointer and the lambda behind it can't capture
// anything.
u32 g_uSkiStepBubbles = 0;
u32 g_uSkiStepBubbleCalls = 0;

TEST_F(SkiScriptStep, TheReputationsMaxBubblesReachesTheLinkedMessageManager)
{
    pesViewLinks& links = pesViewLinks::s_Get();
    // The links are shared by the whole process, so the former function is kept here and put back
    // at the end.
    const auto former = links.m_pfnSetMaxBubbles;
    struct Row
    {
        const char* what;
        const char* reputation;
        bool linked;
        u32 calls;
        u32 bubbles;
    };
    // Rows two and four both expect 0 bubbles. The number of calls tells them apart: one call that
    // passes 0, against no call at all.
    const Row rows[] = {
        {"linked", "{MaxBubbles = 7}", true, 1, 7},
        {"no MaxBubbles reads 0", "{Level = 2}", true, 1, 0},
        {"a negative count is 0", "{MaxBubbles = -3}", true, 1, 0},
        {"without the link nothing is set", "{MaxBubbles = 7}", false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        g_uSkiStepBubbles = 0;
        g_uSkiStepBubbleCalls = 0;
        // The unary plus turns the lambda into a function pointer, which the conditional needs to
        // share a type with nullptr.
        links.m_pfnSetMaxBubbles = row.linked ? +[](u32 count) {
            g_uSkiStepBubbles = count;
            ++g_uSkiStepBubbleCalls;
        }
                                              : nullptr;
        // The whole reputation table is replaced, so a MaxBubbles from the row before can't
        // linger.
        Lua(std::string("GemSki.CurrentReputation = ") + row.reputation);
        ASSERT_TRUE(Timer().SetTurnStepCount(40));
        StepAt(12);
        EXPECT_EQ(row.calls, g_uSkiStepBubbleCalls);
        EXPECT_EQ(row.bubbles, g_uSkiStepBubbles);
    }
    links.m_pfnSetMaxBubbles = former;
}

TEST_F(SkiScriptStep, AnErrorWhileReadingBackEndsOnlyItsSection)
{
    // The hut shows that the buildings are still read back after the tourists' section has failed.
    pesCoGemTourismBuilding* hut = Site(pesSkiDomainDesign("<IsActivity>1</IsActivity>", 3), "Hut");
    Listed(hut);
    Staying();
    Staying();
    // Every read of a key the first tourist's table lacks fails; the hut closes.
    Lua("function GemSki.Apply(buildings) "
        "  setmetatable(GemSki.Tourists[1], {__index = function() error('broken tourist') end}) "
        "  buildings[1].Open = false end");
    tfRecordingLog log;
    ASSERT_TRUE(Timer().SetTurnStepCount(40));
    StepAt(5);
    // There are two tourists, but the failure at the first ends the section, so the error is
    // logged once.
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sModule == "SCRIPT" && r.m_sText.find("broken tourist") != std::string::npos;
    }));
    // Closed by the script in the same call that broke the tourist, so the change has to arrive
    // despite the error.
    EXPECT_FALSE(hut->m_Base.m_bOpen);
}

TEST_F(SkiScriptStep, AUtilityThatIsAnActivityIsOneTableReadTwice)
{
    // The hut is in both lists, the pump only among the utilities, which gives two utilities.
    Listed(Site(pesSkiDomainDesign("<IsActivity>1</IsActivity><IsUtility>1</IsUtility>", 3), "Hut"));
    Listed(Site(pesSkiDomainDesign("<IsUtility>1</IsUtility>"), "Pump"));
    // The shared table counts the reads of a key it lacks.
    Lua("GemSki.Reads = 0 "
        "function GemSki.Apply(buildings) "
        "  GemSki.Same = rawequal(buildings[1], GemSki.Utilities[1]) and #GemSki.Utilities "
        "  setmetatable(buildings[1], {__index = function(t, k) if k == 'tTourists' then GemSki.Reads = "
        "GemSki.Reads + 1 end end}) end");
    StepAt(0);
    // The expression yields #GemSki.Utilities only if both lists hold the very same table;
    // otherwise it is false and reads as 0.
    EXPECT_EQ(2, LuaInteger("GemSki.Same"));
    // __index runs only for keys that the table lacks, so the counter sees each read of the absent
    // tTourists: one for the activity and one for the utility.
    EXPECT_EQ(2, LuaInteger("GemSki.Reads"));
}

TEST_F(SkiScriptStep, OnlyTouristsAtADomainOfficeEnterDomainTouristsAndTakeAPath)
{
    pesCoGemTourismBuilding* office =
        Site(pesSkiDomainDesign("<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>", 4), "Office");
    pesCoGemTourismBuilding* hut = Site(pesSkiDomainDesign("<IsActivity>1</IsActivity>", 4), "Hut");
    Listed(office);
    Listed(hut);
    Staying();
    Staying();
    // The first tourist goes to the office (Buildings[1]), the second to the hut.
    ASSERT_EQ((oxVector<pesCoGemTourismBuilding*>{office, hut}), m_pManager->GetActivities());
    // Select writes a building into each tourist's table, and this is how the script sends
    // tourists somewhere. Apply runs after DomainUpdate, so by then DomainTourists has been
    // filled.
    Lua("function GemSki.Select(buildings, tourists) "
        "  tourists[1].BuildingPointer = GemSki.DomainOffices[1] "
        "  tourists[2].BuildingPointer = buildings[2].Pointer end "
        "function GemSki.Apply() GemSki.First = rawequal(GemSki.DomainTourists[1], GemSki.Tourists[1]) end");
    ASSERT_TRUE(Timer().SetTurnStepCount(40));
    StepAt(5);
    const std::vector<std::string> calls = Take();
    // Stops the test before calls[3] is read from a shorter list.
    ASSERT_EQ(5u, calls.size());
    // Phase 2, one of the two tourists, and no valid path on any of the four levels.
    EXPECT_EQ("DomainUpdate 2 1 0000", calls[3]);
    // The entry is the tourist's own table, not a copy, so what the script writes through one list
    // shows in the other.
    EXPECT_EQ(1, LuaInteger("GemSki.First and 1 or 0"));
    // The office is named by the same handle as in DomainOffices, never an address.
    EXPECT_EQ(1, LuaInteger("type(GemSki.DomainOfficeBuilding) == 'number' and "
                            "GemSki.DomainOfficeBuilding == GemSki.DomainOffices[1] and 1 or 0"));
    // The counters of all path records add up to the tourists that took a path: one for the office
    // visitor, none for the one at the hut.
    u32 assigned = 0;
    for (const std::vector<gtbDomainPath>& level : m_pManager->GetPathLevels())
        for (const gtbDomainPath& record : level)
            assigned += record.m_uCounter;
    EXPECT_EQ(1u, assigned);
}

TEST_F(SkiScriptStep, DomainPathsHoldTheValidRecordsOfEachLevel)
{
    // A reference to the manager's own records, so the flags set below are what the next step
    // hands to the script.
    std::vector<std::vector<gtbDomainPath>>& levels = m_pManager->GetPathLevels();
    levels[1][0].m_bValid = true;
    levels[1][3].m_bValid = true;
    levels[1][3].m_uCounter = 7;
    levels[3][2].m_bValid = true;
    // The valid records are packed together, and Lua counts from 1: level 1 becomes
    // DomainPaths[2], and its records 0 and 3 become entries 1 and 2. Entry 2 is therefore the
    // record whose counter was 7.
    Lua("function GemSki.Apply() GemSki.Second = GemSki.DomainPaths[2][2].Counter end");
    // Planning rebuilds nothing without a start connector.
    StepAt(0);
    const std::vector<std::string> calls = Take();
    ASSERT_EQ(5u, calls.size());
    // The last group gives the valid paths of each level: none, two, none, one.
    EXPECT_EQ("DomainUpdate 1 0 0201", calls[3]);
    // The counters were reset before the exchange.
    EXPECT_EQ(0, LuaInteger("GemSki.Second"));
}

TEST_F(SkiScriptStep, InfluenceSpreadsTheBuildingsOverThePhase)
{
    // Ten buildings over phases of 4 steps: 2.5 a call.
    for (u32 i = 0; i < 10; ++i)
        Listed(Site(pesSkiDomainDesign("<IsActivity>1</IsActivity>"), "Hut"));
    ASSERT_TRUE(Timer().SetTurnStepCount(32));
    StepAt(0);
    // 32 steps give phases of 4, and 10 / 4 = 2.5, which a float holds exactly, so a plain
    // comparison will do.
    EXPECT_EQ(2.5f, m_pManager->GetInfluenceRate());
    std::vector<size_t> taken;
    // Ends when the queue is empty, so it relies on a rate above zero.
    for (size_t left = m_pManager->GetInfluenceQueue().size(); left > 0;)
    {
        m_pManager->ContinuousUpdate();
        taken.push_back(left - m_pManager->GetInfluenceQueue().size());
        left = m_pManager->GetInfluenceQueue().size();
    }
    // The fraction is carried over: 2.5 takes 2 and keeps 0.5, the next call reaches 3.0 and takes
    // 3, and then the pair repeats until all ten are gone.
    EXPECT_EQ((std::vector<size_t>{2, 3, 2, 3}), taken);
}

// Buildings whose entity carries a layer component of one circle shape.
class SkiScriptStepLayers : public SkiScriptStep
{
protected:
    void SetUp() override
    {
        // The base frame comes first, because the entities made later also need its pool of
        // building sections.
        SkiScriptStep::SetUp();
        m_oLayerSections.SetName("LAYER");
        m_oLayerSections.SetElementName("Layer");
        m_oLayerSections.SetTypeId(slaPsLayer::E_SECTION_TYPE);
        m_oLayerSections.Init();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<slaCoLayer>("SLACOLAYER", slaCoLayer::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("LAYERED", {pesCoGemTourismBuilding::s_szPoolName, "SLACOLAYER"});
    }
    void TearDown() override
    {
        // The manager lists the buildings inside the entities, so it is stopped before they are
        // destroyed. The entities then go before the world whose pools hold their components, and
        // the layer sections go last.
        m_pManager->Stop();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oLayerSections.Exit();
        SkiScriptStep::TearDown();
    }
    // Builds an entity with a building and a layer, returns the building and hands out the layer's
    // single shape. The influence range is 10 to 50, and the noise per tourist comes from the
    // caller.
    pesCoGemTourismBuilding* Layered(f32 noisePerTourist, slaShape** shape)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        auto* layer = new slaPsLayer();
        slaPsLayerSection* record = layer->GetSection(0);
        record->m_Type = oxFixedString("CIRCLE");
        record->m_LayerName = oxFixedString("SkiNoise");
        record->m_fInfluenceMin = 10.0f;
        record->m_fInfluenceMax = 50.0f;
        // The prototype takes over the raw pointer, as it does the building section released to it
        // below.
        prototype->AddSection(layer);
        prototype->AddSection(SectionFrom<pesPsGemTourismBuilding>(
                                  *m_pBuildings, "<GemTourismBuilding><Upgrades><Upgrade1><Base><Category>C</Category>"
                                                 "<IsActivity>1</IsActivity></Base><Activity><NoisePerTourist>" +
                                                     std::to_string(noisePerTourist) +
                                                     "</NoisePerTourist></Activity></Upgrade1></Upgrades>"
                                                     "</GemTourismBuilding>")
                                  .release());
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(prototype));
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(entity->GetComponentByName(pesCoGemTourismBuilding::s_szPoolName));
        auto* co = static_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE));
        // Checked before the first shape is taken.
        EXPECT_EQ(1u, co->GetShapes().size());
        *shape = co->GetShapes()[0];
        // Moving the unique_ptr leaves the entity where it is, so the building and shape pointers
        // stay valid until TearDown.
        m_vEntities.push_back(std::move(entity));
        return building;
    }
    ceTypedPrototypeSectionPool<slaPsLayer> m_oLayerSections;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(SkiScriptStepLayers, EachBuildingTakenFromTheQueueSetsItsShapesInfluence)
{
    struct Row
    {
        f32 noise;
        f32 occupancy;
        f32 influence;
    };
    // The influence is minimum + (maximum - minimum) * noise * occupancy. The first row gives 10 +
    // 40 * 0.5 * 0.8 = 26, an empty building stays at 10, and the last gives 10 + 40 * 2 * 1 = 90,
    // so the maximum is no upper limit.
    const Row rows[] = {{0.5f, 0.8f, 26.0f}, {1.0f, 0.0f, 10.0f}, {2.0f, 1.0f, 90.0f}};
    std::vector<slaShape*> shapes;
    std::vector<pesCoGemTourismBuilding*> buildings;
    for (const Row& row : rows)
    {
        slaShape* shape = nullptr;
        buildings.push_back(Layered(row.noise, &shape));
        Listed(buildings.back());
        shapes.push_back(shape);
    }
    ASSERT_TRUE(Timer().SetTurnStepCount(40));
    StepAt(0);
    // The occupancy as the step left it is what the influence reads.
    for (size_t i = 0; i < buildings.size(); ++i)
        buildings[i]->m_Activity.m_fOccupancy = rows[i].occupancy;
    // Three buildings over phases of 5 steps: 0.6 a call, the first at the second call.
    m_pManager->ContinuousUpdate();
    // After one call only 0.6 of a building is due, so none is taken; the second call brings 1.2
    // and takes one.
    EXPECT_EQ(3u, m_pManager->GetInfluenceQueue().size());
    m_pManager->ContinuousUpdate();
    EXPECT_EQ(2u, m_pManager->GetInfluenceQueue().size());
    EXPECT_FLOAT_EQ(rows[0].influence, shapes[0]->GetLastInfluence());
    // Six calls in all: at 0.6 each they reach 3.6, enough for three buildings even if a float sum
    // falls just short of a whole number on the way.
    for (u32 i = 0; i < 4; ++i)
        m_pManager->ContinuousUpdate();
    ASSERT_TRUE(m_pManager->GetInfluenceQueue().empty());
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_FLOAT_EQ(rows[i].influence, shapes[i]->GetLastInfluence()) << i;
}

TEST_F(SkiScriptStep, WithoutADomainTableTheTurnStillRuns)
{
    // This manager gets the domain's name but no Lua table, so it has a timer and no script to
    // call.
    pesNewManagerTourist bare;
    bare.SetDomain("GemSki");
    cmIgniteContext context;
    ASSERT_TRUE(bare.Ignite(context));
    pesCoGemTourist* tourist = Staying();
    // Taken from the frame's manager first, so that only the bare one lists the tourist and counts
    // its stay down.
    Unlisted(tourist);
    bare.AddTourist(tourist);
    tourist->SetState(pesEGemTouristState_STAYING);
    const u32 before = tourist->GetRemainingSteps();
    ASSERT_GT(before, 0u);
    ASSERT_TRUE(Timer().SetTurnStepCount(40));
    // Both managers use the timer of the same name, so setting it through the frame's manager
    // moves the bare one too: step 5 of 40 is phase 1 counted from 0.
    Timer().SetCounters(0, 5, 0);
    bare.UpdateTouristActivity();
    EXPECT_EQ(before - 1, tourist->GetRemainingSteps());
    EXPECT_EQ(1, bare.GetTurnPhase());
    // The script's log belongs to the other manager's table; it stays empty because no call was
    // made.
    EXPECT_TRUE(Take().empty());
    bare.Stop();
}

TEST_F(SkiScriptStep, ChatLinesGoToTheScriptAtTheChatRate)
{
    for (const char* line : {"a", "b", "c"})
        m_pManager->QueueChat(line);
    // No rate: no table entry and no call.
    m_pManager->ContinuousUpdate();
    EXPECT_TRUE(Take().empty());
    m_pManager->SetChatRate(1.5f);
    m_pManager->ContinuousUpdate();
    m_pManager->ContinuousUpdate();
    m_pManager->ContinuousUpdate();
    // At 1.5 lines a call the first update sends one and keeps 0.5, and the second has 2.0 and
    // sends two in a single call. The third finds the queue empty and doesn't call the script.
    EXPECT_EQ((std::vector<std::string>{"UpdateChat a", "UpdateChat b,c"}), Take());
    EXPECT_TRUE(m_pManager->GetChatQueue().empty());
}

TEST_F(SkiScriptStep, TheSummaryGoesIntoGlobalsAndHandsOutNoAddress)
{
    Listed(Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 6), "Inn"));
    m_pManager->IncCounter("Lifts", 3);
    // Starts from an empty table, so whatever is read below was written by the step.
    Lua("GemSki.Globals = {}");
    StepAt(0);
    EXPECT_EQ(1, LuaInteger("GemSki.Globals.NbBuildings"));
    EXPECT_EQ(1, LuaInteger("GemSki.Globals.NbHotels"));
    // The inn is the only hotel, so the total equals its capacity of 6.
    EXPECT_EQ(6, LuaInteger("GemSki.Globals.HotelRoomsMax"));
    EXPECT_EQ(3, LuaInteger("GemSki.Globals.Counters.Lifts"));
    EXPECT_EQ(1, LuaInteger("#GemSki.Globals.AllBuildings"));
    // A loaded city's notification 15 writes the summary too.
    Lua("GemSki.Globals = {}");
    // Globals was emptied just before, so the figure can only come from this notification.
    m_pManager->OnNotify(15, 0, nullptr);
    EXPECT_EQ(6, LuaInteger("GemSki.Globals.HotelRoomsMax"));
    // Every value reachable from the domain table is plain data or a function.
    Lua("local seen = {} "
        "local function walk(t) if seen[t] then return 0 end seen[t] = true local n = 0 "
        "  for k, v in pairs(t) do local kind = type(v) "
        "    if kind == 'userdata' then n = n + 1 elseif kind == 'table' then n = n + walk(v) end end return n end "
        "Addresses = walk(GemSki)");
    lua_getglobal(m_pLua, "Addresses");
    // The walk marks the tables it has seen, which lets it end when tables refer to each other. It
    // counts values of type userdata, and light userdata, a bare address, has that type too.
    EXPECT_EQ(0, (s32)lua_tointeger(m_pLua, -1));
    lua_pop(m_pLua, 1);
}
} // namespace
