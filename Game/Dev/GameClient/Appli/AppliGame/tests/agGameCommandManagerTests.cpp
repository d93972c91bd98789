#include "agCommandTestSupport.h"

#include "cbSave.h"
#include "ccmPluginCommandSet.h"
#include "mpPropertyManager.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(agJournalCommand, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(agJournalCommand)

void agJournalCommand::s_FillPropertySet(mpPropertySet<agJournalCommand>& set)
{
    set.AddVariable("Label", &agJournalCommand::m_strLabel, 0, "");
}

namespace
{
// Takes the class away from the first built-in command type past the fixture's journal types
// (0 to 9) that no tool posts (those are refused without a word), for the object's life, so that
// the manager meets a type without a class: every built-in type of the game has one.
class agTypeWithoutClass
{
public:
    agTypeWithoutClass()
    {
        for (u32 id = 10; id < (u32)vcmECommandType_COUNT; ++id)
        {
            bool posted = false;
            for (const vcmCommandFactories::ToolPost& post : vcmCommandFactories::s_GetToolPosts())
                posted = posted || post.m_uType == id;
            if (posted)
                continue;
            const oxFixedString* text = oxEnumText<vcmECommandType>::s_GetInstance()->GetText((s32)id);
            m_uId = id;
            m_strName = text ? text->c_str() : "";
            m_pfnSaved = vcmCommandFactories::s_Get(id);
            vcmCommandFactories::s_Set(id, nullptr);
            return;
        }
    }
    ~agTypeWithoutClass() { vcmCommandFactories::s_Set(m_uId, m_pfnSaved); }
    agTypeWithoutClass(const agTypeWithoutClass&) = delete;
    agTypeWithoutClass& operator=(const agTypeWithoutClass&) = delete;

    u32 m_uId = (u32)vcmECommandType_COUNT;
    std::string m_strName;

private:
    vcmCommandFactories::Factory m_pfnSaved = nullptr;
};

// A command file of journal commands; each entry: label, FrameID, StepID text (or "").
std::string agJournalFile(const std::vector<std::tuple<std::string, u32, std::string>>& commands,
                          const std::string& headerWhere = "first")
{
    std::string text = "<?xml version=\"1.0\"?>\n";
    if (headerWhere == "first")
        text += "<Header><SaveId>0</SaveId></Header>\n";
    for (size_t i = 0; i < commands.size(); ++i)
    {
        if (headerWhere == "middle" && i == 1)
            text += "<Header><Anything>1</Anything></Header>\n";
        text += "<Command>CURSORBEPLACEMENT<FrameID>" + std::to_string(std::get<1>(commands[i])) + "</FrameID>";
        if (!std::get<2>(commands[i]).empty())
            text += "<StepID>" + std::get<2>(commands[i]) + "</StepID>";
        text += "<Label>" + std::get<0>(commands[i]) + "</Label></Command>\n";
    }
    return text;
}
} // namespace

TEST_F(agCommandFixture, RegistersThirtySevenNamedTypesAndPostsByName)
{
    const agTypeWithoutClass classless;
    agGameCommandManager& manager = MakeManager();
    ASSERT_EQ(37u, manager.GetPrototypeCount());
    EXPECT_STREQ("OPENPLACEMENT", manager.GetDesc(0)->GetName().c_str());
    EXPECT_STREQ("BUDGET", manager.GetDesc(22)->GetName().c_str());
    const u32 emptyId = classless.m_uId;
    ASSERT_LT(emptyId, 37u) << "a type without a class";
    EXPECT_STREQ("UIMOUSECLICK", manager.GetDesc(36)->GetName().c_str());
    EXPECT_EQ(36, manager.FindDesc("UIMOUSECLICK")->GetTypeId());
    for (u32 id = 0; id < 10; ++id)
        EXPECT_NE(nullptr, manager.GetPrototype(id)) << id;
    EXPECT_EQ(nullptr, manager.GetPrototype(emptyId));
    EXPECT_EQ(agGameCommandManager::E_STATE_RECORDING, manager.GetState());

    manager.PostCommand("TIME", "3", nullptr);
    EXPECT_EQ(1u, manager.GetPendingCount());
    m_Log.Clear();
    manager.PostCommand("NOPE", "a", "b");
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't post command <NOPE, a, b>"));
    manager.PostCommand("time", "3", nullptr); // names are exact
    EXPECT_EQ(2u, m_Log.CountTypes(oxLogType_ERROR));
    manager.PostCommand(classless.m_strName.c_str(), "a", "b"); // a slot without a class
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Command index out of range"));
    oxString a("x");
    EXPECT_EQ(nullptr, manager.CreateCommand(37, false, &a, nullptr));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, "Command index out of range"));
    EXPECT_EQ(1u, manager.GetPendingCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));

    m_Log.Clear();
    manager.PostPluginCommand("Gem", "SKI", "a", "b");
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't find <Gem> plugin for post command <SKI, a, b>"));
    ccmPluginCommandSet set;
    set.SetName(oxFixedString("Gem"));
    set.RegisterCommand<agJournalCommand>("SKI");
    ASSERT_TRUE(manager.RegisterPluginCommandSet(&set));
    manager.PostPluginCommand("Gem", "LIFT", "a", "b");
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't post command <LIFT, a, b> with <Gem> plugin"));
    manager.PostPluginCommand("Gem", "SKI", "a", "b");
    EXPECT_EQ(2u, manager.GetPendingCount());
    manager.UnregisterPluginCommandSet(&set);
}

// At start every command type a tool posts without a command class is refused with one Warning
// naming the tool and the command; the tool's posts of it then go without an Error, and a type
// whose class is there (here the journal in the editor cursor's slot 9) stays open.
TEST_F(agCommandFixture, ToolsPostingATypeWithoutClassAreRefusedOnceAtStart)
{
    // Every type a tool posts has its class: the avatar cursor's loses it for this test.
    const vcmCommandFactories::Factory avatarClicks = vcmCommandFactories::s_Get(17);
    ASSERT_NE(nullptr, avatarClicks);
    vcmCommandFactories::s_Set(17, nullptr);
    agGameCommandManager& manager = MakeManager();
    const struct
    {
        const char* m_pTool;
        const char* m_pCommand;
        u32 m_uType;
    } refused[] = {
        {"v3CursorAvatar", "CURSORAVATAR", 17},
    };
    EXPECT_EQ(std::size(refused), m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("which has no command class") != std::string::npos;
    }));
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.m_pCommand);
        const std::string text = std::string("The tool ") + row.m_pTool + " posts the command " + row.m_pCommand +
                                 " (" + std::to_string(row.m_uType) + "), which has no command class: that action " +
                                 "of the tool is disabled";
        EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING, text));
        EXPECT_TRUE(manager.IsRefused(row.m_uType));
    }
    // The building editor's types, the landscape and forest brushes' editions and the visit
    // cursor's clicks have their classes.
    for (u32 type : {1u, 9u, 10u, 11u, 13u, 16u, 18u})
        EXPECT_FALSE(manager.IsRefused(type)) << type;
    for (const char* tool : {"v3CursorVisit", "v3CursorLandscape", "vplPlacementForest"})
        EXPECT_EQ(0u, m_Log.CountIf([tool](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_WARNING && r.m_sText.find(std::string("The tool ") + tool + " ") == 0;
        })) << tool;
    m_Log.Clear();
    const oxString click("MouseDownLeft");
    for (const auto& row : refused)
        EXPECT_EQ(nullptr, manager.CreateCommand(row.m_uType, true, &click, nullptr));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING));
    EXPECT_EQ(0u, manager.GetPendingCount());
    // A class that lands opens its type at the next start.
    vcmCommandFactories::s_Set(17, &MakeJournal);
    DestroyManager();
    m_Log.Clear();
    agGameCommandManager& again = MakeManager();
    EXPECT_FALSE(again.IsRefused(17));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING, "The tool v3CursorAvatar posts the command CURSORAVATAR (17), which "
                                                 "has no command class: that action of the tool is disabled"));
    for (const auto& row : refused)
        EXPECT_EQ(row.m_uType != 17, again.IsRefused(row.m_uType)) << row.m_pCommand;
    vcmCommandFactories::s_Set(17, avatarClicks);
}

TEST_F(agCommandFixture, RecordsQueuedCommandsButNotRefusedOnes)
{
    agGameCommandManager& manager = MakeManager();
    EXPECT_TRUE(manager.PostCommandByName("CURSORBEPLACEMENT", "a", nullptr));
    EXPECT_FALSE(manager.PostCommandByName("CURSORBEPLACEMENT", "refuse", nullptr));
    Frame(0.02f);
    ASSERT_EQ(1u, manager.GetRecord().size());
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"a@1"}));
}

TEST_F(agCommandFixture, FastReplayCompressesGapsAndHeaderCanStandAnywhere)
{
    SetBool("Command/FastReplay", true);
    agGameCommandManager& manager = MakeManager();
    WriteText(LocalPath("fast.xml"),
              agJournalFile({{"a", 10, ""}, {"b", 11, ""}, {"c", 20, ""}, {"d", 19, ""}}, "middle"));
    ASSERT_TRUE(manager.SerializeCommandFile("fast.xml", true));
    std::vector<u32> frames;
    for (ccmCommand* c : manager.GetRecord())
        frames.push_back(c->GetFrameID());
    EXPECT_EQ((std::vector<u32>{10, 11, 15, 19}), frames);
}

TEST_F(agCommandFixture, ReplayRunsOneFrameStampedCommandAFrameWithItsOffset)
{
    agGameCommandManager& manager = MakeManager();
    WriteText(LocalPath("same.xml"), agJournalFile({{"a", 2, ""}, {"b", 2, ""}}));
    ASSERT_TRUE(manager.LoadAndReplayFile("same.xml", 0));
    EXPECT_TRUE(manager.IsReplaying());
    EXPECT_EQ(agGameCommandManager::E_STATE_REPLAYING, manager.GetState());
    f32 delta = 0.0f;
    ASSERT_TRUE((bool)m_Timer.GetDeltaOverride());
    EXPECT_TRUE(m_Timer.GetDeltaOverride()(delta));
    EXPECT_FLOAT_EQ(0.018f, delta);

    Frame(0.02f); // frame 1
    EXPECT_TRUE(m_Journal.empty());
    Frame(0.02f); // frame 2: the first only
    EXPECT_EQ((std::vector<std::string>{"a@2"}), m_Journal);
    Frame(0.02f);
    EXPECT_EQ((std::vector<std::string>{"a@2", "b@3"}), m_Journal);
    Frame(0.02f); // the record is empty: the replay ends
    EXPECT_TRUE(manager.IsPlaying());
    EXPECT_FALSE((bool)m_Timer.GetDeltaOverride());
}

// A record made in a window is stamped in command steps of 0.02 s; a headless frame is a step of
// the city clock, 5 s, so the commands of a few seconds of play are all due in the first frames
// of the replay. Each one with a later stamp than the one before still waits for the two frames
// in which the interface answers that one (a tool opened by a view message is open the frame
// after next); those of one stamp ran in one frame of play and follow each other frame by frame.
TEST_F(agCommandFixture, ReplayLeavesTheInterfaceItsFramesBetweenCommandsOfLaterStamps)
{
    agGameCommandManager& manager = MakeManager();
    WriteText(
        LocalPath("window.xml"),
        agJournalFile({{"open", 100, ""}, {"down", 150, ""}, {"up", 160, ""}, {"again", 160, ""}, {"late", 5000, ""}}));
    ASSERT_TRUE(manager.LoadAndReplayFile("window.xml", 0));
    const std::vector<std::vector<std::string>> journals = {
        {"open@250"},
        {"open@250"},
        {"open@250", "down@750"},
        {"open@250", "down@750"},
        {"open@250", "down@750", "up@1250"},
        {"open@250", "down@750", "up@1250", "again@1500"},
    };
    for (size_t frame = 0; frame < journals.size(); ++frame)
    {
        Frame(5.0f);
        EXPECT_EQ(journals[frame], m_Journal) << "frame " << frame + 1;
    }
    // The late stamp waits for its own frame of the replay's clock, not for more.
    while (m_Journal.size() < 5u && manager.IsReplaying())
        Frame(5.0f);
    ASSERT_EQ(5u, m_Journal.size());
    EXPECT_EQ("late@5000", m_Journal.back());
}

// A frame time the game already fixes (a headless run's sub-step a frame) stays through the
// replay and after its end: the run's turns keep coming.
TEST_F(agCommandFixture, ReplayKeepsAndRestoresTheFrameTimeTheGameFixes)
{
    agGameCommandManager& manager = MakeManager();
    m_Timer.SetDeltaOverride([](f32& delta) {
        delta = 0.5f;
        return true;
    });
    WriteText(LocalPath("fixed.xml"), agJournalFile({{"a", 1, ""}}));
    ASSERT_TRUE(manager.LoadAndReplayFile("fixed.xml", 0));
    f32 delta = 0.0f;
    ASSERT_TRUE((bool)m_Timer.GetDeltaOverride());
    EXPECT_TRUE(m_Timer.GetDeltaOverride()(delta));
    EXPECT_FLOAT_EQ(0.5f, delta);
    for (int i = 0; i < 4 && manager.IsReplaying(); ++i)
        Frame(0.02f);
    EXPECT_EQ((std::vector<std::string>{"a@1"}), m_Journal);
    ASSERT_TRUE(manager.IsPlaying());
    ASSERT_TRUE((bool)m_Timer.GetDeltaOverride()) << "the game's own frame time is put back";
    delta = 0.0f;
    EXPECT_TRUE(m_Timer.GetDeltaOverride()(delta));
    EXPECT_FLOAT_EQ(0.5f, delta);
}

TEST_F(agCommandFixture, ReplayDuringReplayKeepsTheOffset)
{
    agGameCommandManager& manager = MakeManager();
    WriteText(LocalPath("one.xml"), agJournalFile({{"a", 50, ""}}));
    WriteText(LocalPath("two.xml"), agJournalFile({{"b", 1, ""}}));
    Frame(0.1f); // frame 5
    ASSERT_TRUE(manager.LoadAndReplayFile("one.xml", 3));
    EXPECT_EQ(8u, manager.GetReplayFrameOffset());
    ASSERT_TRUE(manager.LoadAndReplayFile("two.xml", 100));
    EXPECT_EQ(8u, manager.GetReplayFrameOffset());
    ASSERT_EQ(1u, manager.GetRecord().size());
    Frame(0.06f); // frame 8
    EXPECT_TRUE(m_Journal.empty());
    Frame(0.02f); // frame 9 = 1 + 8
    EXPECT_EQ((std::vector<std::string>{"b@9"}), m_Journal);
}

TEST_F(agCommandFixture, StepStampedCommandsWaitForTheSimulation)
{
    agGameCommandManager& manager = MakeManager();
    u64 global = 100;
    u32 step = 4;
    manager.SetSimStepSource([&](u32& t, u32& s, u32& n, u64& g) {
        t = 10;
        s = step;
        n = 10;
        g = global;
        return true;
    });
    WriteText(LocalPath("steps.xml"), agJournalFile({{"a", 0, "4"}, {"b", 0, "-3"}, {"c", 0, "-3"}}));
    ASSERT_TRUE(manager.LoadAndReplayFile("steps.xml", 0));
    Frame(0.02f); // step 4: a runs; b waits for 3 more steps
    EXPECT_EQ((std::vector<std::string>{"a@1"}), m_Journal);
    global = 102;
    Frame(0.02f);
    EXPECT_EQ(1u, m_Journal.size());
    global = 103;
    Frame(0.02f);
    EXPECT_EQ((std::vector<std::string>{"a@1", "b@3"}), m_Journal);
    global = 106;
    step = 7;
    Frame(0.02f);
    EXPECT_EQ(3u, m_Journal.size());
}

TEST_F(agCommandFixture, UnreadableOrUnknownFilesFailAndEmptyTheRecord)
{
    const agTypeWithoutClass classless;
    agGameCommandManager& manager = MakeManager();
    EXPECT_FALSE(manager.LoadAndReplayFile("missing.xml", 0));
    EXPECT_TRUE(manager.IsRecording());

    manager.PostCommandByName("CURSORBEPLACEMENT", "kept", nullptr);
    Frame(0.02f);
    ASSERT_EQ(1u, manager.GetRecord().size());
    WriteText(LocalPath("bad.xml"), "<Header/><Command>CURSORBEPLACEMENT<Plugin>\"\"</Plugin></Command>"
                                    "<Command>NOPE</Command>");
    m_Log.Clear();
    EXPECT_FALSE(manager.LoadAndReplayFile("bad.xml", 0));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't serialize command <2> <NOPE>"));
    EXPECT_TRUE(manager.GetRecord().empty());
    EXPECT_TRUE(manager.IsRecording());

    const std::string empty = classless.m_strName;
    ASSERT_LT(classless.m_uId, 37u) << "a type without a class";
    WriteText(LocalPath("empty.xml"), "<Header/><Command>" + empty + "</Command>");
    EXPECT_FALSE(manager.SerializeCommandFile("empty.xml", true));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't serialize command <1> <" + empty + ">"));

    WriteText(LocalPath("plug.xml"), "<Command>SKI<Plugin>Gem</Plugin></Command>");
    EXPECT_FALSE(manager.SerializeCommandFile("plug.xml", true));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't serialize <Gem> plugin command <0> <SKI>"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

TEST_F(agCommandFixture, CommandFilePathsStayInsideTheirRoots)
{
    agGameCommandManager& manager = MakeManager();
    struct Case
    {
        std::string path;
        bool ok;
    } cases[] = {
        {"x.xml", true},
        {"saves/x.xml", true},
        {"../x.xml", false},
        {"saves/../../x.xml", false},
        {"saves\\..\\x.xml", false},
        {"/etc/passwd", false},
        {LocalPath("inside.xml"), true},
        // The per-user saves folder holds the records of headless runs; the rest of its parent does not.
        {oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, "Saves") + "/Records/x.xml", true},
        {oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, "Saves") + "/../x.xml", false},
        {oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL) + "/x.xml", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string absolute;
        EXPECT_EQ(c.ok, agGameCommandManager::ResolveCommandFilePath(c.path.c_str(), absolute));
    }
    EXPECT_FALSE(manager.LoadAndReplayFile("../../../../etc/passwd", 0));
    EXPECT_STREQ("saves/city.Commands.xml", agGameCommandManager::GetCommandFilePath("saves/city.sav").c_str());
    EXPECT_STREQ("sa.ves/city.Commands.xml", agGameCommandManager::GetCommandFilePath("sa.ves/city").c_str());
}

TEST_F(agCommandFixture, EachSaveHoldsTheCommandsSinceThePreviousOne)
{
    agGameCommandManager& manager = MakeManager();
    auto save = [&](const char* path, s32 sceneId) {
        cbSave archive(40, sceneId);
        ASSERT_TRUE(archive.OpenMemory(path, cbSave::E_MODE_WRITE));
        EXPECT_TRUE(manager.Serialize(*archive.GetStream(), archive));
    };
    manager.PostCommandByName("CURSORBEPLACEMENT", "first", nullptr);
    Frame(0.02f);
    save(LocalPath("one.city").c_str(), 0);
    manager.PostCommandByName("CURSORBEPLACEMENT", "second", nullptr);
    Frame(0.04f);
    save(LocalPath("editor.city").c_str(), 2); // not the city: the record stays
    EXPECT_EQ(1u, manager.GetRecord().size());
    save(LocalPath("two.city").c_str(), 0);
    const std::string one = ReadText(LocalPath("one.Commands.xml"));
    const std::string two = ReadText(LocalPath("two.Commands.xml"));
    EXPECT_NE(std::string::npos, one.find("first"));
    EXPECT_EQ(std::string::npos, one.find("second"));
    EXPECT_NE(std::string::npos, two.find("second"));
    EXPECT_EQ(std::string::npos, two.find("first"));
    EXPECT_NE(std::string::npos, two.find("<FrameID>2</FrameID>")) << two; // counted from the first save
    EXPECT_FALSE(std::filesystem::exists(LocalPath("editor.Commands.xml")));
}

TEST_F(agCommandFixture, FullRecordWritesOnlyAtStop)
{
    SetBool("Command/FullRecord", true);
    agGameCommandManager& manager = MakeManager();
    EXPECT_TRUE(manager.IsFullRecord());
    std::filesystem::remove(LocalPath("Commands.xml"));
    manager.PostCommandByName("CURSORBEPLACEMENT", "kept", nullptr);
    Frame(0.02f);
    cbSave archive(40, 0);
    ASSERT_TRUE(archive.OpenMemory(LocalPath("full.city").c_str(), cbSave::E_MODE_WRITE));
    EXPECT_TRUE(manager.Serialize(*archive.GetStream(), archive));
    EXPECT_FALSE(std::filesystem::exists(LocalPath("full.Commands.xml")));
    DestroyManager();
    EXPECT_NE(std::string::npos, ReadText(LocalPath("Commands.xml")).find("kept"));
}
