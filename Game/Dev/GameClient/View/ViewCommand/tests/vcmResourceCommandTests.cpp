// The resource and blueprint commands: their texts, the imported and exported
// quantities, cash trade and exported workers they set, the blueprints they make
// available and the big-project steps they take, and records of both read back
// from command-file text and replayed.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfTestSupport.h"
#include "ceEntityManager.h"
#include "cmBaseManager.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "splPlayer.h"
#include "splPlayerManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "vcmCommandBlueprint.h"
#include "vcmCommandResource.h"
#include "vcmViewTestReceivers.h"

namespace
{
// Holds the small city the commands act on: four cultures, two resource types, budget, citizens, a
// player and design files for blueprint projects. Tests send texts through Resource() and
// Blueprint() and then read the state from the managers.
class ResourceCommands : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->Init();
        m_pCultures = std::make_unique<scuCultureManager>();
        // Indices 0 to 3 get richness 1 to 4. The worker texts count from 1, so "worker2" is known
        // while "worker5" has no culture and is looked up as a resource type instead.
        for (u32 i = 0; i < 4; ++i)
        {
            scuConfigCulture culture;
            culture.m_uIndex = i;
            culture.m_uRichness = i + 1;
            m_pCultures->AddConfigCulture(culture);
        }
        // A static count that outlives the fixture, which is why TearDown sets it back to 0.
        scuCultureManager::s_uNbCultures = 4;
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pResources = std::make_unique<srsResourceManager>();
        // The tests trade only food; goods stays at 0 and shows that a command does not touch
        // other types.
        m_pResources->AddResourceType("food");
        m_pResources->AddResourceType("goods");
        m_pCitizens = std::make_unique<sczCitizenManager>();
        m_pCitizens->Init();
        m_pCitizens->Ignite(cmIgniteContext());
        m_pPlayers = std::make_unique<splPlayerManager>();
        m_pPlayers->Init();
        // The blueprint projects: budget agents of design files read by an entity manager.
        m_pWorld = std::make_unique<ceTestWorld>();
        // This section pool is a member of the fixture and not of the test world, so TearDown has
        // to call its Exit itself.
        ceTestWorld::InitSections(m_BudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        // The pool is given the budget manager, so the budget must exist before it and is released
        // only after the world in TearDown.
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr,
                                           m_pBudget.get());
        // The budget agent is an optional component of the pattern; a design file has to ask for
        // it by name, as Design() does with WithOptional1.
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", {}, {"SCCOBUDGETAGENT"});
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(&m_BudgetSections);
        m_pEntities->AddEntityPattern(pattern);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name is part of the folder, so the design files of one test are not seen by
        // another.
        m_Root = std::filesystem::path(tfTestTempRoot()) / (std::string("vcm_blueprint_") + info->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/test");
        m_pEntities->SetDataRoot(m_Root.string().c_str());
    }
    void TearDown() override
    {
        // The order runs backwards through SetUp: buildings before the entity manager that read
        // their prototypes, then the world with the component pools, then the section pool, and
        // the budget after those that were given it.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pWorld.reset();
        m_BudgetSections.Exit();
        std::filesystem::remove_all(m_Root);
        m_pPlayers.reset();
        m_pCitizens->Exit();
        m_pCitizens.reset();
        m_pResources.reset();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pCultures.reset();
        scuCultureManager::s_uNbCultures = 0;
        m_pTime->Exit();
        m_pTime.reset();
        vcmViewCommandFixture::TearDown();
    }

    // Init then, when it succeeded, Execute.
    template <class Command>
    bool Run(ccmCommandDesc& desc, const char* first, const char* second)
    {
        // Returns whether Init accepted the texts, not whether the command changed the city: "Cash
        // 10" is accepted although no such resource exists.
        Command command(&desc);
        if (!InitWith(command, first, second))
            return false;
        // Execute returns false even when the command has done its work, so the tests judge it by
        // the state of the city and by the log.
        EXPECT_FALSE(command.Execute());
        return true;
    }
    bool Resource(const char* first, const char* second) { return Run<vcmCommandResource>(m_Resource, first, second); }
    bool Blueprint(const char* first, const char* second)
    {
        return Run<vcmCommandBlueprint>(m_Blueprint, first, second);
    }
    srsResourceType* Type(const char* name) { return m_pResources->FindResourceByName(oxFixedString(name)); }
    // Signed: an import of 1000 reads 1000.0, an export of 1000 reads -1000.0, and each new cash
    // result replaces the last.
    f64 TradeCash() const { return m_pBudget->GetCityAccount()->GetTradeCash(); }
    const splPlayer::TagList& ServerTags() { return m_pPlayers->GetPlayer(0)->GetServerConditionTags(); }

    // A design file "data/design/test/<name>.class" of a blueprint step.
    void Design(const char* name, const char* blueprint, u32 step, const char* next)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Building() reads it. An empty next file marks the last step of a
        // project.
        std::ofstream(m_Root / "data/design/test" / (std::string(name) + ".class"))
            << "<Class><Entity><Type>BUILDING</Type><WithOptional1>SCCOBUDGETAGENT</WithOptional1></Entity>"
            << "<BudgetAgent><Blueprint>" << blueprint << "</Blueprint><BlueprintStep>" << step
            << "</BlueprintStep><BlueprintFileNextStep>" << next << "</BlueprintFileNextStep></BudgetAgent></Class>";
    }
    ceEntity* Building(const char* name)
    {
        ceEntityPrototype* prototype =
            m_pEntities->GetPrototype((std::string("data/design/test/") + name + ".class").c_str());
        EXPECT_NE(nullptr, prototype);
        if (!prototype)
            return nullptr;
        // The vector holds pointers to entities, so the returned address stays valid when more
        // buildings are added and the vector grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // A project of "tower" (serial 0, step 1, next step 2) and one of "bridge".
    void Projects()
    {
        // The file of the second step has to exist as well, since a step moves the building on to
        // that prototype. Only the first steps are put up as buildings.
        Design("tower1", "Tower", 1, "data/design/test/tower2.class");
        Design("tower2", "Tower", 2, "");
        Design("bridge1", "bridge", 1, "data/design/test/bridge2.class");
        Design("bridge2", "bridge", 2, "");
        m_pTower = Building("tower1");
        m_pBridge = Building("bridge1");
    }
    // A step shows in the file name of the prototype, so comparing this text tells which step a
    // building has reached.
    static std::string PrototypeOf(const ceEntity* e) { return e->GetPrototype()->GetFilename().c_str(); }
    // Written as a command file writes it, read back from its text into a new command.
    template <class Command>
    std::unique_ptr<Command> ThroughCommandFile(Command& written)
    {
        // Two separate documents are used, so only what stands in the text can reach the new
        // command; a field that is not written is lost and shows up in the replay.
        oxXML out;
        // The element is called Command and its own text is the command name, giving
        // "<Command>RESOURCE..." as in the hand-written records further down.
        oxXMLElement* element = out.AddChild("Command", written.GetDesc()->GetName().c_str());
        // The flag of Serialize gives the direction: false writes into the element, true reads
        // from it.
        EXPECT_TRUE(written.Serialize(element, false));
        oxString file;
        EXPECT_TRUE(out.WriteToString(file));
        oxXML in;
        EXPECT_TRUE(in.Parse(file.c_str()));
        auto read = std::make_unique<Command>(written.GetDesc());
        EXPECT_NE(nullptr, in.GetFirstChild());
        // The check above does not end the function, so a missing element is tested for again
        // before it is read.
        if (in.GetFirstChild())
        {
            EXPECT_TRUE(read->Serialize(in.GetFirstChild(), true));
        }
        return read;
    }

    ccmCommandDesc m_Resource{oxFixedString("RESOURCE"), 28};
    ccmCommandDesc m_Blueprint{oxFixedString("BLUEPRINT"), 29};
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<srsResourceManager> m_pResources;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
    std::unique_ptr<splPlayerManager> m_pPlayers;
    std::unique_ptr<ceTestWorld> m_pWorld;
    // Declared before m_pEntities, which is given its address; members are destroyed in reverse
    // order, so the pool outlives the manager.
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_BudgetSections;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::filesystem::path m_Root;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    ceEntity* m_pTower = nullptr;
    ceEntity* m_pBridge = nullptr;
};
} // namespace

TEST_F(ResourceCommands, TradeResultsSetQuantitiesCashAndExportedWorkers)
{
    // The rows run one after the other on the same city, so each expects what earlier rows left.
    // Food imports go 25, 4, 0 while the 7 exported stays. A sub-command may be a name in either
    // case or a number, "2" being EXPORT. 4294967296 is one more than a u32 can hold and is
    // refused rather than wrapped to 0.
    const struct
    {
        const char* first;
        const char* second;
        bool accepted;
        u32 foodImported, foodExported, exported2;
        f64 cash;
        // Reports of this row alone. A row can be accepted and still report, as an unknown
        // resource name does, while an unknown sub-command text reports twice.
        u32 errors;
    } steps[] = {
        {"EXPORT", "worker2 30", true, 0, 0, 30, 0.0, 0},
        // The city imports no workers.
        {"IMPORT", "worker2 30", true, 0, 0, 30, 0.0, 0},
        {"IMPORT", "cash 1000", true, 0, 0, 30, 1000.0, 0},
        {"EXPORT", "cash 1000", true, 0, 0, 30, -1000.0, 0},
        {"IMPORT", "cash 0", true, 0, 0, 30, 0.0, 0},
        {"import", "food\t25", true, 25, 0, 30, 0.0, 0},
        {"2", "  food 7 extra", true, 25, 7, 30, 0.0, 0},
        // A later result replaces the earlier one.
        {"IMPORT", "food 4", true, 4, 7, 30, 0.0, 0},
        // A quantity that is no number reads 0.
        {"IMPORT", "food abc", true, 0, 7, 30, 0.0, 0},
        {"EXPORT", "worker2 12x", true, 0, 7, 12, 0.0, 0},
        // Names are exact: "Cash" and "Food" are looked up as resource types, and missing.
        {"IMPORT", "Cash 10", true, 0, 7, 12, 0.0, 1},
        {"EXPORT", "Food 10", true, 0, 7, 12, 0.0, 1},
        {"EXPORT", "worker5 10", true, 0, 7, 12, 0.0, 1},
        // Refused, with what is wrong said: too few words, a negative or too large
        // quantity, no such sub-command.
        {"IMPORT", "food", false, 0, 7, 12, 0.0, 1},
        {"IMPORT", "", false, 0, 7, 12, 0.0, 1},
        {"EXPORT", "worker2 -3", false, 0, 7, 12, 0.0, 1},
        {"IMPORT", "cash 4294967296", false, 0, 7, 12, 0.0, 1},
        {"TRADE", "food 5", false, 0, 7, 12, 0.0, 2},
        {"0", "food 5", false, 0, 7, 12, 0.0, 1},
        {nullptr, "food 5", false, 0, 7, 12, 0.0, 2},
    };
    for (const auto& s : steps)
    {
        // The sub-command of the last row is null, and a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(s.first ? s.first : "(none)") + " / " + s.second);
        m_Log.Clear();
        EXPECT_EQ(s.accepted, Resource(s.first, s.second));
        EXPECT_EQ(s.foodImported, Type("food")->GetQtyImported());
        EXPECT_EQ(s.foodExported, Type("food")->GetQtyExported());
        // Neither goods nor the workers of richness 1 are named in any row, so they must stay at 0
        // throughout.
        EXPECT_EQ(0u, Type("goods")->GetQtyImported());
        EXPECT_EQ(s.exported2, m_pCitizens->GetExportedWorkers(2));
        EXPECT_EQ(0u, m_pCitizens->GetExportedWorkers(1));
        EXPECT_DOUBLE_EQ(s.cash, TradeCash());
        EXPECT_EQ(s.errors, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    }
    // The reports the trade texts name.
    m_Log.Clear();
    EXPECT_FALSE(Resource("EXPORT", "worker2 -3"));
    EXPECT_EQ(1u, m_Log.CountAsserts("vcmCommandResource: invalid value (negativ) for Resource <worker2>"));
    // Init accepts the words, as the true shows; that the name is unknown is seen only in the
    // report.
    EXPECT_TRUE(Resource("IMPORT", "Cash 10"));
    EXPECT_EQ(1u, m_Log.CountAsserts("vcmCommandResource: invalid Resource <Cash>"));
}

TEST_F(ResourceCommands, CashTradeMovesTheCityMoneyAtTheTurnEnd)
{
    scCityAccount* account = m_pBudget->GetCityAccount();
    ASSERT_TRUE(Resource("IMPORT", "cash 1000"));
    // Set after the command, so the 1000 of the import can enter the money only through the turn
    // end.
    account->SetMoney(500.0);
    // Two computations of the turn: the first is booked at its end, with the trade cash.
    account->AddTurnTotals(200.0, 50.0);
    // With equal totals a double booking would be visible: 500 + 200 - 50 + 1000 gives 1650 before
    // the token flow, while booking both would give 1800.
    account->AddTurnTotals(200.0, 50.0);
    account->ApplyTurnCashFlow();
    // The token flow is read from the account because the test does not set it itself.
    EXPECT_DOUBLE_EQ(500.0 + 200.0 - 50.0 + 1000.0 + account->GetTokenBonusMalusCashFlow(), account->GetMoney());
}

TEST_F(ResourceCommands, BlueprintsBecomeTagsAndProjectsTakeTheirNextStep)
{
    Projects();
    ASSERT_NE(nullptr, m_pTower);
    ASSERT_NE(nullptr, m_pBridge);
    // The file names are copied before any command runs; the bridge has to show its first one
    // again after all rows.
    const std::string tower1 = PrototypeOf(m_pTower), bridge1 = PrototypeOf(m_pBridge);
    // The rows build on each other, and the tower stays on step 1 until the last one. A step text
    // holds project id, project name and step: "0 TOWER 2" fits serial 0 and the step after 1, so
    // the building moves to tower2. "0 Tower 3" skips a step and is reported, whereas id 1 or the
    // name "castle" matches no agent and passes silently.
    const struct
    {
        const char* first;
        const char* second;
        bool accepted;
        const char* tower; // the tower's prototype file after
        u32 errors;
    } steps[] = {
        // The tag keeps its case; a second word is ignored.
        {"BLUEPRINTAVAILABLE", "SkyTower extra", true, "tower1", 0},
        {"blueprintavailable", "harbour", true, "tower1", 0},
        {"BLUEPRINTAVAILABLE", "", false, "tower1", 1},
        // Too few words, a negative id or step, another sub-command: refused and said.
        {"BIGPROJECTIDSTEP", "0 TOWER", false, "tower1", 1},
        {"BIGPROJECTIDSTEP", "-1 TOWER 2", false, "tower1", 1},
        {"BIGPROJECTIDSTEP", "0 TOWER -2", false, "tower1", 1},
        {"BUILD", "0 TOWER 2", false, "tower1", 2},
        // No agent of that project: nothing, and nothing said.
        {"BIGPROJECTIDSTEP", "1 tower 2", true, "tower1", 0},
        {"BIGPROJECTIDSTEP", "0 castle 2", true, "tower1", 0},
        // Not the next step: the agent says why.
        {"BIGPROJECTIDSTEP", "0 Tower 3", true, "tower1", 1},
        // The name's case does not matter to the project step.
        {"2", "0 TOWER 2", true, "tower2", 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::string(s.first) + " / " + s.second);
        m_Log.Clear();
        EXPECT_EQ(s.accepted, Blueprint(s.first, s.second));
        EXPECT_EQ("data/design/test/" + std::string(s.tower) + ".class", PrototypeOf(m_pTower));
        EXPECT_EQ(s.errors, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    }
    // The bridge is a project with its own next step, so a command that ignored the project name
    // would move it too.
    EXPECT_EQ(bridge1, PrototypeOf(m_pBridge));
    // The tags keep the order of the commands, and the refused empty name has left none.
    EXPECT_EQ((splPlayer::TagList{oxFixedString("SkyTower"), oxFixedString("harbour")}), ServerTags());
    // The same name again is not added twice.
    EXPECT_TRUE(Blueprint("BLUEPRINTAVAILABLE", "harbour"));
    EXPECT_EQ(2u, ServerTags().size());
    m_Log.Clear();
    EXPECT_FALSE(Blueprint("BIGPROJECTIDSTEP", "-1 Tower 2"));
    // The report repeats the project name as it was typed, so the test uses the spelling "Tower"
    // in both places.
    EXPECT_EQ(1u, m_Log.CountAsserts("vcmCommandBlueprint: invalid value (negativ) for BlueprintProjectId <Tower>"));
}

TEST_F(ResourceCommands, RecordsReplayWhatTheCityDid)
{
    Projects();
    ASSERT_NE(nullptr, m_pTower);
    // Each quantity is different, so a record that mixed up its fields, such as imports and
    // exports, would give a state that does not match.
    const std::pair<const char*, const char*> resources[] = {
        {"IMPORT", "food 25"}, {"EXPORT", "food 8"}, {"EXPORT", "cash 300"}, {"EXPORT", "worker3 14"}};
    std::vector<std::unique_ptr<vcmCommandResource>> resourceRecords;
    for (const auto& p : resources)
    {
        vcmCommandResource command(&m_Resource);
        ASSERT_TRUE(InitWith(command, p.first, p.second)) << p.second;
        // The command is carried out before it is written, so the record is taken from a command
        // that has already run.
        command.Execute();
        resourceRecords.push_back(ThroughCommandFile(command));
    }
    const std::pair<const char*, const char*> blueprints[] = {{"BLUEPRINTAVAILABLE", "SkyTower"},
                                                              {"BIGPROJECTIDSTEP", "0 tower 2"}};
    std::vector<std::unique_ptr<vcmCommandBlueprint>> blueprintRecords;
    for (const auto& p : blueprints)
    {
        vcmCommandBlueprint command(&m_Blueprint);
        ASSERT_TRUE(InitWith(command, p.first, p.second)) << p.second;
        command.Execute();
        blueprintRecords.push_back(ThroughCommandFile(command));
    }
    // What the posted commands left.
    struct City
    {
        u32 imported, exported, workers;
        f64 cash;
        std::string tower;
        size_t tags;
        // Compares member by member. Exact comparison of the cash is fine because the amount is a
        // whole number that a double holds exactly.
        bool operator==(const City&) const = default;
    };
    // The state is read anew at each call, so the second call sees the tower that is built again
    // below.
    auto state = [&] {
        return City{Type("food")->GetQtyImported(),
                    Type("food")->GetQtyExported(),
                    m_pCitizens->GetExportedWorkers(3),
                    TradeCash(),
                    PrototypeOf(m_pTower),
                    ServerTags().size()};
    };
    const City posted = state();
    // Fixes the values themselves, so that the later comparison cannot succeed on two untouched
    // cities. The 300 exported as cash gives -300, and there is one tag because the project step
    // adds none.
    EXPECT_EQ((City{25, 8, 14, -300.0, "data/design/test/tower2.class", 1}), posted);

    // The same city before the commands, then the records replayed.
    Type("food")->SetQtyImported(0);
    // Each value the records should bring back is first set to zero, so the replay alone can
    // produce it.
    Type("food")->SetQtyExported(0);
    m_pCitizens->SetExportedWorkers(3, 0);
    m_pBudget->GetCityAccount()->SetTradeCash(0.0);
    // The tag list is returned by reference, so this empties the player's own list and not a copy.
    m_pPlayers->GetPlayer(0)->GetServerConditionTags().clear();
    // A step cannot be undone on the building, so the old ones are destroyed and the tower is put
    // up again from its first file.
    ceTestWorld::DestroyEntities(m_vEntities);
    m_pTower = Building("tower1");
    ASSERT_NE(nullptr, m_pTower);
    // No Init is called on these records; Execute has only the fields read from the text to work
    // with.
    for (const auto& record : resourceRecords)
        EXPECT_FALSE(record->Execute());
    for (const auto& record : blueprintRecords)
        EXPECT_FALSE(record->Execute());
    EXPECT_EQ(posted, state());

    // A record whose sub-command is missing or unknown does nothing.
    for (const char* text : {"<Command>RESOURCE<Resource>food</Resource><Qty>99</Qty></Command>",
                             "<Command>RESOURCE<Resource>food</Resource><Qty>99</Qty><CommandType>7</CommandType>"
                             "</Command>"})
    {
        // The first text has no CommandType, the second one an unknown 7. The quantity 99 differs
        // from the 25 and 8 already there, so any effect would show.
        oxXML document;
        ASSERT_TRUE(document.Parse(text));
        vcmCommandResource command(&m_Resource);
        // The result of reading is deliberately not checked; what counts is that Execute then
        // changes nothing.
        command.Serialize(document.GetFirstChild(), true);
        EXPECT_FALSE(command.Execute());
        EXPECT_EQ(25u, Type("food")->GetQtyImported());
        EXPECT_EQ(8u, Type("food")->GetQtyExported());
    }
    // Nor does a blueprint record without a name: no empty tag.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Command>BLUEPRINT<CommandType>BLUEPRINTAVAILABLE</CommandType></Command>"));
    vcmCommandBlueprint nameless(&m_Blueprint);
    ASSERT_TRUE(nameless.Serialize(document.GetFirstChild(), true));
    // Makes sure that the sub-command was read, so that the missing effect below is due to the
    // missing name alone.
    ASSERT_EQ(vcmECommandBlueprintType_BLUEPRINTAVAILABLE, nameless.GetCommandType().GetValue());
    m_Log.Clear();
    EXPECT_FALSE(nameless.Execute());
    // The one tag is SkyTower from the replay; the nameless record adds nothing and leaves a
    // single error in the log.
    EXPECT_EQ(1u, ServerTags().size());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ResourceCommands, CloneAndProperties)
{
    vcmCommandResource resource(&m_Resource);
    vcmCommandBlueprint blueprint(&m_Blueprint);
    // Clone hands ownership to the caller, so the loop below deletes both copies.
    ccmCommand* copies[] = {resource.Clone(), blueprint.Clone()};
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandResource*>(copies[0]));
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandBlueprint*>(copies[1]));
    for (ccmCommand* copy : copies)
    {
        ASSERT_NE(nullptr, copy);
        EXPECT_FALSE(copy->IsBlocking());
        OX_DELETE(copy);
    }
    // The paths are the element names used in the command file, as in the hand-written RESOURCE
    // records; a renamed property would break reading them.
    for (const char* path : {"Resource", "Qty", "CommandType"})
        EXPECT_NE(nullptr, resource.GetProperty(path)) << path;
    // "BluePrint" is spelled with a capital P here, unlike the command name and the Blueprint
    // element of the design files.
    for (const char* path : {"BluePrint", "BigProjectId", "Step", "CommandType"})
        EXPECT_NE(nullptr, blueprint.GetProperty(path)) << path;
}
