// The animation database over the fixture files of tests/data/animation (tiny motions and
// character models made by the motion and model writers), copied per case into a folder of
// their own, with the real motion bank of a headless engine and the seeded live generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfHeadlessEngine.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "lmdLiveRandom.h"
#include "lsnDBAnimation.h"
#include "mgEngineDx.h"
#include "motActorMotion.h"
#include "motActorMotionBank.h"
#include "motMotion.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgNode.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
namespace fs = std::filesystem;

// The title alone tells the fixtures apart, since WriteMotion puts the same content in each file.
// Some titles are malformed on purpose: "a_ma_ca" has three parts and "a_ma_ca_walk" has no index.
// A title added here also needs its golden file, because the writer test compares the whole list.
const char* const kMotions[] = {"a_ma_ca_walk01",        "a_ma_ca_walk02",  "a_ma_ca_walk",    "a_ma_ca_sit_down03",
                                "a_ad_gen_idle01[long]", "a_al_gen_wave01", "a_xx_gen_wave01", "a_ma_ca"};
const char* const kCharacters[] = {"c_fc_sp01", "c_ma_ca02", "c_xx_yy"};

std::string FixturePath(const std::string& file) { return tfGoldenPath("LiveActor", ("animation/" + file).c_str()); }

// A motion of one bone moving along x for ten frames.
void WriteMotion(const fs::path& path)
{
    // The ASSERT below leaves this helper but not the test that called it, so after a failed save
    // the caller still goes on to compare bytes.
    motActorMotion motion;
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    // The cast is unchecked and holds because the factory was asked for motEKind_TRANSFORM just
    // above.
    motTransformMotion& transform = static_cast<motTransformMotion&>(*channel);
    transform.SetName(oxString("Bip01"));
    // Two position keys, at 0 and 10, give the motion its length. Rotation and scale have a single
    // key and so stay constant.
    transform.AddPositionKey(P3f(0.f, 0.f, 0.f), 0.f);
    transform.AddPositionKey(P3f(1.f, 0.f, 0.f), 10.f);
    transform.AddRotationKey(mmQuat(), 0.f);
    transform.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    motion.AddChannel(channel);
    motion.Finish();
    ASSERT_TRUE(motion.Save(oxString(path.string().c_str()))) << path;
}

// A model of one plain graphic.
void WriteModel(const fs::path& path)
{
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    sgNodePtr root = sgNode::s_Create();
    root->AddChild(sgNodePtr(sgGraphic::s_Create()));
    ASSERT_TRUE(engine->SaveGraph(oxString(path.string().c_str()), root)) << path;
}

std::vector<unsigned char> Bytes(const fs::path& path)
{
    std::vector<unsigned char> bytes;
    tfReadGolden(path.string(), bytes);
    return bytes;
}

// gtest builds a new fixture object for each test, so the engine, generator and folders are not
// shared between tests. Databases are locals of the test bodies and are therefore gone before
// TearDown deletes the engine.
class AnimationDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // The links go in before the engine starts, and TearDown takes them out after the engine
        // is deleted.
        motInstallEngineBankLinks();
        // A failed ASSERT here skips the test body, but gtest still runs TearDown, which is why
        // TearDown checks the engine pointer.
        ASSERT_TRUE(tfStartHeadlessEngine(u"AnimationDatabase", m_pEngine, m_hWnd));
        ASSERT_NE(nullptr, m_pEngine->GetMotionBank());
        // The database is not handed this generator, yet reseeding it repeats the database's
        // draws. The fixed seed makes each test start from the same sequence.
        m_Random.Reseed(2027u);
        // The process id and the test name keep test processes running at the same time out of
        // each other's folders.
        m_Root = fs::temp_directory_path() / ("tf_animation_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. A missing folder is
        // no error for remove_all.
        fs::remove_all(m_Root);
    }
    void TearDown() override
    {
        if (m_pEngine)
            OX_DELETE(m_pEngine);
        motRemoveEngineBankLinks();
        tfWin32Reset();
        tfD3D11Reset();
        fs::remove_all(m_Root);
    }

    // A folder pair of its own holding the given fixtures (".motion" and ".sgbin" added).
    void MakeFolders(const std::string& name, const std::vector<std::string>& motions,
                     const std::vector<std::string>& characters)
    {
        // MotionPath reads m_Animation, so it answers for the folder pair made last. Each call
        // needs a name of its own: copy_file throws when the target exists, and files left from an
        // earlier set would be loaded along with the new ones.
        m_Animation = (m_Root / name / "animation").string();
        m_Character = (m_Root / name / "character").string();
        fs::create_directories(m_Animation);
        fs::create_directories(fs::path(m_Character) / "sub"); // models of a subfolder count too
        for (const std::string& motion : motions)
            fs::copy_file(FixturePath(motion + ".motion"), fs::path(m_Animation) / (motion + ".motion"));
        bool first = true;
        for (const std::string& character : characters)
        {
            // The first character goes into the folder itself and the others into "sub". With
            // {"c_fc_sp01", "c_ma_ca02"}, the "ma_ca" shortcuts can appear only if the subfolder
            // is searched.
            const fs::path folder = first ? fs::path(m_Character) : fs::path(m_Character) / "sub";
            fs::copy_file(FixturePath(character + ".sgbin"), folder / (character + ".sgbin"));
            first = false;
        }
    }
    // The normalised path of a motion fixture in the current animation folder.
    std::string MotionPath(const std::string& motion) const
    {
        // The folder part is lowered as well, because it contains the test name with its capitals
        // and the database lowers the whole path.
        std::string path = m_Animation + "/" + motion + ".motion";
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF, which a plain char can hold.
        for (char& c : path)
            c = (char)std::tolower((unsigned char)c);
        return path;
    }

    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;
    lmdLiveRandom m_Random;
    fs::path m_Root;
    std::string m_Animation;
    std::string m_Character;
};

// The motion key whose list a shortcut serves.
std::string ServedKey(const lsnDBAnimation& database, const lsnDBAnimation::MotionList* list)
{
    // Lists are compared by address, as shortcuts point at the lists inside the motion table.
    // Comparing contents would not do: "ad_gen_idle" and "ad_gen_idle[long]" can hold the same
    // single file and still be two lists.
    for (const auto& entry : *database.GetMotions())
        if (&entry.second == list)
            return entry.first;
    // A shortcut pointing outside the table yields this text, which then shows up in the failed
    // map comparison.
    return "<not a motion list>";
}
} // namespace

// Ties the stored fixtures to the present writers. If a writer changes its format, this test
// fails, and the other tests would be running on files the writers no longer produce.
TEST_F(AnimationDatabase, FixtureFilesAreWhatTheWritersMake)
{
    // SetUp removes the root folder and this test does not call MakeFolders, so the folder has to
    // be made here.
    fs::create_directories(m_Root);
    for (const char* motion : kMotions)
    {
        const fs::path made = m_Root / (std::string(motion) + ".motion");
        WriteMotion(made);
        tfExpectGolden(FixturePath(std::string(motion) + ".motion"), Bytes(made));
    }
    for (const char* character : kCharacters)
    {
        const fs::path made = m_Root / (std::string(character) + ".sgbin");
        WriteModel(made);
        tfExpectGolden(FixturePath(std::string(character) + ".sgbin"), Bytes(made));
    }
}

TEST_F(AnimationDatabase, FileSetsGiveTheirMotionKeysNamesAndShortcuts)
{
    typedef std::map<std::string, std::vector<std::string>> Keys; // key -> motion titles in order
    typedef std::map<std::string, u32> Names;
    typedef std::map<std::string, std::string> Shortcuts; // shortcut -> the motion key it serves
    const struct Row
    {
        const char* m_szWhat;
        std::vector<std::string> m_vMotions;
        std::vector<std::string> m_vCharacters;
        // Whether E_FLAG_LOADED is set after Start. Init and Start are expected to return true in
        // every row, even with no usable motion, so this flag is what tells the cases apart.
        bool m_bLoaded;
        Keys m_Keys;
        // The number counts motion keys that share the name, not files: walk01 and walk02 under
        // "ma_ca_walk" give walk = 1, while "al_gen_wave" and "xx_gen_wave" give wave = 2. A tag
        // adds two names, "idle[long]" and "long".
        Names m_Names;
        // A character's request widens step by step until a motion is found, and each step passed
        // gets a shortcut to that list. For ma_ca the order is ma_ca, ma_gen, ad_ca, ad_gen,
        // al_ca, al_gen. An "ad_gen_idle" therefore gives four shortcuts and an "al_gen_wave" six,
        // while "ma_ca_walk" matches at once and gives one. Without characters nothing is asked
        // for and the table stays empty.
        Shortcuts m_Shortcuts;
        // Error texts, with "%s" standing for the normalised path of the motion named second.
        std::vector<std::pair<std::string, std::string>> m_vErrors;
        u32 m_uResident;
    } rows[] = {
        {"variants of one walk",
         {"a_ma_ca_walk02", "a_ma_ca_walk", "a_ma_ca_walk01"},
         {"c_ma_ca02"},
         true,
         {{"ma_ca_walk", {"a_ma_ca_walk01", "a_ma_ca_walk02"}}},
         {{"walk", 1}},
         {{"ma_ca_walk", "ma_ca_walk"}},
         {{"[DB] [Animation] # invalid entry '%s' : anim 'walk' : invalid index.", "a_ma_ca_walk"}},
         0},
        {"a name with an underscore",
         {"a_ma_ca_sit_down03"},
         {"c_ma_ca02"},
         true,
         {{"ma_ca_sit_down", {"a_ma_ca_sit_down03"}}},
         {{"sit_down", 1}},
         {{"ma_ca_sit_down", "ma_ca_sit_down"}},
         {},
         0},
        {"a tagged idle of the adults",
         {"a_ad_gen_idle01[long]"},
         {"c_ma_ca02"},
         true,
         {{"ad_gen_idle", {"a_ad_gen_idle01[long]"}}, {"ad_gen_idle[long]", {"a_ad_gen_idle01[long]"}}},
         {{"idle", 1}, {"idle[long]", 1}, {"long", 1}},
         {{"ma_ca_idle", "ad_gen_idle"},
          {"ma_gen_idle", "ad_gen_idle"},
          {"ad_ca_idle", "ad_gen_idle"},
          {"ad_gen_idle", "ad_gen_idle"},
          {"ma_ca_idle[long]", "ad_gen_idle[long]"},
          {"ma_gen_idle[long]", "ad_gen_idle[long]"},
          {"ad_ca_idle[long]", "ad_gen_idle[long]"},
          {"ad_gen_idle[long]", "ad_gen_idle[long]"}},
         {},
         1},
        {"a title of three parts",
         {"a_ma_ca", "a_al_gen_wave01"},
         {"c_fc_sp01"},
         true,
         {{"al_gen_wave", {"a_al_gen_wave01"}}},
         {{"wave", 1}},
         {{"fc_sp_wave", "al_gen_wave"},
          {"fc_gen_wave", "al_gen_wave"},
          {"ch_sp_wave", "al_gen_wave"},
          {"ch_gen_wave", "al_gen_wave"},
          {"al_sp_wave", "al_gen_wave"},
          {"al_gen_wave", "al_gen_wave"}},
         {{"[DB] [Animation] ## invalid entry '%s' : does not divide in 4 atomics.", "a_ma_ca"}},
         0},
        {"a kind outside the known codes",
         {"a_al_gen_wave01", "a_xx_gen_wave01"},
         {"c_xx_yy"},
         true,
         {{"al_gen_wave", {"a_al_gen_wave01"}}, {"xx_gen_wave", {"a_xx_gen_wave01"}}},
         {{"wave", 2}},
         {{"xx_yy_wave", "xx_gen_wave"}, {"xx_gen_wave", "xx_gen_wave"}},
         {},
         0},
        {"motions for characters of each group",
         {"a_al_gen_wave01", "a_ma_ca_walk01"},
         {"c_fc_sp01", "c_ma_ca02"},
         true,
         {{"al_gen_wave", {"a_al_gen_wave01"}}, {"ma_ca_walk", {"a_ma_ca_walk01"}}},
         {{"wave", 1}, {"walk", 1}},
         {{"fc_sp_wave", "al_gen_wave"},
          {"fc_gen_wave", "al_gen_wave"},
          {"ch_sp_wave", "al_gen_wave"},
          {"ch_gen_wave", "al_gen_wave"},
          {"al_sp_wave", "al_gen_wave"},
          {"al_gen_wave", "al_gen_wave"},
          {"ma_ca_wave", "al_gen_wave"},
          {"ma_gen_wave", "al_gen_wave"},
          {"ad_ca_wave", "al_gen_wave"},
          {"ad_gen_wave", "al_gen_wave"},
          {"al_ca_wave", "al_gen_wave"},
          {"ma_ca_walk", "ma_ca_walk"}},
         {},
         0},
        {"motions without characters",
         {"a_ma_ca_walk01"},
         {},
         true,
         {{"ma_ca_walk", {"a_ma_ca_walk01"}}},
         {{"walk", 1}},
         {},
         {},
         0},
        {"no motions", {}, {"c_ma_ca02", "c_fc_sp01"}, false, {}, {}, {}, {}, 0},
        {"no valid motion", {"a_ma_ca_walk", "a_ma_ca"}, {"c_ma_ca02"}, false, {}, {}, {}, {}, 0},
    };
    u32 index = 0;
    for (const Row& row : rows)
    {
        MakeFolders("set" + std::to_string(index++), row.m_vMotions, row.m_vCharacters);
        // Created before the database so that it records Init and Start, and anew for each row so
        // that the counts below start at zero.
        tfRecordingLog log;
        lsnDBAnimation database(m_Animation.c_str(), m_Character.c_str());
        ASSERT_TRUE(database.Init()) << row.m_szWhat;
        EXPECT_TRUE(database.Start()) << row.m_szWhat;
        EXPECT_EQ(row.m_bLoaded, (database.GetFlags() & clDB::E_FLAG_LOADED) != 0) << row.m_szWhat;

        // Each list holds the normalised paths in the sorted order of the files.
        Keys keys;
        // A key enters the map only with its first file, so a key with an empty list would not
        // show in this comparison.
        for (const auto& entry : *database.GetMotions())
            for (const oxFixedString& file : entry.second)
                keys[entry.first].push_back(file.c_str());
        // The rows name motions by title, and the real paths are known only once the row's folder
        // exists. The first row lists its files as 02, none, 01 and expects 01, 02, so the order
        // cannot come from the order of copying.
        Keys expectedKeys;
        for (const auto& entry : row.m_Keys)
            for (const std::string& motion : entry.second)
                expectedKeys[entry.first].push_back(MotionPath(motion));
        EXPECT_EQ(expectedKeys, keys) << row.m_szWhat;

        const Names names(database.GetAnimations()->begin(), database.GetAnimations()->end());
        EXPECT_EQ(row.m_Names, names) << row.m_szWhat;

        Shortcuts shortcuts;
        for (const auto& entry : *database.GetShortcuts())
            shortcuts[entry.first] = ServedKey(database, entry.second);
        EXPECT_EQ(row.m_Shortcuts, shortcuts) << row.m_szWhat;

        for (const auto& error : row.m_vErrors)
        {
            std::string text = error.first;
            // Each error text must contain "%s"; without it find returns npos and replace throws.
            text.replace(text.find("%s"), 2, MotionPath(error.second));
            EXPECT_TRUE(log.Has(oxLogType_ERROR, text)) << row.m_szWhat << ": " << text;
        }
        // "a_ma_ca_walk" and "a_ma_ca" are the only bad names of the sets.
        size_t bad = 0;
        // Counting bad names also covers rows that list no error texts: "no valid motion" expects
        // two errors this way. Any further error fails the row.
        for (const std::string& motion : row.m_vMotions)
            bad += motion == "a_ma_ca_walk" || motion == "a_ma_ca";
        EXPECT_EQ(bad, log.Count(oxLogType_ERROR)) << row.m_szWhat;
        EXPECT_EQ(0u, log.CountAsserts()) << row.m_szWhat;
        EXPECT_EQ(row.m_uResident, (u32)database.GetResidentMotions().size()) << row.m_szWhat;

        // These lookups come after the log counts, so whatever they might log does not affect the
        // row.
        if (!row.m_bLoaded)
        {
            EXPECT_EQ(nullptr, database.GetMotion("ma_ca", "walk")) << row.m_szWhat;
            EXPECT_EQ(nullptr, database.GetMotion("fc_sp", "wave")) << row.m_szWhat;
        }
        EXPECT_TRUE(database.Shutdown());
        // Shutdown empties the tables but leaves them allocated, so they can still be dereferenced
        // here. Destroy is what turns the pointers to null.
        EXPECT_TRUE(database.GetMotions()->empty() && database.GetAnimations()->empty() &&
                    database.GetShortcuts()->empty() && database.GetResidentMotions().empty())
            << row.m_szWhat;
        EXPECT_TRUE(database.Destroy());
        EXPECT_EQ(nullptr, database.GetMotions());
    }
}

TEST_F(AnimationDatabase, MotionsAreDrawnUniformlyFromTheSeededLiveGenerator)
{
    MakeFolders("draws", {"a_ma_ca_walk01", "a_ma_ca_walk02", "a_al_gen_wave01"}, {"c_ma_ca02", "c_fc_sp01"});
    lsnDBAnimation database(m_Animation.c_str(), m_Character.c_str());
    database.Init();
    database.Start();
    ASSERT_TRUE(database.GetFlags() & clDB::E_FLAG_LOADED);

    // Two variants give 5000 expected draws each, and the 5% tolerance is 250. The standard
    // deviation is sqrt(10000 * 0.25) = 50, so an even generator stays well inside it.
    const u32 draws = 10000;
    std::map<std::string, u32> counts;
    std::vector<std::string> first;
    for (u32 i = 0; i < draws; ++i)
    {
        motActorMotionPtr motion = database.GetMotion("ma_ca", "walk");
        ASSERT_NE(nullptr, motion);
        ++counts[motion->GetName().c_str()];
        if (first.size() < 64)
            first.push_back(motion->GetName().c_str());
    }
    // Has to be fatal and come before the loop, since counts[title] would insert a zero for a
    // missing title.
    ASSERT_EQ(2u, counts.size());
    for (const char* title : {"A_MA_CA_WALK01", "A_MA_CA_WALK02"})
    {
        EXPECT_NEAR(draws / 2.0, (double)counts[title], draws / 2.0 * 0.05) << title;
    }
    // The same seed draws the same motions again.
    m_Random.Reseed(2027u);
    for (const std::string& title : first)
        EXPECT_EQ(title, database.GetMotion("ma_ca", "walk")->GetName().c_str());

    // A child of a special type asking for a wave gets the general one.
    motActorMotionPtr wave = database.GetMotion("fc_sp", "wave");
    ASSERT_NE(nullptr, wave);
    EXPECT_STREQ("A_AL_GEN_WAVE01", wave->GetName().c_str());
    // The only walk is filed for "ma_ca", and the steps for "fc_sp" pass through fc, ch and al, so
    // they do not reach it.
    EXPECT_EQ(nullptr, database.GetMotion("fc_sp", "walk"));
    EXPECT_EQ(nullptr, database.GetMotion("ma_ca", "run"));

    std::vector<motActorMotionPtr> list;
    database.GetMotionList(list, "ma_ca", "walk");
    // The unknown name must neither clear the list nor add to it: the two walks of the call before
    // are still there.
    database.GetMotionList(list, "ma_ca", "run");
    ASSERT_EQ(2u, list.size());
    EXPECT_STREQ("A_MA_CA_WALK01", list[0]->GetName().c_str());
    EXPECT_STREQ("A_MA_CA_WALK02", list[1]->GetName().c_str());
    database.Shutdown();
    database.Destroy();
}

TEST_F(AnimationDatabase, OnlySmallIdleMotionsAreKeptLoaded)
{
    MakeFolders("idle", {"a_ad_gen_idle01[long]", "a_ma_ca_walk01"}, {"c_ma_ca02"});
    // A second idle over the size limit: filed, but not loaded in advance.
    const fs::path big = fs::path(m_Animation) / "a_ma_ca_idle02.motion";
    fs::copy_file(FixturePath("a_ad_gen_idle01[long].motion"), big);
    // The file is exactly as large as the limit, so a resident motion has to be smaller than
    // E_RESIDENT_MAX_BYTES.
    fs::resize_file(big, lsnDBAnimation::E_RESIDENT_MAX_BYTES);
    lsnDBAnimation database(m_Animation.c_str(), m_Character.c_str());
    database.Init();
    database.Start();
    ASSERT_EQ(1u, database.GetResidentMotions().size());
    EXPECT_STREQ("A_AD_GEN_IDLE01[LONG]", database.GetResidentMotions()[0]->GetName().c_str());
    // The resident entry is the very object the bank returns for the normalised path, not a copy
    // of it.
    EXPECT_EQ(database.GetResidentMotions()[0],
              m_pEngine->GetMotionBank()->GetMotion(oxString(MotionPath("a_ad_gen_idle01[long]").c_str())));
    EXPECT_EQ(1u, database.GetMotions()->count("ma_ca_idle"));
    // A new Start loads again.
    database.Shutdown();
    EXPECT_TRUE(database.GetResidentMotions().empty());
    // Start works again without a second Init because Shutdown keeps the tables.
    database.Start();
    EXPECT_EQ(1u, database.GetResidentMotions().size());
    database.Shutdown();
    database.Destroy();
}

TEST_F(AnimationDatabase, MissingTablesAreReportedAndAnswerNothing)
{
    MakeFolders("tables", {"a_ma_ca_walk01"}, {"c_ma_ca02"});
    const char* const motions = "( NULL != m_pCtMotions )";
    const char* const animations = "( NULL != m_pCtAnimations )";
    const char* const shortcuts = "( NULL != m_pCtShortcuts )";
    // Init is left out on purpose: the constructor does not make the tables, so each step below
    // meets null pointers.
    lsnDBAnimation database(m_Animation.c_str(), m_Character.c_str());
    const struct
    {
        const char* m_szWhat;
        std::function<bool()> m_Step;
        // The answers differ by step: LoadMotions and BuildAnimationNames still return true
        // without their tables, while BuildShortcuts returns false and GetMotion gives null.
        bool m_bAnswer;
        // Compared as a sequence, so the order of the null checks counts as well as their exact
        // text.
        std::vector<std::string> m_vConditions;
    } rows[] = {
        {"GetMotion", [&] { return database.GetMotion("ma_ca", "walk") != nullptr; }, false, {shortcuts}},
        {"LoadMotions", [&] { return database.LoadMotions(); }, true, {motions}},
        {"BuildAnimationNames", [&] { return database.BuildAnimationNames(); }, true, {motions, animations}},
        {"BuildShortcuts", [&] { return database.BuildShortcuts(); }, false, {motions, animations, shortcuts}},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        EXPECT_EQ(row.m_bAnswer, row.m_Step()) << row.m_szWhat;
        EXPECT_EQ(row.m_vConditions, log.Conditions()) << row.m_szWhat;
        EXPECT_EQ(row.m_vConditions.size(), log.CountAsserts("[lsnDBAnimation] NULL pointer.")) << row.m_szWhat;
    }
    std::vector<motActorMotionPtr> list;
    database.GetMotionList(list, "ma_ca", "walk");
    EXPECT_TRUE(list.empty());
}

TEST_F(AnimationDatabase, OneInstanceIsReachable)
{
    // Lives outside the block so that it still records when the first database is destroyed.
    tfRecordingLog log;
    {
        lsnDBAnimation database(m_Animation.c_str(), m_Character.c_str());
        EXPECT_EQ(&database, lsnDBAnimation::s_GetInstance());
        EXPECT_FALSE(database.StageHook(1));
        EXPECT_FALSE(database.StageHook(2));
        {
            // A second instance reports the occupied slot and takes it over. Its own destructor
            // finds itself registered and adds no report, so a single condition is logged after
            // the inner block.
            lsnDBAnimation second;
            EXPECT_EQ(&second, lsnDBAnimation::s_GetInstance());
        }
        EXPECT_EQ(std::vector<std::string>({"ms_pInstance == NULL"}), log.Conditions());
    }
    // The first one was no longer the registered one.
    EXPECT_EQ(std::vector<std::string>({"ms_pInstance == NULL", "ms_pInstance == this"}), log.Conditions());
    EXPECT_FALSE(lsnDBAnimation::s_HasInstance());
}

// Titles are outside data: every cut is bounded by the title itself.
TEST_F(AnimationDatabase, TitlesSplitIntoKindTypeNameVariantAndTag)
{
    tfEnsureStringTable();
    const struct
    {
        const char* m_szTitle;
        bool m_bSplits;
        const char* m_szKind;
        const char* m_szType;
        // Everything after the third "_" up to the index belongs to the name, so "sit_down03"
        // keeps its underscore. In "idle01[long" the digits are no longer at the end and stay in
        // the name.
        const char* m_szName;
        // Zero covers both a missing index and one that does not fit in 32 bits. The value
        // decides, not the number of digits: 4294967295 is kept, 4294967296 becomes 0, and a 7
        // behind many zeros stays 7.
        u32 m_uVariant;
        // The tag ends at the first "]": "[a]b]" gives "a".
        const char* m_szTag;
    } rows[] = {
        {"a_ma_ca_walk01", true, "ma", "ca", "walk", 1, ""},
        {"a_ma_ca_sit_down03", true, "ma", "ca", "sit_down", 3, ""},
        {"a_ad_gen_idle01[long]", true, "ad", "gen", "idle", 1, "long"},
        {"a_ad_gen_idle12[a]b]", true, "ad", "gen", "idle", 12, "a"},
        {"a_ad_gen_idle01[long", true, "ad", "gen", "idle01[long", 0, ""}, // "[" without "]": no tag
        {"a_ad_gen_idle[]", true, "ad", "gen", "idle", 0, ""},
        {"a_ma_ca_walk", true, "ma", "ca", "walk", 0, ""},
        {"a_ma_ca_walk4294967295", true, "ma", "ca", "walk", 4294967295u, ""},
        {"a_ma_ca_walk4294967296", true, "ma", "ca", "walk", 0, ""},              // over 32 bits
        {"a_ma_ca_walk0000000000000000000007", true, "ma", "ca", "walk", 7, ""},  // leading zeros fit
        {"a_ma_ca_walk99999999999999999999999", true, "ma", "ca", "walk", 0, ""}, // far over
        {"a__ca_07", true, "", "ca", "", 7, ""},
        {"a_ma_ca_", false, "", "", "", 0, ""}, // a trailing "_" makes no fourth part
        {"a_ma_ca", false, "", "", "", 0, ""},
        {"", false, "", "", "", 0, ""},
    };
    for (const auto& row : rows)
    {
        // A new title for each row, so the empty texts expected after a failed split also show
        // that no partial result is left in it.
        lsnDBAnimation::MotionTitle title;
        ASSERT_EQ(row.m_bSplits, lsnDBAnimation::s_SplitMotionTitle(row.m_szTitle, title)) << row.m_szTitle;
        EXPECT_EQ(row.m_szKind, title.m_sKind) << row.m_szTitle;
        EXPECT_EQ(row.m_szType, title.m_sType) << row.m_szTitle;
        EXPECT_EQ(row.m_szName, title.m_sName) << row.m_szTitle;
        EXPECT_EQ(row.m_uVariant, title.m_uVariant) << row.m_szTitle;
        EXPECT_EQ(row.m_szTag, title.m_sTag) << row.m_szTitle;
    }
}

TEST_F(AnimationDatabase, FilingLogsTheInvalidIndexAndKeepsTaggedFiles)
{
    tfEnsureStringTable();
    // Filing goes by the path text alone. Start is not called and none of the paths below has to
    // exist.
    lsnDBAnimation database("fuzz_none", "fuzz_none");
    database.Init();
    const struct
    {
        const char* m_szPath;
        // AddMotionFile answers whether the title split, not whether the file was filed:
        // "run4294967296" returns true and is filed under no key.
        bool m_bSplits;
        // A tagged file without an index is reported but still filed under its tagged key,
        // "ma_ca_nap[deep]", and not under "ma_ca_nap". The keys must be listed in sorted order.
        std::vector<std::string> m_vKeys;
        const char* m_szError;
    } rows[] = {
        {"x/a_ma_ca_run01.motion", true, {"ma_ca_run"}, nullptr},
        {"x/a_ma_ca_run4294967296.motion",
         true,
         {},
         "[DB] [Animation] # invalid entry 'x/a_ma_ca_run4294967296.motion' : anim 'run' : invalid index."},
        {"X\\A_MA_CA_Nap[Deep].motion",
         true,
         {"ma_ca_nap[deep]"},
         "[DB] [Animation] # invalid entry 'x/a_ma_ca_nap[deep].motion' : anim 'nap' : invalid index."},
        {"x/a_ma_ca_01.motion",
         true,
         {},
         "[DB] [Animation] # invalid entry 'x/a_ma_ca_01.motion' : no animation name."},
        {"x/a_ma_ca.motion",
         false,
         {},
         "[DB] [Animation] ## invalid entry 'x/a_ma_ca.motion' : does not divide in 4 atomics."},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        std::string path;
        lsnDBAnimation::MotionTitle title;
        // The table keeps growing over the rows, so the size is compared with its value before the
        // call.
        const size_t before = database.GetMotions()->size();
        const bool split = database.AddMotionFile(row.m_szPath, path, title);
        std::vector<std::string> added;
        for (const auto& entry : *database.GetMotions())
            for (const oxFixedString& file : entry.second)
                if (path == file.c_str())
                    added.push_back(entry.first);
        std::sort(added.begin(), added.end());
        EXPECT_EQ(row.m_vKeys, added) << row.m_szPath;
        // Also catches an empty list made for a rejected title, which the search by path would
        // miss. It requires that no two rows share a key.
        EXPECT_EQ(before + row.m_vKeys.size(), database.GetMotions()->size()) << row.m_szPath;
        EXPECT_EQ(row.m_bSplits, split) << row.m_szPath;
        EXPECT_EQ(row.m_szError ? 1u : 0u, log.Count(oxLogType_ERROR)) << row.m_szPath;
        if (row.m_szError)
        {
            EXPECT_TRUE(log.Has(oxLogType_ERROR, row.m_szError)) << row.m_szPath;
        }
    }
    database.Destroy();
}
