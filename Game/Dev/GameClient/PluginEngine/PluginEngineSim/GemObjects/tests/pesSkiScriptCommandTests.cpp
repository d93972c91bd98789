// The ski gem command GEMSKI: set up from its two posted texts, acting on the
// play cursor's selection (buildings, shuttle companies, ski lines) or on the
// ski domain's counters, and recorded and replayed by the game command manager.
#include <climits>
#include <filesystem>
#include <map>
#include <memory>

#include "TestSupport/tfFileBytes.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmCommandDesc.h"
#include "ccmPluginCommandSet.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "oxPath.h"
#include "oxString.h"
#include "pesCommandGemSki.h"
#include "pesSkiScriptWorld.h"

namespace
{
// The command type is compared for refused rows too, whereas mode and value count only when the
// texts were accepted.
struct SkiCommandInitCase
{
    const char* action;
    const char* arguments; // null: no second text
    bool accepted;
    pesECommandGemSki type;
    const char* mode;
    u32 value;
};

// Clones come from the command pool.
struct SkiCommandRelease
{
    // Pool objects must go back through OX_DELETE, so the default deleter of unique_ptr would not
    // do. unique_ptr does not call this for a null pointer.
    void operator()(ccmCommand* command) const { OX_DELETE(command); }
};
typedef std::unique_ptr<pesCommandGemSki, SkiCommandRelease> SkiCommandPtr;
} // namespace

class SkiScriptCommand : public pesSkiScriptTest
{
protected:
    void SetUp() override
    {
        pesSkiScriptTest::SetUp();
        // The prototype is built on a raw pointer to this descriptor, so the descriptor is created
        // first and destroyed last.
        m_pDesc = std::make_unique<ccmCommandDesc>(oxFixedString("GEMSKI"), 0);
        m_pPrototype = std::make_unique<pesCommandGemSki>(m_pDesc.get());
    }
    void TearDown() override
    {
        m_pPrototype.reset();
        m_pDesc.reset();
        pesSkiScriptTest::TearDown();
    }
    // A clone of the prototype set up from the texts; null when Init refused them.
    SkiCommandPtr Make(const char* action, const char* arguments)
    {
        SkiCommandPtr command(static_cast<pesCommandGemSki*>(m_pPrototype->Clone()));
        const oxString first(action), second(arguments ? arguments : "");
        // A missing second text is passed as a null pointer and not as an empty string, so that
        // Init sees the two cases apart. When Init refuses, the clone is released by its smart
        // pointer on return.
        if (!command->Init(&first, arguments ? &second : nullptr))
            return nullptr;
        return command;
    }
    // Sets up and executes; false when Init refused the texts.
    bool Run(const char* action, const char* arguments = nullptr)
    {
        SkiCommandPtr command = Make(action, arguments);
        if (!command)
            return false;
        // Execute has to succeed even when there is nothing to act on, so false from Run means
        // only that the texts were refused.
        EXPECT_TRUE(command->Execute());
        return true;
    }

    std::unique_ptr<ccmCommandDesc> m_pDesc;
    std::unique_ptr<pesCommandGemSki> m_pPrototype;
};

TEST_F(SkiScriptCommand, InitReadsTheActionAndTheCounterTokens)
{
    // The text splits at ";" into a counter name and an amount, and the counter actions need both.
    // "Snow;12" gives Snow and 12, while "Grooming;;" has an empty second token that reads as 0.
    // In the blank-padded row the amount is read as -5 and stops at "km", which is 0xFFFFFFFB
    // unsigned. Amounts beyond 32 bits stop at the nearest end of the signed range. The actions
    // that use no counter accept any second text and leave mode and value empty.
    const SkiCommandInitCase cases[] = {
        {"OPENBUILDING", nullptr, true, pesECommandGemSki_OPENBUILDING, "", 0},
        // Upper-cased before the look-up.
        {"closeSkiLine", "", true, pesECommandGemSki_CLOSESKILINE, "", 0},
        {"opensnowcannon", "ignored", true, pesECommandGemSki_OPENSNOWCANNON, "", 0},
        {"INCCOUNTER", "Snow;12", true, pesECommandGemSki_INCCOUNTER, "Snow", 12},
        // One token: a name alone, or a name followed by one ";".
        {"INCCOUNTER", "Snow", false, pesECommandGemSki_INCCOUNTER, "", 0},
        {"IncCounter", "Snow;", false, pesECommandGemSki_INCCOUNTER, "", 0},
        {"DECCOUNTER", nullptr, false, pesECommandGemSki_DECCOUNTER, "", 0},
        // An empty first token counts.
        {"INCCOUNTER", ";5", true, pesECommandGemSki_INCCOUNTER, "", 5},
        {"CALLGROOMER", "Grooming;;", true, pesECommandGemSki_CALLGROOMER, "Grooming", 0},
        // Blanks skipped, digits before letters, a negative amount as its two's complement.
        {"DECCOUNTER", "Snow; \t\r\n-5km", true, pesECommandGemSki_DECCOUNTER, "Snow", 0xFFFFFFFBu},
        {"RECALLGROOMER", "Grooming;abc", true, pesECommandGemSki_RECALLGROOMER, "Grooming", 0},
        {"CALLENGINEER", "Repair;99999999999999", true, pesECommandGemSki_CALLENGINEER, "Repair", 0x7FFFFFFFu},
        {"CALLENGINEER", "Repair;-99999999999999", true, pesECommandGemSki_CALLENGINEER, "Repair", 0x80000000u},
        // A decimal number is an action too; 0 and above 13 are unknown.
        {"7", "Repair;3", true, pesECommandGemSki_CALLENGINEER, "Repair", 3},
        {"13", "Grooming;1", true, pesECommandGemSki_RECALLGROOMER, "Grooming", 1},
        {"0", nullptr, false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
        {"UNKNOWNCOMMAND", nullptr, false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
        {"14", nullptr, false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
        {"-1", nullptr, false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
        {"OPENLIFT", "Snow;1", false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
        {"", nullptr, false, pesECommandGemSki_UNKNOWNCOMMAND, "", 0},
    };
    for (const SkiCommandInitCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.action) + " / " + (row.arguments ? row.arguments : "(none)"));
        // Each row gets a new command, so nothing read from one row can show up in the next.
        pesCommandGemSki command(m_pDesc.get());
        const oxString first(row.action), second(row.arguments ? row.arguments : "");
        EXPECT_EQ(row.accepted, command.Init(&first, row.arguments ? &second : nullptr));
        // A known action keeps its type even when its counter tokens are refused: INCCOUNTER with
        // "Snow" alone fails but still reports INCCOUNTER.
        EXPECT_EQ(row.type, command.GetCommandType());
        if (!row.accepted)
            continue;
        EXPECT_STREQ(row.mode, command.GetMode().c_str());
        EXPECT_EQ(row.value, command.GetValue());
    }
    // No text read an unset action.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SkiScriptCommand, CloneKeepsTheOwnerAndStartsEmpty)
{
    // The clone is taken from a command that has already been set up, not from the empty
    // prototype, so copied contents would be noticed.
    SkiCommandPtr set = Make("INCCOUNTER", "Snow;4");
    ASSERT_NE(nullptr, set);
    SkiCommandPtr clone(static_cast<pesCommandGemSki*>(set->Clone()));
    EXPECT_EQ(m_pDesc.get(), clone->GetDesc());
    EXPECT_EQ(pesECommandGemSki_UNKNOWNCOMMAND, clone->GetCommandType());
    EXPECT_TRUE(clone->GetMode().IsEmpty());
    EXPECT_EQ(0u, clone->GetValue());
    EXPECT_FALSE(clone->IsBlocking());
}

TEST_F(SkiScriptCommand, DomainCountersMoveWithoutSelectionAndWrapAround)
{
    Select(nullptr);
    EXPECT_TRUE(Run("INCCOUNTER", "Snow;12"));
    EXPECT_EQ(12, m_pManager->GetCounterValue("Snow"));
    // The command holds -5 as 0xFFFFFFFB, and adding that modulo 2^32 is the same as subtracting
    // 5: 12 becomes 7. DECCOUNTER with the same text subtracts it and goes back to 12.
    EXPECT_TRUE(Run("INCCOUNTER", "Snow;-5"));
    EXPECT_EQ(7, m_pManager->GetCounterValue("Snow"));
    EXPECT_TRUE(Run("deccounter", "Snow;-5"));
    EXPECT_EQ(12, m_pManager->GetCounterValue("Snow"));
    // A counter that does not exist yet starts from 0, so the first decrement gives -5.
    EXPECT_TRUE(Run("DECCOUNTER", "Fresh;5"));
    EXPECT_EQ(-5, m_pManager->GetCounterValue("Fresh"));
    // 32-bit wrap-around at both ends.
    EXPECT_TRUE(Run("INCCOUNTER", "Edge;2147483647"));
    EXPECT_TRUE(Run("INCCOUNTER", "Edge;1"));
    EXPECT_EQ(INT_MIN, m_pManager->GetCounterValue("Edge"));
    EXPECT_TRUE(Run("DECCOUNTER", "Edge;1"));
    EXPECT_EQ(INT_MAX, m_pManager->GetCounterValue("Edge"));
    // Refused texts are never executed.
    EXPECT_FALSE(Run("INCCOUNTER", "Snow"));
    EXPECT_EQ(12, m_pManager->GetCounterValue("Snow"));

    // No registered domain manager: nothing to change, still done.
    ASSERT_TRUE(m_pManager->Unregister());
    EXPECT_EQ(nullptr, pesCommandGemSki::s_FindDomainManager());
    SkiCommandPtr command = Make("INCCOUNTER", "Snow;1");
    ASSERT_NE(nullptr, command);
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(12, m_pManager->GetCounterValue("Snow"));
}

TEST_F(SkiScriptCommand, BuildingsOpenAndCloseOnlyOnChange)
{
    ceEntity* hotel = NewBuilding();
    pesCoGemTourismBuilding* building = BuildingOf(hotel);
    ASSERT_NE(nullptr, building);
    ASSERT_TRUE(building->IsOpen());
    // Open changes are compared with this starting count, so whatever the set-up has already
    // counted does not matter.
    const u32 changes = m_pManager->GetOpenChangeCount();

    // Nothing selected: nothing but the counters is touched.
    EXPECT_TRUE(Run("CLOSEBUILDING"));
    EXPECT_TRUE(building->IsOpen());
    Select(hotel);
    // The building is open already, so the command succeeds without counting a change. The second
    // close below is the same case from the other side.
    EXPECT_TRUE(Run("OPENBUILDING"));
    EXPECT_TRUE(building->IsOpen());
    EXPECT_EQ(changes, m_pManager->GetOpenChangeCount());
    EXPECT_TRUE(Run("CLOSEBUILDING"));
    EXPECT_FALSE(building->IsOpen());
    EXPECT_EQ(changes + 1, m_pManager->GetOpenChangeCount());
    EXPECT_TRUE(Run("CLOSEBUILDING"));
    EXPECT_EQ(changes + 1, m_pManager->GetOpenChangeCount());
    // The snow cannons and a building action on a line do nothing.
    EXPECT_TRUE(Run("OPENSNOWCANNON"));
    EXPECT_TRUE(Run("CLOSESNOWCANNON"));
    // The building is closed at this point, so a building action that wrongly reached it would
    // open it and show up in both checks that follow.
    Select(NewLine());
    EXPECT_TRUE(Run("OPENBUILDING"));
    EXPECT_FALSE(building->IsOpen());
    EXPECT_EQ(changes + 1, m_pManager->GetOpenChangeCount());
    EXPECT_TRUE(building->GetCounters().empty());
    EXPECT_TRUE(m_pManager->GetCounters().empty());
}

TEST_F(SkiScriptCommand, ShuttlesAndEngineersGoThroughTheCompanysMostRelevantEntity)
{
    ceEntity* shuttle = NewBuilding(m_pShuttlePattern);
    pesCoGemTourismBuilding* building = BuildingOf(shuttle);
    ASSERT_NE(nullptr, building);
    ceEntity* company = NewCompany({shuttle});
    ceEntity* emptyCompany = NewCompany({});

    const struct
    {
        ceEntity* selected;
        bool reaches;
    } rows[] = {
        {NewBuilding(), false}, // no company component
        {emptyCompany, false},  // a company without relevant entity
        {company, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.reaches ? "company with a shuttle" : "no shuttle");
        Select(row.selected);
        EXPECT_TRUE(Run("CLOSESKISHUTTLE"));
        // The shuttle is open at the start of each row, so it stays open exactly when the
        // selection does not lead to it.
        EXPECT_EQ(!row.reaches, building->IsOpen());
        EXPECT_TRUE(Run("CALLENGINEER", "Repair;3"));
        EXPECT_EQ(row.reaches ? 3 : 0, building->GetCounter("Repair"));
        // Opens the shuttle again after the row that closed it; for the other rows it was never
        // closed and the command changes nothing.
        EXPECT_TRUE(Run("OPENSKISHUTTLE"));
        EXPECT_TRUE(building->IsOpen());
    }
    EXPECT_EQ(shuttle, pesCommandGemSki::s_GetCompanyMostRelevantEntity(company));
    EXPECT_EQ(nullptr, pesCommandGemSki::s_GetCompanyMostRelevantEntity(nullptr));
    // The engineer amount goes to the shuttle's building, and the domain's counters stay out of it
    // although the texts have the same form.
    EXPECT_TRUE(m_pManager->GetCounters().empty());
}

TEST_F(SkiScriptCommand, GroomersMoveTheLineCounterAndSwitchItsSkiLanes)
{
    ceEntity* hotel = NewBuilding();
    Select(hotel);
    // No ski line component: no counter, no live traffic call.
    EXPECT_TRUE(Run("CALLGROOMER", "Grooming;2"));
    // The lane switch depends on the ski line component as well: with a hotel selected neither the
    // counter nor the lanes are touched.
    EXPECT_TRUE(m_vLanes.empty());
    EXPECT_TRUE(BuildingOf(hotel)->GetCounters().empty());

    ceEntity* piste = NewLine();
    pesCoSkiLine* line = LineOf(piste);
    ASSERT_NE(nullptr, line);
    Select(piste);
    EXPECT_TRUE(Run("CALLGROOMER", "Grooming;2"));
    EXPECT_TRUE(Run("CALLGROOMER", "Grooming;2"));
    EXPECT_EQ(4, line->GetCounter(oxFixedString("Grooming")));
    // The counter may go below zero: 2 + 2 = 4, then 4 - 5 = -1.
    EXPECT_TRUE(Run("RECALLGROOMER", "Grooming;5"));
    EXPECT_EQ(-1, line->GetCounter(oxFixedString("Grooming")));
    // Each groomer command makes one lane call, true for a call and false for a recall, whatever
    // the counter's value or sign. The repeated call is passed on as well and not filtered out.
    EXPECT_EQ((LaneSwitches{{piste, true}, {piste, true}, {piste, false}}), m_vLanes);

    const u32 changes = m_pManager->GetOpenChangeCount();
    EXPECT_TRUE(Run("CLOSESKILINE"));
    EXPECT_FALSE(line->IsOpen());
    EXPECT_TRUE(Run("CLOSESKILINE"));
    EXPECT_TRUE(Run("OPENSKILINE"));
    EXPECT_TRUE(line->IsOpen());
    // Three commands make two changes, since the second close finds the line closed already.
    EXPECT_EQ(changes + 2, m_pManager->GetOpenChangeCount());

    // Without the live traffic link the counter still moves.
    pesViewLinks::s_Get().m_pfnSetSkiLanesEnabled = nullptr;
    EXPECT_TRUE(Run("CALLGROOMER", "Grooming;1"));
    // The counter goes from -1 to 0, while the number of recorded lane calls stays at 3.
    EXPECT_EQ(0, line->GetCounter(oxFixedString("Grooming")));
    EXPECT_EQ(3u, m_vLanes.size());
    // Without the cursor link nothing is selected.
    pesViewLinks::s_Get().m_pfnFirstSelectedEntity = nullptr;
    EXPECT_TRUE(Run("CLOSESKILINE"));
    // The line was selected and open before the link was cleared, so its staying open shows that
    // the selection is fetched through the link when the command runs.
    EXPECT_TRUE(line->IsOpen());
}

// Posted through the game command manager's plug-in set "GemSki", recorded into
// the command file, replayed on a fresh domain manager.
class SkiScriptCommandRecord : public pesSkiScriptTest
{
protected:
    void SetUp() override
    {
        pesSkiScriptTest::SetUp();
        cbGlobalSettings::Create();
        oxUniFileFunc::StoreApplicationDirName();
        // The signal gets its timer before it is handed to Ignite through the context.
        m_Signal.SetTimer(&m_Timer);
        m_pCommands = std::make_unique<agGameCommandManager>();
        m_pCommands->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        m_pCommands->Ignite(context);
        // The record key is the same in every run, and the file written with it is later compared
        // byte for byte with a golden file.
        m_pCommands->SetRecordKey(std::vector<u8>(32, 0x5A));
        m_oSet.SetName(oxFixedString("GemSki"));
        ASSERT_TRUE(m_oSet.RegisterCommand<pesCommandGemSki>("GEMSKI"));
        // The manager is given the address of a set that the fixture owns, so TearDown unregisters
        // it before the manager is destroyed and before the set itself exits.
        ASSERT_TRUE(m_pCommands->RegisterPluginCommandSet(&m_oSet));
    }
    void TearDown() override
    {
        m_pCommands->UnregisterPluginCommandSet(&m_oSet);
        m_pCommands->ClearRecord();
        m_pCommands->StopRecording();
        m_pCommands->Stop();
        m_pCommands->Exit();
        m_pCommands.reset();
        m_oSet.Exit();
        // The settings were created before the command manager and are destroyed after it.
        cbGlobalSettings::Destroy();
        pesSkiScriptTest::TearDown();
    }
    void Frames(u32 count)
    {
        cglTimeDesc desc;
        // A fixed step of 20 ms per update keeps the frame times of the recording the same from
        // run to run.
        desc.m_fDeltaTime = 0.02f;
        for (u32 i = 0; i < count; ++i)
            m_pCommands->Update(desc);
    }

    cglTimer m_Timer;
    cglTimerSignal m_Signal;
    ccmPluginCommandSet m_oSet;
    std::unique_ptr<agGameCommandManager> m_pCommands;
};

TEST_F(SkiScriptCommandRecord, ReplayedCommandsGiveTheSameCounters)
{
    ceEntity* piste = NewLine();
    Select(piste);
    m_pCommands->PostPluginCommand("GemSki", "GEMSKI", "INCCOUNTER", "Snow;12");
    m_pCommands->PostPluginCommand("GemSki", "GEMSKI", "inccounter", "Snow"); // refused, not recorded
    m_pCommands->PostPluginCommand("GemSki", "GEMSKI", "DECCOUNTER", "Snow;-5");
    // An update between the two groups of posts makes the record span more than one frame.
    Frames(1);
    m_pCommands->PostPluginCommand("GemSki", "GEMSKI", "CALLGROOMER", "Grooming;3");
    m_pCommands->PostPluginCommand("GemSki", "GEMSKI", "OPENSNOWCANNON", "");
    Frames(2);
    // Five commands were posted and one was refused by Init, which leaves 4. The snow cannon
    // command is recorded although it changes nothing.
    ASSERT_EQ(4u, m_pCommands->GetRecord().size());
    // This is a copy, kept for the comparison with the replay. Snow is 12 - (-5) = 17.
    const std::map<oxFixedString, s32> counters = m_pManager->GetCounters();
    EXPECT_EQ(17, m_pManager->GetCounterValue("Snow"));
    EXPECT_EQ(3, LineOf(piste)->GetCounter(oxFixedString("Grooming")));
    ASSERT_TRUE(m_pCommands->SerializeCommandFile("SkiScriptCommands.xml", false));
    // The file was saved under its bare name; the path is put together here from the local
    // application data folder where it is expected.
    const std::string written =
        oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/SkiScriptCommands.xml";
    const std::string text = tfReadBytes(written);
    tfExpectGolden(Golden("SkiScriptCommands.xml"), std::vector<u8>(text.begin(), text.end()));

    // A fresh domain manager and line, the same record replayed.
    ASSERT_TRUE(m_pManager->Unregister());
    pesNewManagerTourist replayed;
    replayed.SetDomain("GemSki");
    ASSERT_TRUE(replayed.Register());
    ceEntity* fresh = NewLine();
    // The selection is not part of the posted texts, so the new line must be selected by hand for
    // the replayed groomer command to reach it.
    Select(fresh);
    ASSERT_TRUE(m_pCommands->LoadAndReplayFile("SkiScriptCommands.xml", 0));
    ASSERT_EQ(4u, m_pCommands->GetRecord().size());
    // Playback need not begin in the first update, so up to 8 frames are allowed for it; the check
    // after the loop catches a replay that never starts.
    for (u32 i = 0; i < 8 && !m_pCommands->IsPlaying(); ++i)
        Frames(1);
    EXPECT_TRUE(m_pCommands->IsPlaying());
    EXPECT_EQ(counters, replayed.GetCounters());
    // The groomer's counter belongs to the line and is absent from the domain's map, so it needs a
    // check of its own.
    EXPECT_EQ(3, LineOf(fresh)->GetCounter(oxFixedString("Grooming")));
    // The manager is a local object, so it is unregistered before it goes out of scope and the
    // look-up cannot find a dead one.
    replayed.Unregister();
    std::error_code error;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // fail the test.
    std::filesystem::remove(written, error);
}
