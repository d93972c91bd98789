// The replay state check, driven by the game command manager's own recording
// and command-file replay: what it compares and when, what it logs, the quit
// request through the script table "Main", the numbered dump files, and a
// recorded game replayed once as it was and once drifted.
#include <gtest/gtest.h>

// The Lua headers declare plain C functions; without C linkage the calls in ExitCodes would not
// link against a Lua library built as C.
extern "C"
{
#include <lua.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmCommandDesc.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxPath.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "vcmCommandSimState.h"
#include "vcmViewTestReceivers.h"

namespace fs = std::filesystem;

namespace
{
// Two different hashes of 40 hex digits. Both contain letters, which the letter case test needs.
constexpr const char* kHashA = "0123456789ABCDEF0123456789ABCDEF01234567";
constexpr const char* kHashB = "89ABCDEF0123456789ABCDEF0123456789ABCDEF";

// Records a game to a command file with one manager, then replays it with a fresh one. The time
// manager and its table of state records outlive both, so a test can put in what the replay is
// supposed to have computed, and the outcome is read from the log, the script's exit codes and the
// dump files.
class SimStateCommand : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        // The per-user documents folder of this test alone.
        m_Documents = fs::path(tfTestTempRoot()) / "simstate_documents";
        // Dumps left by an earlier run would shift the file numbers the tests expect.
        fs::remove_all(m_Documents);
        fs::create_directories(m_Documents);
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, so that TearDown can restore either.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_bHadData = old != nullptr;
        m_sOldData = old ? old : "";
        setenv("XDG_DATA_HOME", m_Documents.string().c_str(), 1);
        oxUniFileFunc::StoreApplicationDirName();
        cbGlobalSettings::Create();
        m_Signal.SetTimer(&m_Timer);
        m_pTime = std::make_unique<scTimeManager>();
        ASSERT_TRUE(m_pTime->CreateTimer(scTimerConfig("Sim", "", "")));
        m_pTime->SetActiveTimer(oxFixedString("Sim"));
        ASSERT_NE(nullptr, m_pTime->GetActiveTimer());
        m_uStepsPerTurn = m_pTime->GetActiveTurnStepCount();
        // The tests use steps 3 and 4, and a step has to be below the count for Key to give each
        // turn and step its own number.
        ASSERT_GT(m_uStepsPerTurn, 4u);
    }
    // The manager goes first, while the time manager, settings and signal it was started with
    // still exist. The environment is restored before the application folder is stored again, in
    // the same order as in SetUp.
    void TearDown() override
    {
        DestroyManager();
        // The script manager exists only in tests that called MakeMainTable.
        if (m_bScripts)
            csScriptManager::s_DestroyInstance();
        m_pHistory.reset();
        m_pTime.reset();
        cbGlobalSettings::Destroy();
        if (m_bHadData)
            setenv("XDG_DATA_HOME", m_sOldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        oxUniFileFunc::StoreApplicationDirName();
        fs::remove_all(m_Documents);
        vcmViewCommandFixture::TearDown();
    }

    // The game command manager as the game starts it, recording.
    agGameCommandManager& StartManager(bool antiCheat, bool debug)
    {
        DestroyManager();
        // Fresh settings holding the two switches.
        cbGlobalSettings::Destroy();
        cbGlobalSettings::Create();
        cbGlobalSettings* settings = cbGlobalSettings::s_GetInstance();
        // The settings were just created anew, so no value from an earlier manager can win over
        // the one passed here. Both switches are in place before the manager's Init and Ignite.
        settings->GetBoolOrAdd("Sim/AntiCheat", antiCheat);
        settings->GetBoolOrAdd("Sim/AntiCheatDebug", debug);
        m_pManager = std::make_unique<agGameCommandManager>();
        m_pManager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        m_pManager->Ignite(context);
        // Every manager gets the same key, so a file written by the recording one can be read by
        // the replaying one.
        m_pManager->SetRecordKey(std::vector<u8>(32, 0x5A));
        // The source reads the fixture's fields at each call, so a test moves the simulation just
        // by setting m_uTurn and m_uStep. The global step follows the same formula as Key; the
        // widening to 64 bits comes before the multiplication.
        m_pManager->SetSimStepSource([this](u32& turn, u32& step, u32& perTurn, u64& global) {
            turn = m_uTurn;
            step = m_uStep;
            perTurn = m_uStepsPerTurn;
            global = (u64)perTurn * turn + step;
            return true;
        });
        return *m_pManager;
    }
    // Does nothing without a manager, so it may be called twice, as happens when RecordFile has
    // already destroyed its own and TearDown follows.
    void DestroyManager()
    {
        if (!m_pManager)
            return;
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
    }
    void Frame()
    {
        cglTimeDesc desc;
        desc.m_fDeltaTime = 0.02f;
        m_pManager->Update(desc);
    }
    // This is the time manager's own table, not a copy: what a test stores here is what the checks
    // find, and what they take is gone from here.
    std::unordered_map<u32, scSimStateRecord>& Table() { return *m_pTime->GetSimStates(); }
    // If a turn had 10 steps, turn 2 step 3 would be record 23.
    u32 Key(u32 turn, u32 step) const { return m_uStepsPerTurn * turn + step; }
    // Stands for the fingerprint a replayed simulation would have computed at that step. A second
    // call for the same step replaces the first record.
    void Store(u32 turn, u32 step, const char* hash, const char* state = "", const char* log = "")
    {
        scSimStateRecord record;
        record.m_sHash = hash;
        record.m_sState = state;
        record.m_sLog = log;
        Table()[Key(turn, step)] = record;
    }

    // The pointers are borrowed, so texts such as a lowered hash must live until RecordFile
    // returns.
    struct Posted
    {
        const char* m_szHash;
        const char* m_szTurnStep;
        const char* m_szState = nullptr; // with m_szLog: the debug recording's texts
        const char* m_szLog = nullptr;
    };
    // A game recorded with those state checks, one a frame, written to the file.
    void RecordFile(const char* file, const std::vector<Posted>& posted)
    {
        agGameCommandManager& manager = StartManager(true, false);
        for (const Posted& p : posted)
        {
            ccmCommandDesc* desc = manager.FindDesc("SIMSTATE");
            ASSERT_NE(nullptr, desc);
            const oxString a(p.m_szHash), b(p.m_szTurnStep);
            // No separate post follows: the next Frame is what plays the command, and the record
            // count below confirms that it arrived.
            ccmCommand* command = manager.CreateCommand(agGameCommandManager::E_TYPE_SIMSTATE, false, &a, &b);
            ASSERT_NE(nullptr, command);
            // The texts are attached by hand, before the frame plays the command, because this
            // recording runs with the debug switch off.
            if (p.m_szState)
                static_cast<vcmCommandSimState*>(command)->SetStateAndLog(oxString(p.m_szState), oxString(p.m_szLog));
            Frame();
        }
        Frame();
        ASSERT_EQ(posted.size(), manager.GetRecord().size());
        ASSERT_TRUE(manager.SerializeCommandFile(file, false));
        DestroyManager();
    }
    // Replays the file with those switches until the record is played.
    void Replay(const char* file, bool antiCheat, bool debug)
    {
        agGameCommandManager& manager = StartManager(antiCheat, debug);
        // Recording is switched off before the file is loaded, as StartManager leaves the manager
        // recording.
        manager.StopRecording();
        ASSERT_TRUE(manager.LoadAndReplayFile(file, 0));
        // The limit turns a replay that never ends into a failed check instead of a hang. The
        // files replayed here hold one or two commands.
        for (u32 i = 0; i < 20 && manager.IsReplaying(); ++i)
            Frame();
        EXPECT_FALSE(manager.IsReplaying());
    }

    // A script table "Main" whose RequestExitApp notes each exit code it is given.
    void MakeMainTable(bool withMain)
    {
        m_bScripts = true;
        csScriptManager* scripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, scripts);
        ASSERT_NE(nullptr, scripts->GetLuaState());
        if (!withMain)
            return;
        // The self test makes sure the function is called as a method of Main. Codes are appended
        // with ';', so one request with 0 reads "0;" and two would read "0;0;".
        ASSERT_TRUE(scripts->GetLuaState()->DoString(
            "ExitCodes = ''\n"
            "Main = { RequestExitApp = function(self, code)\n"
            "  if self == Main then ExitCodes = ExitCodes .. tostring(code) .. ';' end\n"
            "end }"));
    }
    std::string ExitCodes()
    {
        lua_State* L = csScriptManager::s_FindInstance()->GetLuaState()->GetCState();
        lua_getfield(L, LUA_GLOBALSINDEX, "ExitCodes");
        // The text is copied before the pop, because Lua may free the string once it has left the
        // stack. A missing global gives null here.
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "(none)";
        lua_pop(L, 1);
        return out;
    }

    fs::path DocumentsFolder() const { return fs::path(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL)); }
    // The error code overload makes a missing folder an empty list instead of an exception.
    // Directory order is unspecified, hence the sort before lists are compared.
    std::vector<std::string> DumpFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const auto& entry : fs::directory_iterator(DocumentsFolder(), error))
            if (entry.path().filename().string().rfind("Dump", 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Opened as binary so that line ends are compared as written. A file that can't be opened
    // gives an empty text.
    std::string ReadDump(const char* name) const
    {
        std::ifstream in(DocumentsFolder() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Looks at the whole log since it was last cleared, so a test with several replays has to
    // clear it in between.
    bool Mismatched() const { return m_Log.Has(oxLogType_INFO, "SIMSTATE doesn't match !"); }

    fs::path m_Documents;
    bool m_bHadData = false;
    std::string m_sOldData;
    cglTimer m_Timer;
    cglTimerSignal m_Signal;
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<scHistoryManager> m_pHistory;
    std::unique_ptr<agGameCommandManager> m_pManager;
    bool m_bScripts = false;
    u32 m_uStepsPerTurn = 0;
    // The current simulation position, as the step source reports it to the manager.
    u32 m_uTurn = 0;
    u32 m_uStep = 0;
    ccmCommandDesc m_SimStateDesc{oxFixedString("SIMSTATE"), 26};
};
} // namespace

TEST_F(SimStateCommand, InitReadsTheHashAndTheTurnAndStep)
{
    // Both numbers must be whole, so "12a" is refused; a third piece is ignored. An empty hash is
    // accepted while an absent one is not.
    const struct
    {
        const char* m_szHash;
        const char* m_szTurnStep;
        bool m_bAccepted;
        s32 m_iTurn, m_iStep;
    } rows[] = {
        {kHashA, "12;3;9", true, 12, 3}, {kHashA, "12;3", true, 12, 3},  {"", "0;0", true, 0, 0},
        {kHashA, "12", false, 0, 0},     {kHashA, nullptr, false, 0, 0}, {kHashA, "x;3", false, 0, 0},
        {kHashA, "3;x", false, 0, 0},    {kHashA, ";", false, 0, 0},     {nullptr, "12;3", false, 0, 0},
        {kHashA, "12a;3", false, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szHash ? row.m_szHash : "(none)") + " " +
                     (row.m_szTurnStep ? row.m_szTurnStep : "(none)"));
        vcmCommandSimState command(&m_SimStateDesc);
        ASSERT_EQ(row.m_bAccepted, InitWith(command, row.m_szHash, row.m_szTurnStep));
        if (!row.m_bAccepted)
            continue;
        EXPECT_STREQ(row.m_szHash, command.GetHash().c_str());
        EXPECT_EQ(row.m_iTurn, command.GetTurn());
        EXPECT_EQ(row.m_iStep, command.GetStep());
    }
}

TEST_F(SimStateCommand, ALiveGameOnlyRecordsTheCheck)
{
    MakeMainTable(true);
    // Both switches are on and a record is stored, so only the lack of a replay keeps the
    // differing and the empty hash from being reported.
    StartManager(true, true);
    Store(2, 3, kHashA);
    for (const char* hash : {kHashA, kHashB, ""})
    {
        vcmCommandSimState command(&m_SimStateDesc);
        ASSERT_TRUE(InitWith(command, hash, "2;3"));
        EXPECT_TRUE(command.Execute());
    }
    ASSERT_EQ(1u, Table().count(Key(2, 3)));
    EXPECT_FALSE(Mismatched());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ("", ExitCodes());
}

TEST_F(SimStateCommand, AReplayComparesOnlyWithTheAntiCheatOn)
{
    MakeMainTable(true);
    // The hashes differ on purpose: with the switch on, this would be a mismatch.
    RecordFile("off.xml", {{kHashB, "2;3"}});
    Store(2, 3, kHashA);
    Replay("off.xml", false, false);
    EXPECT_EQ(1u, Table().count(Key(2, 3)));
    EXPECT_FALSE(Mismatched());
    EXPECT_EQ("", ExitCodes());
}

TEST_F(SimStateCommand, HashesThatDifferOnlyInCaseMatchAndTheRecordIsUsedOnce)
{
    MakeMainTable(true);
    std::string lower = kHashA;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    // Two checks name the same step while the table holds one record for it.
    RecordFile("case.xml", {{lower.c_str(), "2;3"}, {kHashA, "2;3"}});
    Store(2, 3, kHashA);
    Store(2, 4, kHashA);
    Replay("case.xml", true, false);
    EXPECT_FALSE(Mismatched());
    EXPECT_EQ("", ExitCodes());
    // The first check took the record; the second finds none and says so, nothing more.
    EXPECT_EQ(0u, Table().count(Key(2, 3)));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "ANTICHEAT: Can't find SIMSTATE for Turn=<2> Step=<3> !"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // The neighbouring step's record must not be taken in place of the missing one.
    EXPECT_EQ(1u, Table().count(Key(2, 4)));
}

TEST_F(SimStateCommand, AStepNotRecomputedIsReportedAndTheTableKept)
{
    MakeMainTable(true);
    // The hash differs from the one stored for turn 2, so comparing with the wrong record would
    // show up as a mismatch. Debug is on, yet a missing record writes no dump.
    RecordFile("missing.xml", {{kHashA, "7;1"}});
    Store(2, 3, kHashB);
    Replay("missing.xml", true, true);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "ANTICHEAT: Can't find SIMSTATE for Turn=<7> Step=<1> !"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, Table().size());
    EXPECT_EQ(1u, Table().count(Key(2, 3)));
    EXPECT_FALSE(Mismatched());
    EXPECT_EQ("", ExitCodes());
    EXPECT_TRUE(DumpFiles().empty());
}

TEST_F(SimStateCommand, AMismatchWithoutDebugIsLoggedAndAsksToQuitWithoutDumps)
{
    MakeMainTable(true);
    RecordFile("mismatch.xml", {{kHashB, "2;3"}});
    Store(2, 3, kHashA);
    Replay("mismatch.xml", true, false);
    EXPECT_TRUE(Mismatched());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_INFO, "SIMSTATE doesn't match !"));
    const auto* info =
        m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_sText == "SIMSTATE doesn't match !"; });
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("ANTICHEAT", info->m_sModule);
    EXPECT_EQ("0;", ExitCodes());
    // A mismatch uses up the record just as a match does.
    EXPECT_EQ(0u, Table().count(Key(2, 3)));
    EXPECT_TRUE(DumpFiles().empty());
}

TEST_F(SimStateCommand, WithoutAMainTableTheQuitCallIsSkippedWithOneScriptError)
{
    MakeMainTable(false);
    RecordFile("nomain.xml", {{kHashB, "2;3"}});
    Store(2, 3, kHashA);
    Replay("nomain.xml", true, false);
    EXPECT_TRUE(Mismatched());
    // Both error types are counted, so the failed call has to leave exactly one entry of either
    // kind.
    const size_t scriptErrors = m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sModule == "SCRIPT" && (r.m_iType == oxLogType_ERROR || r.m_iType == oxLogType_ERROR_BUILD);
    });
    EXPECT_EQ(1u, scriptErrors);
}

TEST_F(SimStateCommand, DebugDumpsAreNumberedPerSeriesInTheDocumentsFolder)
{
    MakeMainTable(true);
    fs::create_directories(DocumentsFolder());
    // The next number is one above the highest in its own series, and gaps are not filled: replay
    // files 1 and 7 lead to 8, origin file 2 leads to 3.
    for (const char* name : {"DumpReplay_001.txt", "DumpReplay_007.txt", "DumpOrigin_002.txt"})
        std::ofstream(DocumentsFolder() / name) << "old";
    // The texts recorded with the command end up in DumpOrigin, those stored in the table in
    // DumpReplay.
    RecordFile("dump.xml", {{kHashB, "2;3", "<SimState a=\"1\"/>", "played log\n"}});
    Store(2, 3, kHashA, "<SimState a=\"2\"/>", "replayed log\n");
    Replay("dump.xml", true, true);
    EXPECT_TRUE(Mismatched());
    EXPECT_EQ("0;", ExitCodes());
    EXPECT_EQ((std::vector<std::string>{"DumpOrigin_002.txt", "DumpOrigin_003.txt", "DumpReplay_001.txt",
                                        "DumpReplay_007.txt", "DumpReplay_008.txt"}),
              DumpFiles());
    // The state follows the title line directly and the log follows the state with no break
    // between them.
    EXPECT_EQ("Replay for Turn=<2> Step=<3>\n<SimState a=\"2\"/>replayed log\n", ReadDump("DumpReplay_008.txt"));
    EXPECT_EQ("Original log for Turn=<2> Step=<3>\n<SimState a=\"1\"/>played log\n", ReadDump("DumpOrigin_003.txt"));
    // Nothing was written in the install folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "DumpReplay_001.txt"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "DumpOrigin_001.txt"));
}

// A game recorded with the fingerprints taken at its simulation steps, then
// replayed: as it was, every check matches; with the city changed before the
// second step, that step's check catches the drift.
TEST_F(SimStateCommand, ARecordedGameReplaysCleanAndADriftedReplayIsCaught)
{
    MakeMainTable(true);
    m_pHistory = std::make_unique<scHistoryManager>();
    // Turn and step are set first, because the manager asks the step source for them while taking
    // the fingerprint.
    auto fingerprintAt = [&](u32 turn, u32 step) {
        m_uTurn = turn;
        m_uStep = step;
        m_pManager->DoCommandSimState();
        Frame();
    };
    {
        // The block ends the manager reference's life together with the manager, which
        // DestroyManager deletes.
        agGameCommandManager& manager = StartManager(true, false);
        fingerprintAt(2, 3);
        fingerprintAt(2, 4);
        Frame();
        ASSERT_EQ(2u, manager.GetRecord().size());
        ASSERT_TRUE(manager.SerializeCommandFile("played.xml", false));
        DestroyManager();
    }
    // The city's state as played, kept to show later that the drift really changes it.
    oxString before;
    m_pHistory->GetSimState(before);
    const struct
    {
        const char* m_szCase;
        bool m_bDrift;
    } rows[] = {{"as played", false}, {"drifted", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Log, table and exit codes live longer than one row. Clearing them, the codes at the end
        // of the loop, keeps one row's result out of the next.
        m_Log.Clear();
        Table().clear();
        agGameCommandManager& manager = StartManager(true, false);
        manager.StopRecording();
        ASSERT_TRUE(manager.LoadAndReplayFile("played.xml", 0));
        m_uTurn = 2;
        m_uStep = 3;
        // The fingerprint is taken before the frame, so the replayed check finds its record when
        // it runs.
        manager.DoCommandSimState();
        Frame();
        if (row.m_bDrift)
        {
            // The city's history gains a record the played game never had.
            m_pHistory->GetCityHistory().RecordStep(2, 3);
            oxString after;
            m_pHistory->GetSimState(after);
            // Compares the contents. If the added record left the state text unchanged, the second
            // check would have nothing to catch.
            ASSERT_NE(std::string(before.c_str()), std::string(after.c_str()));
        }
        m_uStep = 4;
        manager.DoCommandSimState();
        for (u32 i = 0; i < 5 && manager.IsReplaying(); ++i)
            Frame();
        EXPECT_FALSE(manager.IsReplaying());
        EXPECT_EQ(row.m_bDrift, Mismatched());
        EXPECT_EQ(row.m_bDrift ? "0;" : "", ExitCodes());
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
        // Both checks took their records.
        EXPECT_TRUE(Table().empty());
        if (row.m_bDrift)
            m_pHistory->GetCityHistory().Clear();
        csScriptManager::s_FindInstance()->GetLuaState()->DoString("ExitCodes = ''");
    }
}
