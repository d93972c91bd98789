// The render mode settings of the miniquads: their defaults, the paths they register under a
// prefix, what a property file (the shipped one and temporary ones) gives them, and the render
// pass manager handing their mode and mesh distance to the miniquads manager every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cglTimeDesc.h"
#include "dbRenderPassManager.h"
#include "doRenderModeSettings.h"
#include "ggMiniquadsManager.h"
#include "mpPropertySet.h"

namespace
{
// Every test here runs on this fixture, so the string table call has been made before a test body
// builds its first oxString or property tree.
class RenderModeSettings : public testing::Test
{
protected:
    void SetUp() override { tfEnsureStringTable(); }
};

const char* const k_szShippedFile = "Data/Config/RenderSettings/Miniquads.cfg";

// The full paths of the tree's variables, depth first in registration order.
void CollectPaths(mpProperty* node, const std::string& above, std::vector<std::string>& out)
{
    // The node is tested in the loop condition, so a null root gives an empty list. The root's own
    // name never enters a path, because only children are named.
    for (s32 i = 0; node && i < node->GetChildCount(); ++i)
    {
        mpProperty* child = node->GetChild(i);
        if (!child)
            continue;
        // An empty prefix adds no slash, so the paths grow as Miniquads, Miniquads/RenderMode,
        // Miniquads/RenderMode/Mode.
        const std::string path = above.empty() ? child->GetName().c_str() : above + "/" + child->GetName().c_str();
        // Group nodes such as Miniquads/RenderMode give no variable for the placeholder instance:
        // they are walked but not listed. A node is listed before its children are visited, which
        // makes the order depth first.
        if (child->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()))
            out.push_back(path);
        CollectPaths(child, path, out);
    }
}

// The tree is local and gone on return, so the result is copied strings, and the same settings
// object can be registered again in another tree, as the binding test does.
std::vector<std::string> RegisteredPaths(doRenderModeSettings& settings, const char* prefix)
{
    mpPropertyTree tree;
    settings.RegisterProperties(&tree, oxString(prefix));
    std::vector<std::string> paths;
    CollectPaths(tree.GetRoot(), std::string(), paths);
    return paths;
}

// Null both for a path the tree does not have and for a node that carries no variable, so the
// write loop asserts on the result before using it.
mpBaseVariable* Variable(mpPropertyTree& tree, const char* path)
{
    mpProperty* node = tree.FindByPath(path);
    return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
}
} // namespace

TEST_F(RenderModeSettings, WithoutAFileTheAutomaticSettingsDrawMeshesUpToTwoHundredFifty)
{
    tfRecordingLog log;
    doAutoRenderModeSettings settings;
    const std::string missing = (std::filesystem::path(tfTestTempRoot()) / "NoSuchMiniquads.cfg").string();
    // A file left behind by an earlier run would make the load succeed; removing one that is not
    // there does no harm.
    std::filesystem::remove(missing);
    EXPECT_FALSE(settings.LoadFromFile(missing.c_str(), oxString("Miniquads/")));
    // A lower bound, since more than one layer may report the same unreadable file.
    EXPECT_LE(1u, log.Count(oxLogType_ERROR)) << "the file that does not read is reported";
    EXPECT_EQ(doERenderMode_MESHES, settings.GetMode());
    EXPECT_FALSE(settings.IsQuads());
    EXPECT_TRUE(settings.IsEnabled());
    EXPECT_EQ(250.0f, settings.GetMeshMaxHeight());
    EXPECT_EQ(250.0f, settings.GetMeshMaxDistance());
    // Height and distance start at the same 250, so only changing one of them shows that they are
    // separate values: 40 against 250.
    settings.SetMeshMaxHeight(40.0f);
    EXPECT_EQ(40.0f, settings.GetMeshMaxHeight());
    EXPECT_EQ(250.0f, settings.GetMeshMaxDistance());
}

TEST_F(RenderModeSettings, RegisteringCreatesThePrefixedPathsInOrderBoundToTheObject)
{
    doAutoRenderModeSettings automatic;
    // Comparing whole vectors checks the order and the absence of extra paths as well as the
    // names.
    EXPECT_EQ((std::vector<std::string>{"Miniquads/RenderMode/Mode", "Miniquads/RenderMode/AutoRenderMode/Enable",
                                        "Miniquads/RenderMode/AutoRenderMode/MeshMaxHeight",
                                        "Miniquads/RenderMode/AutoRenderMode/MeshMaxDistance"}),
              RegisteredPaths(automatic, "Miniquads/"));
    // The base settings register the mode alone; the three AutoRenderMode paths come from the
    // automatic settings.
    doRenderModeSettings base;
    EXPECT_EQ((std::vector<std::string>{"MiniquadsCharacter/RenderMode/Mode"}),
              RegisteredPaths(base, "MiniquadsCharacter/"));

    // Writes through the variables reach the object: the mode through its setter, the others
    // through the members.
    mpPropertyTree tree;
    automatic.RegisterProperties(&tree, oxString("Miniquads/"));
    const struct
    {
        const char* m_szPath;
        // Each text differs from the default it replaces (MESHES, enabled, 250, 250), and the two
        // numbers differ from each other, so a variable bound to the wrong member shows up in the
        // checks below.
        const char* m_szText;
    } writes[] = {{"Miniquads/RenderMode/Mode", "QUADS"},
                  {"Miniquads/RenderMode/AutoRenderMode/Enable", "0"},
                  {"Miniquads/RenderMode/AutoRenderMode/MeshMaxHeight", "12.5"},
                  {"Miniquads/RenderMode/AutoRenderMode/MeshMaxDistance", "33"}};
    for (const auto& write : writes)
    {
        mpBaseVariable* variable = Variable(tree, write.m_szPath);
        // Ends the test here, since the next line dereferences the variable.
        ASSERT_NE(nullptr, variable) << write.m_szPath;
        EXPECT_TRUE(variable->FromString(oxString(write.m_szText))) << write.m_szPath;
    }
    EXPECT_TRUE(automatic.IsQuads());
    EXPECT_FALSE(automatic.IsEnabled());
    EXPECT_EQ(12.5f, automatic.GetMeshMaxHeight());
    EXPECT_EQ(33.0f, automatic.GetMeshMaxDistance());
    oxString text;
    // The round trip back to text: the variable was written as QUADS and must not come back as a
    // number.
    ASSERT_TRUE(Variable(tree, "Miniquads/RenderMode/Mode")->ToString(text));
    EXPECT_STREQ("QUADS", text.c_str()) << "the mode is written by its value name";
}

TEST_F(RenderModeSettings, APropertyFileGivesTheValuesUnderThePrefixAndRefusesWhatDoesNotConvert)
{
    struct Row
    {
        const char* m_szWhat;
        const char* m_szBody; // inside <RenderSettings>; null: the shipped file
        const char* m_szPrefix;
        bool m_bRead;
        // The exact number of errors when the file reads, but only the least number when it does
        // not.
        u32 m_uErrors;
        doERenderMode m_eMode;
        bool m_bEnable;
        f32 m_fHeight;
        f32 m_fDistance;
    };
    // A value that does not convert costs one error and keeps its default, while its neighbours
    // are still applied: SPHERES leaves MESHES but the distance beside it becomes 60. 1e39 lies
    // above the largest f32, about 3.4e38, so it counts as infinite and is refused; with the -4
    // beside it that row gives two errors and 250 for both limits. Broken XML applies nothing, not
    // even the mode that stands before the break.
    const Row rows[] = {
        {"the shipped file, buildings", nullptr, "Miniquads/", true, 0, doERenderMode_MESHES, true, 250.f, 250.f},
        {"the shipped file, characters", nullptr, "MiniquadsCharacter/", true, 0, doERenderMode_MESHES, true, 250.f,
         250.f},
        {"quads", "<Miniquads><RenderMode><Mode>QUADS</Mode></RenderMode></Miniquads>", "Miniquads/", true, 0,
         doERenderMode_QUADS, true, 250.f, 250.f},
        {"every value",
         "<Miniquads><RenderMode><Mode>QUADS</Mode><AutoRenderMode><Enable>0</Enable><MeshMaxHeight>80</MeshMaxHeight>"
         "<MeshMaxDistance>75.5</MeshMaxDistance></AutoRenderMode></RenderMode></Miniquads>",
         "Miniquads/", true, 0, doERenderMode_QUADS, false, 80.f, 75.5f},
        {"another prefix's values",
         "<MiniquadsCharacter><RenderMode><Mode>QUADS</Mode><AutoRenderMode><MeshMaxDistance>10</MeshMaxDistance>"
         "</AutoRenderMode></RenderMode></MiniquadsCharacter>",
         "Miniquads/", true, 0, doERenderMode_MESHES, true, 250.f, 250.f},
        {"a mode that is no value name",
         "<Miniquads><RenderMode><Mode>SPHERES</Mode><AutoRenderMode><MeshMaxDistance>60</MeshMaxDistance>"
         "</AutoRenderMode></RenderMode></Miniquads>",
         "Miniquads/", true, 1, doERenderMode_MESHES, true, 250.f, 60.f},
        {"a switch that is no flag",
         "<Miniquads><RenderMode><AutoRenderMode><Enable>perhaps</Enable></AutoRenderMode></RenderMode></Miniquads>",
         "Miniquads/", true, 1, doERenderMode_MESHES, true, 250.f, 250.f},
        {"a negative distance and an infinite height",
         "<Miniquads><RenderMode><AutoRenderMode><MeshMaxHeight>1e39</MeshMaxHeight><MeshMaxDistance>-4"
         "</MeshMaxDistance></AutoRenderMode></RenderMode></Miniquads>",
         "Miniquads/", true, 2, doERenderMode_MESHES, true, 250.f, 250.f},
        {"a distance that is no number",
         "<Miniquads><RenderMode><AutoRenderMode><MeshMaxDistance>far</MeshMaxDistance></AutoRenderMode>"
         "</RenderMode></Miniquads>",
         "Miniquads/", true, 1, doERenderMode_MESHES, true, 250.f, 250.f},
        {"broken XML", "<Miniquads><RenderMode><Mode>QUADS</Mo", "Miniquads/", false, 1, doERenderMode_MESHES, true,
         250.f, 250.f},
    };
    const std::string path = (std::filesystem::path(tfTestTempRoot()) / "RenderModeSettings.cfg").string();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        std::string file = k_szShippedFile;
        if (row.m_szBody)
        {
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before the load below opens it. Truncating drops the body of the row before.
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RenderSettings>" << row.m_szBody
                << "</RenderSettings>\n";
            file = path;
        }
        // Log and settings are new for each row, so the error count starts at zero and no value
        // carries over from the previous file.
        tfRecordingLog log;
        doAutoRenderModeSettings settings;
        EXPECT_EQ(row.m_bRead, settings.LoadFromFile(file.c_str(), oxString(row.m_szPrefix)));
        if (row.m_bRead)
            EXPECT_EQ(row.m_uErrors, log.Count(oxLogType_ERROR));
        else
            EXPECT_LE(row.m_uErrors, log.Count(oxLogType_ERROR));
        EXPECT_EQ(row.m_eMode, settings.GetMode());
        EXPECT_EQ(row.m_bEnable, settings.IsEnabled());
        EXPECT_EQ(row.m_fHeight, settings.GetMeshMaxHeight());
        EXPECT_EQ(row.m_fDistance, settings.GetMeshMaxDistance());
        // A refused value is bad data, reported as an error, and must not raise an assert.
        EXPECT_EQ(0u, log.CountAsserts());
        // The rows that get here all have a body, so the file the message has to name is the
        // temporary one. Only the first error is looked at, also in the row with two.
        if (row.m_uErrors && row.m_bRead)
        {
            const tfRecordingLog::Record* error =
                log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
            ASSERT_NE(nullptr, error);
            EXPECT_NE(std::string::npos, error->m_sText.find(path)) << error->m_sText;
            EXPECT_NE(std::string::npos, error->m_sText.find("Miniquads/RenderMode/")) << error->m_sText;
        }
    }
}

TEST_F(RenderModeSettings, TheRenderPassManagerHandsTheModeAndTheMeshDistanceOnEveryFrame)
{
    // The manager is a single shared instance: the test remembers whether it made it, and destroys
    // it at the end only in that case.
    const bool made = ggMiniquadsManager::s_GetInstance() == nullptr;
    if (made)
        ggMiniquadsManager::s_Create();
    ggMiniquadsManager* miniquads = ggMiniquadsManager::s_GetInstance();
    ASSERT_NE(nullptr, miniquads);
    dbRenderPassManager passes;
    ASSERT_TRUE(passes.Init());
    doAutoRenderModeSettings* objects = passes.GetObjectsMiniquads();
    doAutoRenderModeSettings* characters = passes.GetCharactersMiniquads();
    // Two distinct objects are needed, or the values set for the characters would overwrite those
    // of the buildings in every frame below.
    ASSERT_TRUE(objects && characters && objects != characters);
    const struct
    {
        const char* m_szWhat;
        doERenderMode m_eObjects, m_eCharacters;
        // The rows run on the same managers, one after another. The last one takes the characters
        // from QUADS back to MESHES, so the force flag has to be cleared again and not just set.
        f32 m_fObjects, m_fCharacters;
    } frames[] = {
        {"defaults", doERenderMode_MESHES, doERenderMode_MESHES, 250.f, 250.f},
        {"the characters nearer", doERenderMode_MESHES, doERenderMode_MESHES, 250.f, 90.f},
        {"the characters as quads", doERenderMode_MESHES, doERenderMode_QUADS, 250.f, 40.f},
        {"the buildings as quads, farther", doERenderMode_QUADS, doERenderMode_MESHES, 600.f, 40.f},
    };
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame.m_szWhat);
        objects->SetMode(frame.m_eObjects);
        objects->SetMeshMaxDistance(frame.m_fObjects);
        characters->SetMode(frame.m_eCharacters);
        characters->SetMeshMaxDistance(frame.m_fCharacters);
        // The setters only change the settings objects; the entries are read after this update,
        // which carries the values over.
        passes.Update(cglTimeDesc());
        const ggMiniquadsManager::Entry& o = miniquads->Get(ggMiniquadsManager::E_ENTRY_OBJECTS);
        const ggMiniquadsManager::Entry& c = miniquads->Get(ggMiniquadsManager::E_ENTRY_CHARACTERS);
        EXPECT_EQ(frame.m_eObjects == doERenderMode_QUADS, o.m_bForce);
        EXPECT_EQ(frame.m_fObjects, o.m_fDistance);
        EXPECT_EQ(frame.m_eCharacters == doERenderMode_QUADS, c.m_bForce);
        EXPECT_EQ(frame.m_fCharacters, c.m_fDistance);
        // The squared distance must follow each change of the distance: 250 gives 62500, 90 gives
        // 8100 and 40 gives 1600, all exact in f32.
        EXPECT_EQ(frame.m_fCharacters * frame.m_fCharacters, c.m_fSquaredDistance);
    }
    EXPECT_TRUE(passes.Exit());
    // The getter gives null after Exit, so the settings pointers taken above are not used past
    // this point.
    EXPECT_EQ(nullptr, passes.GetCharactersMiniquads());
    if (made)
        ggMiniquadsManager::s_Destroy();
}
