// The project tool over the placement manager whose other tools record their
// calls: elements added by prototype (a delegate in place of a delegating one,
// refused kinds), the element's tool answering for the project, its commit
// into the project and its cancel, the command texts, and the default
// prototype options built by the XML writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../ViewPlacementZoning/tests/vplzProjectWorld.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxXML.h"
#include "vplzProjectElement.h"

namespace
{
// An empty derived fixture gives these tests a suite name of their own, while the world, the
// manager, the project tool, the Lua state and the call log all come from the shared base.
struct ProjectPlacement : vplzProjectPlacementFixture
{};

TEST_F(ProjectPlacement, ADelegatingPrototypeAddsItsDelegateNamingTheAddedOne)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    EXPECT_EQ(1.0, Number("ProjectTest.nOpen"));
    // Two prototypes are in play from here: the one named in the call delegates to
    // proj_road.class, and the third argument is option XML that has to survive into the manager's
    // options.
    ASSERT_TRUE(tool->AddElement(&manager->GetState(), "proj_delegating.class", "<Extra/>"));
    vplzProjectElement* element = project->GetOpenElement();
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(vplzProjectElement::E_KIND_ROAD, element->GetKind());
    // The element is built from the delegate, so its prototype is compared by pointer with the
    // road's own.
    EXPECT_EQ(world.m_oEntities.GetPrototype("proj_road.class"), element->GetState().m_pPrototype);
    ASSERT_NE(nullptr, manager->GetOptions());
    oxString named;
    ASSERT_TRUE(manager->GetOptions()->GetChildText("DefaultPrototype", named));
    // The option keeps the file that was asked for, proj_delegating.class, not the road that
    // stands in for it. Without it the delegating prototype could not be told from the result.
    EXPECT_STREQ(world.m_oEntities.GetPrototype("proj_delegating.class")->GetFilename().c_str(), named.c_str());
    EXPECT_NE(nullptr, manager->GetOptions()->FindPathNoCase("Extra"));
    EXPECT_EQ(1.0, Number("ProjectTest.nElementOpen"));
}

TEST_F(ProjectPlacement, KindsAProjectCannotHoldAreRefusedWithTheirError)
{
    struct Case
    {
        const char* file;
        const char* error;
    };
    // The first two files are refused for want of a placing object, the third because its class is
    // not found, so each failure keeps its own message.
    const Case cases[] = {
        {"proj_plaza.class", "vplPlacementProject : no placing object found."},
        {"proj_terraform.class", "vplPlacementProject : no placing object found."},
        {"missing.class", "vplPlacementProject : added class not found."},
    };
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Emptied for each case, because two rows share one error text and the count below must be
        // exactly one.
        world.m_oLog.Clear();
        EXPECT_FALSE(tool->AddElement(&manager->GetState(), c.file, ""));
        EXPECT_EQ(1u, world.m_oLog.Count(oxLogType_ERROR, c.error));
        // All rows use the same open project, so an element left behind by one refusal would also
        // fail the rows after it.
        EXPECT_TRUE(project->GetElements().empty());
    }
    // No refused kind got as far as the script's element-open call.
    EXPECT_EQ(0.0, Number("ProjectTest.nElementOpen"));
}

TEST_F(ProjectPlacement, AnUpdateWithAnOpenElementTakesItsAnswersAndNeverRepeats)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    // Without an element the project is valid but never complete.
    manager->GetState().m_bRepeat = true;
    manager->UpdatePlacement(nullptr);
    EXPECT_TRUE(manager->GetState().m_bValid);
    EXPECT_FALSE(manager->GetState().m_bComplete);
    EXPECT_TRUE(manager->GetState().m_bRepeat);

    ASSERT_TRUE(tool->AddElement(&manager->GetState(), "proj_house.class", ""));
    // The script's answer is set to invalid before the update, so the false m_bValid below can
    // only follow the element, as the project alone was valid a moment ago.
    ASSERT_TRUE(lua.Run("ProjectTest.bAnswerValid = false ProjectTest.vAnswerFeedbacks = {}"));
    manager->UpdatePlacement(nullptr);
    // The repeat flag was set by hand above and outlived an update without an element; with one
    // open, the update clears it.
    EXPECT_FALSE(manager->GetState().m_bRepeat);
    EXPECT_FALSE(manager->GetState().m_bValid);
    EXPECT_EQ(1.0, Number("ProjectTest.nCurrent"));
    EXPECT_EQ(0.0, Number("ProjectTest.nPlaced"));
    ASSERT_TRUE(lua.Run("ProjectTest.bAnswerValid = true"));
    manager->UpdatePlacement(nullptr);
    EXPECT_TRUE(manager->GetState().m_bValid);
    EXPECT_EQ(project->GetOpenElement()->GetState().m_bComplete, manager->GetState().m_bComplete);
    // The element's completion is the project's.
    project->GetOpenElement()->GetState().m_bComplete = true;
    // The two flags are set to opposite values, so IsComplete must both return the element's
    // answer and write it back into the manager's state.
    manager->GetState().m_bComplete = false;
    EXPECT_TRUE(tool->IsComplete(&manager->GetState()));
    EXPECT_TRUE(manager->GetState().m_bComplete);
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "BUILDING.UpdateFromRay"));
}

TEST_F(ProjectPlacement, TheCommandTextCloseChangesNothing)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    ASSERT_TRUE(tool->AddElement(&manager->GetState(), "proj_house.class", ""));
    vplzProjectElement* open = project->GetOpenElement();
    // Adding the house may already have recorded tool calls; clearing here makes the empty log
    // below speak for "close" alone.
    log.clear();
    tool->HandleCommandText(&manager->GetState(), "close", "");
    // Flushed before the counters are read, so that a script call still waiting would show up in
    // the zero checks.
    lua.Flush();
    EXPECT_EQ(open, project->GetOpenElement());
    EXPECT_EQ(1u, project->GetElements().size());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(0.0, Number("ProjectTest.nElementClose"));
    EXPECT_EQ(0.0, Number("ProjectTest.nCloseTexts"));
    // "cancel" drops the elements; another text adds one.
    tool->HandleCommandText(&manager->GetState(), "cancel", "");
    EXPECT_TRUE(project->GetElements().empty());
    tool->HandleCommandText(&manager->GetState(), "proj_road.class", "");
    ASSERT_NE(nullptr, project->GetOpenElement());
    EXPECT_EQ(vplzProjectElement::E_KIND_ROAD, project->GetOpenElement()->GetKind());
}

// A commit with an open element keeps it in the project (its close flag false)
// and keeps the project open; a right click its tool refuses drops it (flag true).
TEST_F(ProjectPlacement, AnElementIsCommittedIntoTheProjectOrCancelled)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    ASSERT_TRUE(tool->AddElement(&manager->GetState(), "proj_house.class", ""));
    // False here means that the project stays open, not that the element was lost: it leaves the
    // open slot but still counts among the elements.
    EXPECT_FALSE(tool->Commit(&manager->GetState()));
    EXPECT_EQ(nullptr, project->GetOpenElement());
    EXPECT_EQ(1u, project->GetElements().size());
    ASSERT_TRUE(tool->AddElement(&manager->GetState(), "proj_road.class", ""));
    // True although the road is dropped: the click was used up by the project. The count stays at
    // 1 because the house committed earlier remains.
    EXPECT_TRUE(tool->RemoveLastPoint(&manager->GetState()));
    EXPECT_EQ(nullptr, project->GetOpenElement());
    EXPECT_EQ(1u, project->GetElements().size());
    EXPECT_EQ(2.0, Number("ProjectTest.nElementClose"));
    // Lua tables count from 1, so entry 1 is the committed house (false, read as 0) and entry 2
    // the cancelled road (true, read as 1).
    EXPECT_EQ(0.0, Number("ProjectTest.vCloseFlags[1]"));
    EXPECT_EQ(1.0, Number("ProjectTest.vCloseFlags[2]"));
    // Without an open element the commit places every element.
    EXPECT_TRUE(tool->Commit(&manager->GetState()));
    EXPECT_TRUE(project->GetElements().empty());
}

TEST_F(ProjectPlacement, TheDefaultPrototypeOptionEscapesTheFileName)
{
    // The name holds all five characters that XML reserves, and the first argument stands for
    // options that are already present.
    const oxString text = vplPlacementProject::s_DefaultPrototypeOptions("<Before/>", "a&b<c>\"d'.class");
    const std::string written = text.c_str();
    // Position 0 shows that the existing options are kept unchanged, ahead of the added one.
    EXPECT_EQ(0u, written.find("<Before/>"));
    EXPECT_EQ(std::string::npos, written.find("a&b"));
    EXPECT_EQ(std::string::npos, written.find("<c>"));
    oxXML document;
    // Parsing the text back proves the escaping reversible: the name read must equal the one
    // passed in, character for character.
    ASSERT_TRUE(document.Parse(text.c_str()));
    oxString named;
    ASSERT_TRUE(document.GetChildText("DefaultPrototype", named));
    EXPECT_STREQ("a&b<c>\"d'.class", named.c_str());
    EXPECT_NE(nullptr, document.FindPathNoCase("Before"));
}
} // namespace
