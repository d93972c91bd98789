// The one model loader: which file each display mode loads when the model, its placeholder and
// the tier placeholders are there or not, what it reports, and names it refuses; and the walk
// from a node back to its owner record.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "dsNodeUserData.h"
#include "dsSceneUtils.h"
#include "oxFileSystem.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"

namespace
{
// A model whose top-level nodes are graphics named as given.
void WriteModel(sgGraphEngine& engine, const std::filesystem::path& file, const std::vector<std::string>& nodes)
{
    // Several models share one folder; create_directories accepts a folder that already exists, so
    // the order of the calls in SetUp does not matter.
    std::filesystem::create_directories(file.parent_path());
    // The named nodes hang under this holder, which is saved as the graph. With an empty list the
    // holder is saved bare, and that is how models/empty.sgbin becomes a readable file that gives
    // no node.
    sgNodePtr holder = sgNode::s_Create();
    for (const std::string& name : nodes)
    {
        sgGraphicPtr node = sgGraphic::s_Create();
        node->SetName(name.c_str());
        holder->AddChild(sgNodePtr(node));
    }
    // A fatal assertion returns from this helper alone, so SetUp goes on to the next model.
    // googletest then skips the test's body, because SetUp has recorded a fatal failure.
    ASSERT_TRUE(engine.SaveGraph(oxString(file.string().c_str()), holder)) << file;
}

// Lists the direct children only, in child order, and copies the names so that two lists can be
// compared whole. A wrong order therefore fails a test just as a wrong name does.
std::vector<std::string> ChildNames(const sgNode& node)
{
    std::vector<std::string> names;
    for (u32 i = 0; i < node.GetNbChild(); ++i)
        names.push_back(node.GetChild(i)->GetName().c_str());
    return names;
}

// Writes a small tree of model files into a folder of its own and runs displays with that folder
// as the working folder, so the relative names in the tests resolve against it. A test calls
// StartIn before it loads anything.
class GraphicObjectLoad : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        // Taken before the first change of folder, since Leave returns to this path.
        m_Home = std::filesystem::current_path();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files. The removal that follows clears what an earlier process with the same id
        // may have left.
        m_Dir =
            std::filesystem::temp_directory_path() / ("tf_graphic_load_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        WriteModel(*engine, m_Dir / "models/house.sgbin", {"house"});
        // The node inside is named differently from the one in house.sgbin, so the child's name
        // alone tells a test which of the two files was loaded.
        WriteModel(*engine, m_Dir / "models/house_ph.sgbin", {"house placeholder"});
        WriteModel(*engine, m_Dir / "models/multi.sgbin", {"a", "b", "c"});
        WriteModel(*engine, m_Dir / "models/empty.sgbin", {});
        // Tiers 1 and 2 are there, tier 3 is not.
        WriteModel(*engine, m_Dir / "Data/Gfx/Placeholder/b_aahop_t1.sgbin", {"tier 1"});
        WriteModel(*engine, m_Dir / "Data/Gfx/Placeholder/b_aahop_t2.sgbin", {"tier 2"});
        std::filesystem::create_directories(m_Dir / "models");
        // This file exists but holds plain text. It lets a test tell a load that fails from a file
        // that is not there, which the loader reports in other words.
        FILE* broken = std::fopen((m_Dir / "models/broken.sgbin").string().c_str(), "wb");
        ASSERT_TRUE(broken);
        std::fputs("not a model", broken);
        std::fclose(broken);
    }
    void TearDown() override
    {
        // The working folder has to be left before it is removed further down, or the process
        // would stay in a deleted folder and the next test would read its home path from there.
        Leave();
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        dbDisplayTest::TearDown();
    }
    // A display in that mode, then the models' folder as the working folder.
    void StartIn(const char* mode)
    {
        // A test may call this once per table row. Going home and dropping the previous display
        // and file system first gives each row the same starting point as the first one had.
        Leave();
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        Settings(std::string("<Render><DisplayMode Type=\"oxString\">") + mode + "</DisplayMode></Render>");
        StartDisplay();
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        // Set only after the change of folder has worked: the assertion above returns on failure,
        // and Leave then has nothing to undo.
        m_bAway = true;
        // Messages from starting the display are dropped here, so the Errors counted afterwards
        // come from what the test itself does.
        m_Log.Clear();
    }
    void Leave()
    {
        if (m_bAway)
        {
            // A non-fatal check, so that the flag is still cleared and the rest of the tear-down
            // runs when the change of folder fails. A second call finds the flag clear and does
            // nothing.
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        }
        m_bAway = false;
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
};
} // namespace

// Each row starts a display in its own mode, loads one model and placeholder pair under a parent
// that already has a child, then compares the return value, the children and the Errors.
TEST_F(GraphicObjectLoad, EachModeLoadsTheModelThePlaceholderOrATierFileAndReportsAsItShould)
{
    struct Row
    {
        const char* name;
        const char* mode;
        const char* resource;
        const char* placeholder;
        bool loaded;
        std::vector<std::string> nodes;  // the parent's new children
        std::vector<std::string> errors; // the Errors expected, each once
    };
    const std::vector<std::string> none;
    // The tier rows depend on which tier files SetUp wrote. For models/gone_t3_t1.sgbin both
    // markers are in the name and there is no tier 3 file, so following t3 would load nothing; the
    // child "tier 1" shows that t1 was chosen although it stands later in the name. Writing a tier
    // 3 file would also break the "missing tier file" row.
    const Row rows[] = {
        {"normal, model there", "NORMAL", "models/house.sgbin", "models/house_ph.sgbin", true, {"house"}, none},
        {"normal, model missing, placeholder there: shown with an Error naming the model",
         "NORMAL",
         "models/gone.sgbin",
         "models/house_ph.sgbin",
         true,
         {"house placeholder"},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone.sgbin> using placeholder "
          "<models/house_ph.sgbin>"}},
        {"placeholder mode prefers the placeholder",
         "PLACEHOLDER",
         "models/house.sgbin",
         "models/house_ph.sgbin",
         true,
         {"house placeholder"},
         none},
        {"placeholder mode, placeholder missing, model there",
         "PLACEHOLDER",
         "models/house.sgbin",
         "models/gone_ph.sgbin",
         true,
         {"house"},
         none},
        {"null view as placeholder mode",
         "NULLVIEW",
         "models/house.sgbin",
         "models/house_ph.sgbin",
         true,
         {"house placeholder"},
         none},
        {"null view, placeholder missing", "NULLVIEW", "models/house.sgbin", "", true, {"house"}, none},
        {"t2 marker",
         "NORMAL",
         "models/gone_t2.sgbin",
         "models/gone_ph.sgbin",
         true,
         {"tier 2"},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone_t2.sgbin> using placeholder "
          "<Data/Gfx/Placeholder/b_aahop_t2.sgbin>"}},
        {"t3 and t1: t1 decides",
         "NORMAL",
         "models/gone_t3_t1.sgbin",
         "",
         true,
         {"tier 1"},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone_t3_t1.sgbin> using placeholder "
          "<Data/Gfx/Placeholder/b_aahop_t1.sgbin>"}},
        {"markers are case-sensitive",
         "NORMAL",
         "models/gone_T1.sgbin",
         "",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone_T1.sgbin> and no placeholder found !"}},
        {"missing tier file",
         "NORMAL",
         "models/gone_t3.sgbin",
         "",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone_t3.sgbin> and no placeholder found !"}},
        {"no marker",
         "PLACEHOLDER",
         "models/gone.sgbin",
         "models/gone_ph.sgbin",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <models/gone.sgbin> and no placeholder found !"}},
        {"empty names",
         "NORMAL",
         "",
         "",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: missing file <> and no placeholder found !"}},
        {"several top-level nodes keep their order", "NORMAL", "models/multi.sgbin", "", true, {"a", "b", "c"}, none},
        {"a model without nodes is a failure",
         "NORMAL",
         "models/empty.sgbin",
         "",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: <models/empty.sgbin> gave no node"}},
        {"a name leaving the data root is refused",
         "NORMAL",
         "../house.sgbin",
         "",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: refused file name <../house.sgbin>",
          "dsSceneUtils::s_LoadGraphicObject: missing file <../house.sgbin> and no placeholder found !"}},
        {"an absolute placeholder is refused, the model still loads",
         "PLACEHOLDER",
         "models/house.sgbin",
         "/etc/house_ph.sgbin",
         true,
         {"house"},
         {"dsSceneUtils::s_LoadGraphicObject: refused file name </etc/house_ph.sgbin>"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartIn(row.mode);
        sgNodePtr parent = sgNode::s_Create();
        // A child that was there before the load. It shows that loading adds behind existing
        // children and that a failed load removes nothing.
        sgNodePtr kept = sgNode::s_Create();
        kept->SetName("kept");
        parent->AddChild(kept);
        EXPECT_EQ(row.loaded,
                  dsSceneUtils::s_LoadGraphicObject(parent, oxString(row.resource), oxString(row.placeholder), false));
        // For models/multi.sgbin this becomes kept, a, b, c; for a row that fails to load it stays
        // at kept alone.
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), row.nodes.begin(), row.nodes.end());
        EXPECT_EQ(expected, ChildNames(*parent));
        // The total and the single counts work together: the row for ../house.sgbin expects two
        // Errors, each found once, so a third message or a repeated one fails the row.
        EXPECT_EQ(row.errors.size(), m_Log.Count(oxLogType_ERROR));
        for (const std::string& error : row.errors)
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, error)) << error;
    }
}

TEST_F(GraphicObjectLoad, AFileThatIsNotAModelFailsWithAnErrorNamingIt)
{
    StartIn("NORMAL");
    sgNodePtr parent = sgNode::s_Create();
    EXPECT_FALSE(dsSceneUtils::s_LoadGraphicObject(parent, oxString("models/broken.sgbin"), oxString(), true));
    // A failed load must not leave a half-built node under the parent.
    EXPECT_EQ(0u, parent->GetNbChild());
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "dsSceneUtils::s_LoadGraphicObject: <models/broken.sgbin> gave no node"));
}

// A model that exists but gives no node is shown as its placeholder, with one Error of the loader
// naming the model and the placeholder; a placeholder that gives no node either is the failure.
TEST_F(GraphicObjectLoad, ADamagedModelIsShownAsItsPlaceholderWithOneErrorNamingIt)
{
    struct Row
    {
        const char* resource;
        const char* placeholder;
        bool loaded;
        std::vector<std::string> nodes;
        std::vector<std::string> errors; // each once
    };
    const Row rows[] = {
        {"models/broken.sgbin",
         "models/house_ph.sgbin",
         true,
         {"house placeholder"},
         {"dsSceneUtils::s_LoadGraphicObject: <models/broken.sgbin> gave no node, using placeholder "
          "<models/house_ph.sgbin>"}},
        {"models/empty.sgbin",
         "models/house_ph.sgbin",
         true,
         {"house placeholder"},
         {"dsSceneUtils::s_LoadGraphicObject: <models/empty.sgbin> gave no node, using placeholder "
          "<models/house_ph.sgbin>"}},
        {"models/empty.sgbin",
         "models/broken.sgbin",
         false,
         {},
         {"dsSceneUtils::s_LoadGraphicObject: <models/empty.sgbin> gave no node, using placeholder "
          "<models/broken.sgbin>",
          "dsSceneUtils::s_LoadGraphicObject: <models/broken.sgbin> gave no node"}},
    };
    for (const Row& row : rows)
    {
        // Both names go into the trace because models/empty.sgbin is the resource of two rows and
        // would not tell them apart.
        SCOPED_TRACE(std::string(row.resource) + " with " + row.placeholder);
        StartIn("NORMAL");
        sgNodePtr parent = sgNode::s_Create();
        EXPECT_EQ(row.loaded,
                  dsSceneUtils::s_LoadGraphicObject(parent, oxString(row.resource), oxString(row.placeholder), true));
        // The parent starts empty here, so its children are exactly what the load added, and
        // nothing of the damaged model may be among them.
        EXPECT_EQ(row.nodes, ChildNames(*parent));
        // Unlike the table of modes, this test does not compare the total number of Errors. It
        // checks the loader's own messages, so another Error logged while a damaged file is read
        // does not fail it.
        for (const std::string& error : row.errors)
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, error)) << error;
        // The predicate looks at the text and not at the type, so the phrase is caught at whatever
        // level it was logged.
        EXPECT_EQ(0u, m_Log.CountIf([](const auto& entry) {
            return entry.m_sText.find("missing file") != std::string::npos;
        })) << "the files are there";
    }
}

TEST(OwnerRecord, FoundOnTheNodeOrItsNearestAncestorAndNoneInATreeWithoutRecords)
{
    // The nodes keep bare pointers to these records. Declared first, the records are destroyed
    // last and outlive the nodes that point at them.
    dsNodeUserData grandparentRecord, childRecord;
    sgNodePtr grandparent = sgNode::s_Create(), parent = sgNode::s_Create(), child = sgNode::s_Create();
    grandparent->AddChild(parent);
    parent->AddChild(child);
    EXPECT_EQ(nullptr, dsSceneUtils::s_FindOwnerRecord(child));
    EXPECT_EQ(nullptr, dsSceneUtils::s_FindOwnerRecord(sgNodePtr()));
    grandparent->SetUserData(&grandparentRecord);
    // The parent in between has no record, so the search has to climb two levels.
    EXPECT_EQ(&grandparentRecord, dsSceneUtils::s_FindOwnerRecord(child));
    child->SetUserData(&childRecord);
    EXPECT_EQ(&childRecord, dsSceneUtils::s_FindOwnerRecord(child));
    // The search goes upwards only: the child's record below does not count for the parent, which
    // still finds the one above it.
    EXPECT_EQ(&grandparentRecord, dsSceneUtils::s_FindOwnerRecord(parent));
}
