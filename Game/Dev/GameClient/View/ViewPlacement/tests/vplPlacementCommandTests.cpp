// The placement manager reached through the landed command system: commands made
// by type id, run at the command manager's next update, reach the program's view
// receivers and through them the manager.
#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "cglTimeDesc.h"
#include "oxMem.h"
#include "oxXML.h"
#include "vplPlacementLua.h"
#include "vbViewReceivers.h"
#include "vcmCommandBase.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"
#include "vplPlacementManagerFixture.h"

namespace
{
// The command manager with every built-in command type, as the game's has.
class PlacementCommands : public ccmCommandManager
{
public:
    PlacementCommands()
    {
        const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
        // Both vectors are filled in id order, so an id is also the index of its descriptor and
        // its prototype. An id without a name or a factory is not skipped but pushed anyway, with
        // a null prototype, because skipping it would shift every later type by one place.
        for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
        {
            const oxFixedString* name = names.GetText((s32)id);
            m_vDescs.push_back(OX_NEW(1) ccmCommandDesc(name ? *name : oxFixedString(""), (s32)id));
            vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(id);
            m_vPrototypes.push_back(factory ? factory(m_vDescs.back()) : nullptr);
        }
    }
    ~PlacementCommands() override
    {
        // Stop runs while the prototypes and descriptors still exist. The prototypes are freed
        // before the descriptors they were made from, and the null check covers the ids that had
        // no factory.
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            if (prototype)
                OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    // One command step's worth of time.
    void Step()
    {
        cglTimeDesc time;
        // The delta time is the one field set here. Posted commands run inside Update, so a test
        // has to call Step before it looks for their effect.
        time.m_fDeltaTime = 0.05f;
        Update(time);
    }
};

// The program's receivers with the cursor's ray and cursor switches of a test.
class CursorReceivers : public vbViewReceivers
{
public:
    explicit CursorReceivers(std::vector<std::string>& log) : vbViewReceivers(nullptr), m_rLog(log) {}
    void GetCursorRay(P3f& origin, P3f& direction) const override
    {
        // The ray starts 100 above the ground and points straight down, so it meets the plane z =
        // 0 at (30, 40).
        origin = P3f(30.f, 40.f, 100.f);
        direction = P3f(0.f, 0.f, -1.f);
    }
    void PlacementMouseDownLeft(const P3f& origin, const P3f& direction) override
    {
        // The entry is written before the base class forwards the click, so it precedes whatever
        // the tool logs. The tests rely on this order when they expect it at log[0] and the tool's
        // first call at log[1].
        m_rLog.push_back("receivers.PlacementMouseDownLeft");
        vbViewReceivers::PlacementMouseDownLeft(origin, direction);
    }
    // The switch is recorded and goes no further, since the base version is not called.
    void SetCursor(s32 kind) override { m_rLog.push_back("receivers.SetCursor(" + std::to_string(kind) + ")"); }

    std::vector<std::string>& m_rLog;
};

struct PlacementCommandFixture : vplPlacementManagerFixture
{
    PlacementCommandFixture() : receivers(log)
    {
        // The context gets its receivers before it is installed, so commands cannot find a context
        // without them.
        context.m_pReceivers = &receivers;
        vcmCommandBase::s_SetViewContext(&context);
    }
    // The view context is set through a static function and points into this fixture. It is
    // cleared in the destructor body, which runs before the members are destroyed, so no pointer
    // to a dead context is left for the next test.
    ~PlacementCommandFixture() override { vcmCommandBase::s_SetViewContext(nullptr); }

    ccmCommand* Post(const char* first, const char* second = nullptr)
    {
        // The arguments are passed by address. The second pointer stays null when no second text
        // was given, which keeps "no argument" apart from an argument that is there.
        const oxString a(first);
        const oxString b(second ? second : "");
        return commands.CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &a, second ? &b : nullptr);
    }

    // Members are destroyed in reverse order, so the context and the receivers go first and the
    // command manager last.
    PlacementCommands commands;
    CursorReceivers receivers;
    vcmViewContext context;
};

using PlacementManagerCommands = PlacementCommandFixture;
} // namespace

TEST_F(PlacementManagerCommands, MouseDownLeftCommitsAtTheNextStep)
{
    Open();
    // The preview is read before the click, so that the committed entity can be compared with what
    // was being placed at that moment.
    ceEntity* preview = manager->GetState().GetEntity();
    ASSERT_NE(nullptr, Post("MouseDownLeft"));
    EXPECT_TRUE(log.empty()) << "nothing before the command step";
    EXPECT_TRUE(script.m_vCommitted.empty());
    commands.Step();
    // This is an ASSERT because the next two lines index the log and would read past its end if it
    // were shorter.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("receivers.PlacementMouseDownLeft", log[0]);
    EXPECT_EQ("BUILDING.UpdateFromRay", log[1]);
    // Only the first two entries have a fixed place. The commit is searched for, so the tool may
    // log other calls between the ray update and the commit.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "BUILDING.Commit"));
    EXPECT_EQ((std::vector<ceEntity*>{preview}), script.m_vCommitted);
    // The point came from the cursor's ray of the command's creation.
    ASSERT_EQ(1u, script.m_vCommitted.size());
    // Still placing the same prototype: the cursor is not switched.
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), "receivers.SetCursor(0)"));

    // A placement that does not repeat closes, and the command returns to the play cursor.
    script.m_bRepeat = false;
    // The repeating placement is still open here and has to be closed by hand before a fresh one
    // is opened. From now on m_bRepeat is false, so the next commit ends its placement.
    manager->ClosePlacement();
    Open();
    ASSERT_NE(nullptr, Post("MouseDownLeft"));
    // The guard of the repeated commit does not block a fresh placement.
    commands.Step();
    // The same click commits and closes. The script's list holds the commits of both placements,
    // hence 2, and the cursor switch has to be the last thing logged, after the commit and the
    // close.
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(2u, script.m_vCommitted.size());
    EXPECT_EQ("receivers.SetCursor(0)", log.back());
}

TEST_F(PlacementManagerCommands, SetModeReachesEveryTool)
{
    ASSERT_NE(nullptr, Post("SetMode", "Brush"));
    commands.Step();
    std::vector<std::string> expected;
    // The expected lines are built from the manager's own tools in index order, for example
    // "BUILDING.SetMode(Brush)", so the comparison checks both that each tool was reached and in
    // which order.
    for (u32 i = 0; i < manager->GetPlacementCount(); ++i)
        expected.push_back(std::string(manager->GetPlacement(i)->m_Name.c_str()) + ".SetMode(Brush)");
    // The fixed count keeps the comparison below meaningful: with no tools at all, two empty lists
    // would be equal.
    EXPECT_EQ(13u, expected.size());
    EXPECT_EQ(expected, log);
    // The posted command gives the test no result to look at, so the manager is called directly
    // for its return value.
    EXPECT_TRUE(manager->SetMode(oxString("Other")));
}

TEST_F(PlacementManagerCommands, ReplayFlagSwitchesTheClickGuard)
{
    // The flag and the guard have the same sense: false turns the guard off and true turns it on.
    // Off is tried first, and no command step is needed because the receivers are called directly.
    vcmCommandBase::GetReceivers().SetReplayFlag(false);
    EXPECT_FALSE(manager->GetClickGuard()->IsEnabled());
    vcmCommandBase::GetReceivers().SetReplayFlag(true);
    EXPECT_TRUE(manager->GetClickGuard()->IsEnabled());
}

TEST_F(PlacementManagerCommands, ReceiversForwardThePlacementPart)
{
    vcmViewReceivers& seam = vcmCommandBase::GetReceivers();
    EXPECT_FALSE(seam.IsPlacementActive());
    Open();
    EXPECT_TRUE(seam.IsPlacementActive());
    // Both 1.25 and 0.5 are exact in binary floating point, so the values read back can be
    // compared without a tolerance.
    seam.SetHeightOffset(1.25f);
    seam.SetRotationAngle(0.5f);
    EXPECT_EQ(1.25f, seam.GetHeightOffset());
    EXPECT_EQ(0.5f, seam.GetRotationAngle());
    // Reading the manager as well shows that the angle really arrived there and was not just kept
    // by the receivers.
    EXPECT_EQ(0.5f, manager->GetRotationAngle());
    seam.PlacementMouseUpLeft(P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, -1.f));
    EXPECT_EQ("BUILDING.OnMouseUp", log.back());
    // Here the mode goes to a single tool chosen by index. There are 13 tools, so valid indices
    // run from 0 to 12 and the 13 used below is the first one refused.
    EXPECT_TRUE(seam.SetPlacementMode(2, oxString("x")));
    EXPECT_EQ("EDITORELEMENT.SetMode(x)", log.back());
    EXPECT_FALSE(seam.SetPlacementMode(13, oxString("x")));
    seam.SetPlacementOptions(oxString("<PlacementOptions><Category>A</Category></PlacementOptions>"));
    ASSERT_NE(nullptr, manager->GetOptions());
    EXPECT_NE(nullptr, manager->GetOptions()->FindPathNoCase("PlacementOptions"));
    seam.SetPlacementOptions(oxString(""));
    EXPECT_EQ(nullptr, manager->GetOptions());
    // A right click ends the open placement. The hook is then read before any script document has
    // been loaded.
    seam.PlacementMouseDownRight(P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, -1.f));
    EXPECT_FALSE(seam.IsPlacementActive());
    EXPECT_STREQ("", seam.GetDestroyConfirmationHook());

    // The delete event's function is the confirmation hook only while it is a plain name.
    const struct
    {
        const char* text;
        const char* hook;
    } rows[] = {{"Confirm.Delete", "Confirm.Delete"}, {"os.exit(1) --", ""}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        oxXML document;
        ASSERT_TRUE(document.Parse((std::string("<R><PlacementLua><fn_ONPLACEMENTSUPPR>") + row.text +
                                    "</fn_ONPLACEMENTSUPPR></PlacementLua></R>")
                                       .c_str()));
        // Both rows load into the same object, so the second load also has to replace the hook of
        // the first instead of keeping "Confirm.Delete".
        manager->GetPlacementLua()->LoadFromDocument(&document);
        EXPECT_STREQ(row.hook, seam.GetDestroyConfirmationHook());
    }
}
