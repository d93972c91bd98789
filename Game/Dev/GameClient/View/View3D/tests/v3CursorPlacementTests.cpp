// The placement cursor over the placement manager with recording tools: what
// becomes of a class when the cursor becomes active, what its mouse moves hand
// the manager, and the CursorPlacement commands its buttons and Escape post.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "camEvent.h"
#include "cglTimeDesc.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "dbCursorManager.h"
#include "mgCamera.h"
#include "mpProperty.h"
#include "oxMem.h"
#include "oxXML.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"
#include "vbViewReceivers.h"
#include "vcmCommandBase.h"
#include "vcmCommandCursorPlacement.h"
#include "vcmCommandFactories.h"
#include "vcmCommandOpenPlacement.h"
#include "vcmECommandType.h"
#include "../../ViewPlacement/tests/vplPlacementManagerFixture.h"

namespace
{
// The command manager with every built-in command type; the queued commands are
// read back before any step runs them.
class v3CursorPlacementCommands : public ccmCommandManager
{
public:
    v3CursorPlacementCommands()
    {
        const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
        for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
        {
            const oxFixedString* name = names.GetText((s32)id);
            m_vDescs.push_back(OX_NEW(1) ccmCommandDesc(name ? *name : oxFixedString(""), (s32)id));
            vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(id);
            m_vPrototypes.push_back(factory ? factory(m_vDescs.back()) : nullptr);
        }
    }
    ~v3CursorPlacementCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            if (prototype)
                OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    const std::vector<ccmCommand*>& Pending() const { return m_vPending; }
};

struct PlacementCursorFixture : vplPlacementManagerFixture
{
    PlacementCursorFixture()
    {
        // The cursor's classes are design files below this root.
        world.m_oEntities.SetDataRoot(tfGoldenPath("View3D", "placement").c_str());
        cursor.SetPlacementManager(manager.get());
        // The commands read the height and angle through the program's receivers.
        context.m_pReceivers = &receivers;
        vcmCommandBase::s_SetViewContext(&context);
    }
    ~PlacementCursorFixture() override { vcmCommandBase::s_SetViewContext(nullptr); }

    void Activate(const char* placementClass)
    {
        cursor.SetPlacementClass(oxString(placementClass));
        cursor.Activate(true);
    }
    static camEvent Event(u32 kind, u32 modifiers = 0, s32 dx = 0, s32 dy = 0)
    {
        camEvent event;
        event.m_uCode = camEvent::s_MakeMouseCode(kind, modifiers);
        event.m_iDX = dx;
        event.m_iDY = dy;
        return event;
    }
    size_t CantOpen(const std::string& placementClass) const
    {
        return records.Count(oxLogType_ERROR_BUILD,
                             "[v3CursorPlacement] Can't open placement for <" + placementClass + ">");
    }
    const vcmCommandCursorPlacement* Posted(size_t index) const
    {
        return index < commands.Pending().size()
                   ? dynamic_cast<const vcmCommandCursorPlacement*>(commands.Pending()[index])
                   : nullptr;
    }

    vbViewReceivers receivers{nullptr};
    vcmViewContext context;
    tfRecordingLog records;
    v3CursorPlacementCommands commands;
    dbCursorManager display;
    v3CursorPlacement cursor;
};

using PlacementCursor = PlacementCursorFixture;
} // namespace

TEST_F(PlacementCursor, ActivationOpensOnlyDesignFilesAndReportsTheRest)
{
    const struct
    {
        const char* placementClass;
        bool opens;
        bool refused; // by its path, before any load
    } rows[] = {
        {"data/design/plain.class", true, false},
        {"Data/Design/Plain.class", true, false},
        {"data\\design\\plain.class", true, false},
        {"data/design/missing.class", false, false},
        {"", false, true},
        {"data/design/", false, true},
        {"/data/design/plain.class", false, true},
        {"data/design/../design/plain.class", false, true},
        {"data/design/../../../ViewPlacement/tests/data/plain.class", false, true},
        {"c:/data/design/plain.class", false, true},
        {"data/design/c:plain.class", false, true},
        {"plain.class", false, true},
        {"data/config/plain.class", false, true},
        {"other/data/design/plain.class", false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.placementClass);
        records.Clear();
        Activate(row.placementClass);
        EXPECT_EQ(row.opens, cursor.IsOpen());
        EXPECT_EQ(row.opens, manager->IsActive());
        EXPECT_EQ(row.opens ? 0u : 1u, CantOpen(row.placementClass));
        // A refused path is not looked up: the entity manager never reports it.
        if (row.refused)
        {
            EXPECT_EQ(0u, records.Count(oxLogType_ERROR)) << "no load was tried";
        }
        cursor.Activate(false);
        EXPECT_FALSE(cursor.IsOpen());
        EXPECT_FALSE(manager->IsActive());
    }
    EXPECT_EQ(1u, world.m_oEntities.GetPrototypeCount()) << "only the design file was loaded";
}

TEST_F(PlacementCursor, OptionsAreHandedOverBeforeTheOpeningAndEmptyOnesClearThem)
{
    cursor.SetPlacementOptions(oxString("<Options><Zone>1</Zone></Options>"));
    Activate("data/design/plain.class");
    ASSERT_TRUE(cursor.IsOpen());
    EXPECT_NE(nullptr, manager->GetOptions());
    cursor.Activate(false);
    cursor.SetPlacementOptions(oxString(""));
    Activate("data/design/plain.class");
    ASSERT_TRUE(cursor.IsOpen());
    EXPECT_EQ(nullptr, manager->GetOptions());
    // The setters keep a text given as the member itself.
    cursor.SetPlacementClass(cursor.GetPlacementClass());
    EXPECT_STREQ("data/design/plain.class", cursor.GetPlacementClass().c_str());
    mpProperty* property = cursor.GetProperty("PlacementClass");
    ASSERT_NE(nullptr, property);
    EXPECT_NE(nullptr, cursor.GetProperty("CursorId"));
}

TEST_F(PlacementCursor, AClassWithoutPrototypeKeepsAPlacementOpenedOnAnEntity)
{
    ceEntity* existing = world.m_oEntities.CreateEntity("data/design/plain.class", true);
    ASSERT_NE(nullptr, existing);
    ASSERT_TRUE(manager->OpenForEntity(existing, vplEPlacementType_BUILDING));
    Activate("data/design/missing.class");
    EXPECT_TRUE(cursor.IsOpen());
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(existing, manager->GetState().GetEntity());
    EXPECT_EQ(0u, CantOpen("data/design/missing.class"));
    // The cursor counts it as its own: leaving the cursor closes it.
    cursor.Activate(false);
    EXPECT_FALSE(manager->IsActive());
}

TEST_F(PlacementCursor, DeactivationClosesOnlyWhatTheCursorOpened)
{
    ASSERT_TRUE(manager->OpenForPrototype(Prototype("data/design/plain.class")));
    cursor.Activate(false);
    EXPECT_TRUE(manager->IsActive()) << "the cursor never opened anything";
    // A failed opening leaves the cursor closed, and its leaving closes nothing.
    manager->ClosePlacement();
    Activate("data/design/missing.class");
    EXPECT_FALSE(cursor.IsOpen());
    ASSERT_TRUE(manager->OpenForPrototype(Prototype("data/design/plain.class")));
    cursor.Activate(false);
    EXPECT_TRUE(manager->IsActive());
}

TEST_F(PlacementCursor, ButtonsAndEscapePostCursorPlacementCommandsOnlyWhileOpen)
{
    const struct
    {
        const char* name;
        void (*press)(v3CursorPlacement&, const camEvent&);
        s32 posted; // -1: nothing
    } rows[] = {
        {"left down", [](v3CursorPlacement& c, const camEvent& e) { c.OnMouseDownLeft(e); },
         vcmECommandEventType_MOUSEDOWNLEFT},
        {"left up", [](v3CursorPlacement& c, const camEvent& e) { c.OnMouseUpLeft(e); },
         vcmECommandEventType_MOUSEUPLEFT},
        {"right down", [](v3CursorPlacement& c, const camEvent& e) { c.OnMouseDownRight(e); },
         vcmECommandEventType_MOUSEDOWNRIGHT},
        {"escape", [](v3CursorPlacement& c, const camEvent& e) { c.OnCursorEsc(e); },
         vcmECommandEventType_MOUSEDOWNRIGHT},
        {"right up", [](v3CursorPlacement& c, const camEvent& e) { c.OnMouseUpRight(e); }, -1},
        {"suppr", [](v3CursorPlacement& c, const camEvent& e) { c.OnCursorSuppr(e); }, -1},
        {"arrow", [](v3CursorPlacement& c, const camEvent& e) { c.OnCursorArrow(e); }, -1},
    };
    const camEvent event = Event(camEEventKind_LBUTTONDOWN);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        cursor.Activate(false);
        const size_t before = commands.GetPendingCount();
        row.press(cursor, event);
        EXPECT_EQ(before, commands.GetPendingCount()) << "closed: nothing is posted";
        Activate("data/design/plain.class");
        ASSERT_TRUE(cursor.IsOpen());
        row.press(cursor, event);
        if (row.posted < 0)
        {
            EXPECT_EQ(before, commands.GetPendingCount());
            continue;
        }
        ASSERT_EQ(before + 1, commands.GetPendingCount());
        const vcmCommandCursorPlacement* command = Posted(before);
        ASSERT_NE(nullptr, command);
        EXPECT_EQ((u32)vcmECommandType_CURSORPLACEMENT, (u32)command->GetDesc()->GetTypeId());
        EXPECT_EQ(row.posted, command->GetCommandType().GetValue());
    }
}

TEST_F(PlacementCursor, EscapePostsExactlyTheRightClicksCommand)
{
    Activate("data/design/plain.class");
    ASSERT_TRUE(cursor.IsOpen());
    manager->SetHeightOffset(3.f);
    manager->SetRotationAngle(0.25f);
    cursor.OnMouseDownRight(Event(camEEventKind_RBUTTONDOWN));
    cursor.OnCursorEsc(camEvent());
    ASSERT_EQ(2u, commands.GetPendingCount());
    const vcmCommandCursorPlacement* right = Posted(0);
    const vcmCommandCursorPlacement* escape = Posted(1);
    ASSERT_NE(nullptr, right);
    ASSERT_NE(nullptr, escape);
    EXPECT_EQ(right->GetDesc(), escape->GetDesc());
    EXPECT_EQ(right->GetCommandType().GetValue(), escape->GetCommandType().GetValue());
    EXPECT_EQ(right->GetRayOrigin(), escape->GetRayOrigin());
    EXPECT_EQ(right->GetRayDirection(), escape->GetRayDirection());
    EXPECT_EQ(3.f, escape->GetHeightOffset());
    EXPECT_EQ(right->GetHeightOffset(), escape->GetHeightOffset());
    EXPECT_EQ(right->GetRotationAngle(), escape->GetRotationAngle());
    EXPECT_EQ(right->GetPlacementMode(), escape->GetPlacementMode());
}

TEST_F(PlacementCursor, ShiftRaisesAndTurnsThePreviewAndNeverChangesTheRay)
{
    Activate("data/design/plain.class");
    ASSERT_TRUE(cursor.IsOpen());
    const vplPlacementRay aimed{P3f(5.f, 6.f, 50.f), P3f(0.f, 0.6f, -0.8f)};
    manager->SetMouseRay(&aimed);
    const struct
    {
        s32 dx, dy;
        u32 modifiers;
    } rows[] = {
        {0, -100, camEEventFlag_SHIFT},
        {20, 0, camEEventFlag_SHIFT},
        {-5, 7, camEEventFlag_SHIFT | camEEventFlag_CTRL},
        {3, 3, camEEventFlag_SHIFT | camEEventFlag_MBUTTON},
    };
    f32 height = manager->GetHeightOffset();
    f32 angle = manager->GetRotationAngle();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.dx * 1000 + row.dy);
        cursor.OnMouseMove(Event(camEEventKind_MOUSEMOVE, row.modifiers, row.dx, row.dy));
        height -= (f32)row.dy;
        angle += 0.01f * (f32)row.dx;
        EXPECT_FLOAT_EQ(height, manager->GetHeightOffset());
        EXPECT_FLOAT_EQ(angle, manager->GetRotationAngle());
        EXPECT_EQ(aimed.m_Origin, manager->GetLastRay().m_Origin);
        EXPECT_EQ(aimed.m_Direction, manager->GetLastRay().m_Direction);
    }
    EXPECT_FLOAT_EQ(100.f - 7.f - 3.f, manager->GetHeightOffset());

    // Without Shift the display cursor's ray becomes the tool's, and the preview
    // stays as raised.
    cursor.OnMouseMove(Event(camEEventKind_MOUSEMOVE, 0, 4, -9));
    EXPECT_EQ(display.GetRay().m_Origin, manager->GetLastRay().m_Origin);
    EXPECT_EQ(display.GetRay().m_Direction, manager->GetLastRay().m_Direction);
    EXPECT_FLOAT_EQ(height, manager->GetHeightOffset());

    // Closed, a move changes nothing.
    cursor.Activate(false);
    manager->SetMouseRay(&aimed);
    cursor.OnMouseMove(Event(camEEventKind_MOUSEMOVE, camEEventFlag_SHIFT, 10, 10));
    cursor.OnMouseMove(Event(camEEventKind_MOUSEMOVE));
    EXPECT_FLOAT_EQ(height, manager->GetHeightOffset());
    EXPECT_EQ(aimed.m_Origin, manager->GetLastRay().m_Origin);
}

TEST_F(PlacementCursor, TheFrameUpdateRunsThePlacementOnlyWhileOpen)
{
    cglTimeDesc time;
    time.m_fDeltaTime = 0.1f;
    cursor.Update(time);
    EXPECT_TRUE(log.empty());
    Activate("data/design/plain.class");
    ASSERT_TRUE(cursor.IsOpen());
    log.clear();
    cursor.Update(time);
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "BUILDING.Update"));
    // Stopped, the cursor holds no placement manager and its update is harmless.
    EXPECT_TRUE(cursor.Stop());
    EXPECT_EQ(nullptr, cursor.GetPlacementManager());
    log.clear();
    cursor.Update(time);
    EXPECT_TRUE(log.empty());
}

namespace
{
// The view manager with its cursor manager over the placement fixture: the
// commands reach the cursors through the view's receivers and messages, and the
// input through the GAME map.
struct PlacementThroughTheView : PlacementCursorFixture
{
    PlacementThroughTheView()
    {
        vcmCommandBase::s_SetViewContext(nullptr);
        cursor.SetPlacementManager(nullptr);
        EXPECT_TRUE(view.Init());
        ignition.m_pActionMapper = view.GetActionMapManager();
        EXPECT_TRUE(view.Ignite(ignition));
        view.GetActionMapManager()->PushActionMap(vbEActionMap_GAME);
    }
    ~PlacementThroughTheView() override
    {
        view.Stop();
        view.Exit();
    }
    void Frame()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 1.f / 30.f;
        // The commands and the cursors at the front of the frame, the view
        // messenger's ageing at its back: a request is seen the frame after.
        commands.Update(time);
        view.GetCursorManager()->Update(time);
        view.GetViewMessenger()->Update();
    }
    bool Input(u32 code, s32 dx = 0, s32 dy = 0)
    {
        camEvent event;
        event.m_uCode = code;
        event.m_iX = 640;
        event.m_iY = 360;
        event.m_iDX = dx;
        event.m_iDY = dy;
        return view.GetActionMapManager()->ProcessEvent(event);
    }
    void Post(u32 type, const char* first)
    {
        const oxString text(first);
        const oxString none("");
        ASSERT_NE(nullptr, commands.CreateCommand(type, true, &text, &none));
    }
    v3Cursor* Current() const { return view.GetCursorManager()->GetCursorState(); }

    vbViewManager view;
    cmIgniteContext ignition;
};
} // namespace

TEST_F(PlacementThroughTheView, OpenMoveRaiseAndClickPlaceWithTheCursorsCommands)
{
    v3CursorManager* cursors = view.GetCursorManager();
    ASSERT_NE(nullptr, cursors);
    auto* placing = dynamic_cast<v3CursorPlacement*>(cursors->GetCursorByIndex(v3ECursorType_PLACEMENT));
    ASSERT_NE(nullptr, placing);
    EXPECT_EQ(manager.get(), placing->GetPlacementManager()) << "the live placement manager";

    // The command stores the class on the cursor and asks for it; the next frame
    // makes it current, and it opens with a preview.
    Post(vcmECommandType_OPENPLACEMENT, "Plain.class");
    Frame();
    EXPECT_STREQ("data/design/plain.class", placing->GetPlacementClass().c_str());
    EXPECT_NE(placing, Current());
    Frame();
    EXPECT_EQ(placing, Current());
    ASSERT_TRUE(placing->IsOpen());
    ceEntity* preview = manager->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);

    // A move hands the display cursor's ray; with Shift a move of dy -100 raises the
    // preview by 100 and leaves the ray.
    const vplPlacementRay aimed{P3f(1.f, 2.f, 3.f), P3f(0.f, 0.f, -1.f)};
    manager->SetMouseRay(&aimed);
    EXPECT_TRUE(Input(0x20004));
    EXPECT_EQ(display.GetRay().m_Origin, manager->GetLastRay().m_Origin);
    manager->SetMouseRay(&aimed);
    EXPECT_TRUE(Input(0x20004 | camEEventFlag_SHIFT, 0, -100));
    EXPECT_FLOAT_EQ(100.f, manager->GetHeightOffset());
    EXPECT_EQ(aimed.m_Origin, manager->GetLastRay().m_Origin);

    // The click is a command: nothing before the next step, then the tool commits
    // the preview with the raised offset.
    log.clear();
    EXPECT_TRUE(Input(0x20008));
    EXPECT_TRUE(Input(0x20009));
    EXPECT_EQ(2u, commands.GetPendingCount());
    EXPECT_TRUE(script.m_vCommitted.empty());
    const auto* click = dynamic_cast<const vcmCommandCursorPlacement*>(commands.Pending()[0]);
    ASSERT_NE(nullptr, click);
    EXPECT_FLOAT_EQ(100.f, click->GetHeightOffset());
    Frame();
    EXPECT_EQ((std::vector<ceEntity*>{preview}), script.m_vCommitted);
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "BUILDING.Commit"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "BUILDING.OnMouseUp"));
    // It repeats: the cursor stays, a new preview is open.
    EXPECT_EQ(placing, Current());
    EXPECT_TRUE(manager->IsActive());

    // Closing from a command returns to the play cursor and closes the placement.
    Post(vcmECommandType_OPENPLACEMENT, "close");
    Frame();
    Frame();
    EXPECT_EQ(cursors->GetCursorByIndex(v3ECursorType_PLAY), Current());
    EXPECT_FALSE(manager->IsActive());
    EXPECT_FALSE(placing->IsOpen());
    // A class outside the design folder from a command is refused by the command, with its
    // Error, and never opens.
    records.Clear();
    const oxString secret("../../secret.class");
    const oxString none("");
    EXPECT_EQ(nullptr, commands.CreateCommand(vcmECommandType_OPENPLACEMENT, true, &secret, &none));
    EXPECT_EQ(1u, records.CountFrom(oxLogType_ERROR, "VIEWCOMMAND"));
    Frame();
    Frame();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(0u, records.CountFrom(oxLogType_ERROR_BUILD, "CURSORPLACEMENT"));
}

// A replayed record's opening comes from a file and skips the command's own text
// rules: the cursor refuses a class outside the design folder before any load.
TEST_F(PlacementThroughTheView, AReplayedOpeningOutsideTheDesignFolderNeverOpens)
{
    auto* placing =
        dynamic_cast<v3CursorPlacement*>(view.GetCursorManager()->GetCursorByIndex(v3ECursorType_PLACEMENT));
    ASSERT_NE(nullptr, placing);
    ccmCommandDesc desc(oxFixedString("OPENPLACEMENT"), (s32)vcmECommandType_OPENPLACEMENT);
    const struct
    {
        const char* placementClass;
        bool opens;
    } rows[] = {
        {"data/design/plain.class", true},         {"/data/design/plain.class", false},
        {"data/design/../../secret.class", false}, {"c:/data/design/plain.class", false},
        {"data/config/plain.class", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.placementClass);
        records.Clear();
        oxXML record;
        ASSERT_TRUE(record.Parse(
            (std::string("<Command>OPENPLACEMENT<PlacementClass>") + row.placementClass + "</PlacementClass></Command>")
                .c_str()));
        vcmCommandOpenPlacement open(&desc);
        ASSERT_TRUE(open.Serialize(record.GetFirstChild(), true));
        EXPECT_STREQ(row.placementClass, open.GetPlacementClass().c_str()) << "read as the file holds it";
        EXPECT_TRUE(open.Execute());
        Frame();
        Frame();
        EXPECT_EQ(row.opens, placing->IsOpen());
        EXPECT_EQ(row.opens, manager->IsActive());
        EXPECT_EQ(row.opens ? 0u : 1u, CantOpen(row.placementClass));
        if (!row.opens)
        {
            EXPECT_EQ(0u, records.Count(oxLogType_ERROR)) << "no load was tried";
        }
        Post(vcmECommandType_OPENPLACEMENT, "close");
        Frame();
        Frame();
        EXPECT_FALSE(manager->IsActive());
    }
}
