// The camera switch (by name through the camera manager, from a command file),
// the visit cursor's clicks (the play command's selection on the visit cursor)
// and the project tool's texts (cancel, close, validate, an element added, a path
// leaving the data folder refused).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../View3D/tests/v3CameraTestSupport.h"
#include "../../ViewPlacementZoning/tests/vplzProjectWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfTestSupport.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmCommandDesc.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "vcmCommandChangeCamera.h"
#include "vcmCommandCursorVisit.h"
#include "vcmCommandProjectOpenPlacement.h"
#include "vcmECommandType.h"
#include "vcmViewTestReceivers.h"
#include "vplPSPlacement.h"
#include "vplPlacementProject.h"
#include "vplzCoProjectZone.h"

namespace
{
// --- the camera switch

class CameraCommand : public v3CameraWorldTest
{
protected:
    // Reuses a property manager that already exists and creates one only when there is none.
    // StartCameras comes last, so the manager is in place before the two camera files are read.
    void SetUp() override
    {
        v3CameraWorldTest::SetUp();
        m_bOwnProperties = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnProperties)
            mpPropertyManager::Create(false);
        StartCameras("Camera.cfg", "CameraList.cfg");
    }
    void TearDown() override
    {
        // The camera world goes down first, so nothing of it is left when the property manager is
        // destroyed.
        v3CameraWorldTest::TearDown();
        if (m_bOwnProperties)
            mpPropertyManager::Destroy();
    }
    // Returns a std::string of its own, so a name taken before a switch can still be compared
    // after it.
    std::string Current() const { return m_pManager->GetCurrentCameraData()->GetName().c_str(); }

    // True only when SetUp created the property manager. Destroying one that was found already
    // there would take it from its owner.
    bool m_bOwnProperties = false;
    // Commands keep the address of this descriptor, so it has to outlive every command built on
    // it.
    ccmCommandDesc m_Desc{oxFixedString("CHANGECAMERA"), (s32)vcmECommandType_CHANGECAMERA};
};

TEST_F(CameraCommand, PostedByNameItSelectsTheEmptyNameWhichIsReportedAndChangesNothing)
{
    const std::string before = Current();
    vcmCommandChangeCamera command(&m_Desc);
    // NEAR1 is a camera that exists, as the next test shows. The failure below therefore comes
    // from the text being ignored, not from an unknown name.
    const oxString text("NEAR1");
    // The posted texts are not read: only the command file names a camera.
    ASSERT_TRUE(command.Init(&text, &text));
    EXPECT_TRUE(command.GetCameraName().IsEmpty());
    m_oLog.Clear();
    // Execute returns true even though no camera was found. The result does not tell whether the
    // switch took place; only the log and the current camera do.
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Camera <> not found"));
    EXPECT_EQ(before, Current());
    EXPECT_FALSE(command.IsBlocking());
}

TEST_F(CameraCommand, ReadFromACommandFileItMakesThatCameraCurrentAndAppliesIt)
{
    // The rows run in order on one camera manager, so each starts from the camera the row before
    // left current: NOSUCH runs while FAR1 is current and must leave it so.
    const struct
    {
        const char* name;
        bool found;
    } rows[] = {{"NEAR1", true}, {"FAR1", true}, {"NOSUCH", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string before = Current();
        oxXML document;
        oxXMLElement* element = document.AddChild("Command", "CHANGECAMERA");
        element->AddChild("CameraName", row.name);
        vcmCommandChangeCamera command(&m_Desc);
        // The second argument gives the direction: true reads the command from the element, false
        // writes it there.
        ASSERT_TRUE(command.Serialize(element, true));
        ASSERT_STREQ(row.name, command.GetCameraName().c_str());
        // Zero serves as a marker. If the switch changed the current data without applying it to
        // the active camera, the goal would still be 0 and the last check of the loop would fail.
        m_pManager->GetActiveCamera()->SetGoal(v3Camera::k_iPitch, 0.f);
        m_oLog.Clear();
        EXPECT_TRUE(command.Execute());
        if (!row.found)
        {
            EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, std::string("Camera <") + row.name + "> not found"));
            EXPECT_EQ(before, Current());
            continue;
        }
        EXPECT_EQ(row.name, Current());
        // Applied: the camera's pitch goal was reset from the new data, inside its limits.
        const v3CameraData& data = *m_pManager->GetCurrentCameraData();
        const f32 pitch = m_pManager->GetActiveCamera()->GetGoal(v3Camera::k_iPitch);
        // The small margin on both limits absorbs float rounding.
        EXPECT_GE(pitch, data.m_fPitchMin - 1e-5f);
        EXPECT_LE(pitch, data.m_fPitchMax + 1e-5f);
        EXPECT_NE(0.f, pitch);
    }
}

TEST_F(CameraCommand, TheCameraNameTravelsInTheCommandFileAndACloneIsOfItsClass)
{
    vcmCommandChangeCamera written(&m_Desc);
    written.SetCameraName(oxString("FAR1"));
    oxXML document;
    oxXMLElement* element = document.AddChild("Command", "CHANGECAMERA");
    // The name is written into the same element that a second, fresh command then reads, so FAR1
    // can reach that command only through the document.
    ASSERT_TRUE(written.Serialize(element, false));
    vcmCommandChangeCamera read(&m_Desc);
    ASSERT_TRUE(read.Serialize(element, true));
    EXPECT_STREQ("FAR1", read.GetCameraName().c_str());
    // Clone returns a base pointer that the caller owns and frees with OX_DELETE. The clone points
    // to the same descriptor as its source rather than to a copy of it.
    ccmCommand* copy = read.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandChangeCamera*>(copy));
    EXPECT_EQ(&m_Desc, copy->GetDesc());
    OX_DELETE(copy);
}

// A game that switched to NEAR1 at its fourth step, written to its command file, then
// replayed from the start: the camera switches at that step and not before.
TEST_F(CameraCommand, AReplayedGameSwitchesTheCameraAtTheRecordedStep)
{
    namespace fs = std::filesystem;
    const fs::path documents = fs::path(tfTestTempRoot()) / "camera_command_documents";
    // Emptied before use, so a command file left by an interrupted run cannot be loaded by the
    // replay.
    fs::remove_all(documents);
    fs::create_directories(documents);
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned. From here on
    // the pointer serves only to tell whether the variable was set at all.
    const std::string oldData = old ? old : "";
    setenv("XDG_DATA_HOME", documents.string().c_str(), 1);
    // Called after each change of XDG_DATA_HOME, here and at the end, so the stored directory
    // follows the variable.
    oxUniFileFunc::StoreApplicationDirName();
    cbGlobalSettings::Create();
    // The timer and the signal are declared outside the two sessions because each manager is
    // ignited with a pointer to the signal, and the signal points to the timer.
    cglTimer timer;
    cglTimerSignal signal;
    signal.SetTimer(&timer);
    // Both sessions start through this one function, so the replay runs with the same signal and
    // the same record key as the recording whose file it loads.
    auto start = [&]() {
        auto manager = std::make_unique<agGameCommandManager>();
        manager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        manager->Ignite(context);
        manager->SetRecordKey(std::vector<u8>(32, 0x5A));
        return manager;
    };
    // One frame passes 0.02 s to the manager. Recording and replay use the same step, which makes
    // their frame numbers comparable.
    auto frame = [](agGameCommandManager& manager) {
        cglTimeDesc desc;
        desc.m_fDeltaTime = 0.02f;
        manager.Update(desc);
    };
    // Takes the pointer by reference so that it can also release the manager once it is stopped
    // and exited. Any record taken from the manager must be read before this call.
    auto stop = [](std::unique_ptr<agGameCommandManager>& manager) {
        manager->Stop();
        manager->Exit();
        manager.reset();
    };

    const std::string first = Current();
    // If the game already began on NEAR1, the switch could not be seen and the replay would prove
    // nothing.
    ASSERT_NE("NEAR1", first);
    u32 recordedFrame = 0;
    {
        // Three frames pass before the command is created, so the recorded step is not the first
        // one and a replay that switched too early would show.
        std::unique_ptr<agGameCommandManager> manager = start();
        for (int i = 0; i < 3; ++i)
            frame(*manager);
        // Both texts are null because this command does not read them; the name is set directly on
        // the next lines. The static_cast relies on this type creating a vcmCommandChangeCamera.
        ccmCommand* command = manager->CreateCommand(vcmECommandType_CHANGECAMERA, false, nullptr, nullptr);
        ASSERT_NE(nullptr, command);
        static_cast<vcmCommandChangeCamera*>(command)->SetCameraName(oxString("NEAR1"));
        // These frames give the manager time to run and record the command before the record is
        // counted.
        frame(*manager);
        frame(*manager);
        ASSERT_EQ(1u, manager->GetRecord().size());
        // The frame number is copied out here because the records are out of reach once the
        // manager is released below.
        recordedFrame = manager->GetRecord()[0]->GetFrameID();
        ASSERT_TRUE(manager->SerializeCommandFile("camera.xml", false));
        stop(manager);
    }
    // Back to the first camera, then the replay.
    m_pManager->SelectCameraByName(oxFixedString(first.c_str()));
    ASSERT_EQ(first, Current());
    {
        std::unique_ptr<agGameCommandManager> manager = start();
        manager->StopRecording();
        ASSERT_TRUE(manager->LoadAndReplayFile("camera.xml", 0));
        // Entry i holds the camera after frame i + 1. With a recorded frame of 4, entries 0 to 2
        // must be the first camera and entries 3 onwards NEAR1.
        std::vector<std::string> seen;
        // The limit of 20 frames keeps a replay that never ends from hanging the test. The check
        // after the loop tells a finished replay from one cut off by the limit.
        for (u32 i = 0; i < 20 && manager->IsReplaying(); ++i)
        {
            frame(*manager);
            seen.push_back(Current());
        }
        EXPECT_FALSE(manager->IsReplaying());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ("NEAR1", seen.back());
        // Each frame runs one step here: the switch is seen from the recorded step on.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(i + 1 >= recordedFrame ? "NEAR1" : first, seen[i]) << "frame " << i << " of " << recordedFrame;
        stop(manager);
    }
    cbGlobalSettings::Destroy();
    // A variable that was not set before is removed rather than set to an empty text, so later
    // tests find the environment as it was.
    if (old)
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    oxUniFileFunc::StoreApplicationDirName();
    fs::remove_all(documents);
}

// --- the visit cursor's clicks

// The test world with the visit cursor among its cursors.
class vcmVisitReceivers : public vcmTestReceivers
{
public:
    // Adds the visit cursor to those the base already answers for, so presses on it are accepted
    // and the other cursors behave as before.
    bool HasCursor(s32 kind) const override
    {
        return kind == vcmECursorKind_VISIT || vcmTestReceivers::HasCursor(kind);
    }
    void SetSelection(s32 kind, ceEntity* e) override
    {
        // Only a real entity is counted. Setting null drops the selection and leaves the count
        // alone, yet both cases go on to the base so that its state stays right.
        if (kind == vcmECursorKind_VISIT && e)
            ++m_uVisitSelections;
        vcmTestReceivers::SetSelection(kind, e);
    }
    u32 m_uVisitSelections = 0;
};

class VisitCursorCommand : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        // Starts from the context the base fixture set up and replaces only the receivers, so the
        // other fields keep their values.
        vcmViewContext context = vcmCommandBase::GetViewContext();
        context.m_pReceivers = &m_Visit;
        vcmCommandBase::s_SetViewContext(&context);
    }
    vcmVisitReceivers m_Visit;
};

TEST_F(VisitCursorCommand, InitTakesTheSevenEventNamesAndATicketOnlyWithItsText)
{
    // Names match whatever their case, as "mouseupleft" shows. "SupprWithTicket" with "12" gives
    // ticket 12 and is refused without a text, while SetMode and MouseMove are not accepted for
    // this cursor.
    const struct
    {
        const char* first;
        const char* second;
        bool ok;
        s32 event;
        u32 ticket;
    } rows[] = {
        {"MouseDownLeft", nullptr, true, vcmECommandEventType_MOUSEDOWNLEFT, 0},
        {"mouseupleft", nullptr, true, vcmECommandEventType_MOUSEUPLEFT, 0},
        {"MouseDownRight", nullptr, true, vcmECommandEventType_MOUSEDOWNRIGHT, 0},
        {"Suppr", nullptr, true, vcmECommandEventType_SUPPR, 0},
        {"SupprWithTicket", "12", true, vcmECommandEventType_SUPPRWITHTICKET, 12},
        {"SupprWithTicket", nullptr, false, 0, 0},
        {"Upgrade", "data/design/b.class", true, vcmECommandEventType_UPGRADE, 0},
        {"Deselect", nullptr, true, vcmECommandEventType_DESELECT, 0},
        {"SetMode", "x", false, 0, 0},
        {"MouseMove", nullptr, false, 0, 0},
        {nullptr, nullptr, false, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.first ? row.first : "(none)");
        SCOPED_TRACE(row.second ? row.second : "(none)");
        vcmCommandCursorVisit command(&m_Desc);
        ASSERT_EQ(row.ok, InitWith(command, row.first, row.second));
        // Checked before the refused rows are skipped: the cursor and the blocking flag do not
        // depend on Init succeeding.
        EXPECT_EQ(vcmECursorKind_VISIT, command.GetCursor());
        EXPECT_TRUE(command.IsBlocking());
        if (!row.ok)
            continue;
        EXPECT_EQ(row.event, command.GetCommandType().GetValue());
        EXPECT_EQ(row.ticket, command.GetTicket());
        // The second text is kept as given, also for the ticket row, where it is "12" as well as
        // the number 12. A null text reads back as empty.
        EXPECT_STREQ(row.second ? row.second : "", command.GetParam1().c_str());
        EXPECT_FLOAT_EQ(2.0f, command.GetRayOrigin().y);
    }
}

TEST_F(VisitCursorCommand, ALeftPressSelectsWhatIsUnderThePointerOnTheVisitCursorOnly)
{
    ceEntity* building = vcmFakeEntity(9);
    vcmPickHit hit;
    hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
    hit.m_pEntity = building;
    m_Visit.m_Hits = {hit};
    // The play cursor gets a selection of its own, entity 3, to show that the press leaves it
    // alone.
    m_Visit.m_Selection[vcmECursorKind_PLAY] = {vcmFakeEntity(3)};

    vcmCommandCursorVisit click(&m_Desc);
    ASSERT_TRUE(InitWith(click, "MouseDownLeft", nullptr));
    EXPECT_TRUE(click.Execute());
    EXPECT_EQ(building, m_Visit.GetFirstSelected(vcmECursorKind_VISIT));
    EXPECT_EQ(1u, m_Visit.m_uVisitSelections);
    // The same number gives the same fake pointer, so entities can be compared by calling
    // vcmFakeEntity again.
    EXPECT_EQ(vcmFakeEntity(3), m_Visit.GetFirstSelected(vcmECursorKind_PLAY));

    // A right press drops the visit selection.
    vcmCommandCursorVisit right(&m_Desc);
    ASSERT_TRUE(InitWith(right, "MouseDownRight", nullptr));
    EXPECT_TRUE(right.Execute());
    EXPECT_EQ(nullptr, m_Visit.GetFirstSelected(vcmECursorKind_VISIT));
    // Still 1 after the right press, because the count rises only for a non-null entity.
    EXPECT_EQ(1u, m_Visit.m_uVisitSelections);
}

TEST_F(VisitCursorCommand, EventsOtherThanTheButtonPressesDoNothing)
{
    ceEntity* held = vcmFakeEntity(5);
    for (const char* name : {"MouseUpLeft", "Suppr", "Upgrade", "Deselect"})
    {
        SCOPED_TRACE(name);
        // The selection is put in place directly and the journal cleared, so any entry found
        // afterwards comes from the command.
        m_Visit.m_Selection[vcmECursorKind_VISIT] = {held};
        m_Visit.m_Journal.clear();
        vcmCommandCursorVisit command(&m_Desc);
        ASSERT_TRUE(InitWith(command, name, "data/design/b.class"));
        // Init accepts these events, but Execute returns false for them, so an accepted text does
        // not mean that something will be done.
        EXPECT_FALSE(command.Execute());
        EXPECT_TRUE(m_Visit.m_Journal.empty());
        EXPECT_EQ(held, m_Visit.GetFirstSelected(vcmECursorKind_VISIT));
    }
    // A ticket is read but nothing is destroyed from the visit view.
    vcmCommandCursorVisit ticket(&m_Desc);
    ASSERT_TRUE(InitWith(ticket, "SupprWithTicket", "12"));
    EXPECT_EQ(12u, ticket.GetTicket());
    EXPECT_FALSE(ticket.Execute());
}

TEST_F(VisitCursorCommand, WithoutTheVisitCursorAPressIsRefused)
{
    vcmViewContext context = vcmCommandBase::GetViewContext();
    context.m_pReceivers = &m_Receivers; // cursors 0 to 2 only
    vcmCommandBase::s_SetViewContext(&context);
    vcmCommandCursorVisit click(&m_Desc);
    // Init does not look at the cursors and still succeeds. The refusal comes from Execute, before
    // anything is written to the receivers' journal.
    ASSERT_TRUE(InitWith(click, "MouseDownLeft", nullptr));
    EXPECT_FALSE(click.Execute());
    EXPECT_TRUE(m_Receivers.m_Journal.empty());
}

// --- the project tool's texts

class ProjectCommand : public vplzProjectPlacementFixture
{
protected:
    // The project tests' design files, with the test road also below "data/design/" as the
    // command names it, in a data folder of this test alone.
    ProjectCommand() : m_bOwnProperties(mpPropertyManager::s_GetInstance() == nullptr)
    {
        // Done in the constructor because gtest runs it before SetUp, so the property manager and
        // the data root are ready by then.
        if (m_bOwnProperties)
            mpPropertyManager::Create(false);
        namespace fs = std::filesystem;
        m_Root = fs::path(tfTestTempRoot()) / "project_command_data";
        // copy_file without options fails when its target exists, so the remains of an earlier run
        // must go first.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "data" / "design");
        const fs::path source = tfGoldenPath("ViewPlacementZoning", "");
        // The design files are copied flat into the root. Only the road gets a second copy below
        // data/design, the prefix the command puts before a class name.
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), m_Root / entry.path().filename());
        fs::copy_file(source / "proj_road.class", m_Root / "data" / "design" / "proj_road.class");
        world.m_oEntities.SetDataRoot(m_Root.string().c_str());
    }
    ~ProjectCommand() override
    {
        if (m_bOwnProperties)
            mpPropertyManager::Destroy();
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    bool Init(vcmCommandProjectOpenPlacement& command, const char* first, const char* second = nullptr)
    {
        // A null first text is passed on as null and not as an empty text, so the two cases can be
        // tested apart.
        oxString a(first ? first : ""), b(second ? second : "");
        return command.Init(first ? &a : nullptr, second ? &b : nullptr);
    }
    const bool m_bOwnProperties;
    std::filesystem::path m_Root;
    ccmCommandDesc m_Desc{oxFixedString("PROJECTOPENPLACEMENT"), (s32)vcmECommandType_PROJECTOPENPLACEMENT};
};

TEST_F(ProjectCommand, InitLowerCasesTheTextAndKeepsCancelCloseAndValidate)
{
    // "Roads\\Proj_Road.class" is lower-cased, gets forward slashes and the data/design/ prefix.
    // "/Data/Design/proj_road.class" loses its leading slash and is not prefixed twice. Init does
    // not ask whether the file exists: no roads folder is created here. "cancel" drops its
    // options.
    const struct
    {
        const char* first;
        const char* second;
        bool ok;
        const char* placement;
        const char* options;
    } rows[] = {
        {"CANCEL", "x", true, "cancel", ""},
        {"Cancel", nullptr, true, "cancel", ""},
        {"close", nullptr, true, "close", ""},
        {"VALIDATE", nullptr, true, "validate", ""},
        {"Roads\\Proj_Road.class", "<O/>", true, "data/design/roads/proj_road.class", "<O/>"},
        {"/Data/Design/proj_road.class", nullptr, true, "data/design/proj_road.class", ""},
        {"../x", nullptr, false, "", ""},
        {"Data\\Design\\..\\..\\Config\\GlobalSettings.cfg", nullptr, false, "", ""},
        {"c:/windows/x.class", nullptr, false, "", ""},
        {"", nullptr, false, "", ""},
        {nullptr, nullptr, false, "", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.first ? row.first : "(none)");
        world.m_oLog.Clear();
        vcmCommandProjectOpenPlacement command(&m_Desc);
        ASSERT_EQ(row.ok, Init(command, row.first, row.second));
        EXPECT_STREQ(row.placement, command.GetPlacementClass().c_str());
        EXPECT_STREQ(row.options, command.GetPlacementOptions().c_str());
        EXPECT_TRUE(command.IsBlocking());
        // A text that names a class outside the data folder is refused with an Error.
        const bool named = row.first && *row.first;
        // "../x" must log one Error. An empty or null text is refused too but names nothing, so it
        // logs none.
        EXPECT_EQ(!row.ok && named ? 1u : 0u, world.m_oLog.CountTypes(oxLogType_ERROR));
    }
}

TEST_F(ProjectCommand, WithAnotherToolActiveNothingRuns)
{
    vcmCommandProjectOpenPlacement command(&m_Desc);
    // Init succeeds with no placement open; the state of the placement matters only to Execute.
    ASSERT_TRUE(Init(command, "Cancel"));
    EXPECT_FALSE(command.Execute()); // no placement open
    ASSERT_TRUE(manager->OpenForPrototype(world.m_oEntities.GetPrototype("proj_house.class")));
    ASSERT_NE(vplEPlacementType_PROJECT, manager->GetCurrentPlacementType());
    EXPECT_FALSE(command.Execute());
}

TEST_F(ProjectCommand, TheTextsReachTheProjectTool)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    ASSERT_EQ(vplEPlacementType_PROJECT, manager->GetCurrentPlacementType());

    // A design path adds its element.
    const size_t before = project->GetElements().size();
    vcmCommandProjectOpenPlacement add(&m_Desc);
    // The short name becomes data/design/proj_road.class, the second copy made by the constructor.
    ASSERT_TRUE(Init(add, "Proj_Road.class"));
    EXPECT_TRUE(add.Execute());
    EXPECT_EQ(before + 1, project->GetElements().size());
    // The new element is also the open one until it is committed, which the validation part below
    // relies on.
    ASSERT_NE(nullptr, project->GetOpenElement());

    // "close" is a no-op: no validation either.
    const f64 validations = Number("ProjectTest.nValidation");
    vcmCommandProjectOpenPlacement close(&m_Desc);
    ASSERT_TRUE(Init(close, "close"));
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ(before + 1, project->GetElements().size());
    EXPECT_NE(nullptr, project->GetOpenElement());
    EXPECT_TRUE(manager->IsActive());

    // "cancel" drops the elements.
    vcmCommandProjectOpenPlacement cancel(&m_Desc);
    ASSERT_TRUE(Init(cancel, "CANCEL"));
    EXPECT_TRUE(cancel.Execute());
    EXPECT_TRUE(project->GetElements().empty());

    // "validate" runs the project's validation and commits every element kept in it.
    lua.Flush();
    EXPECT_EQ(validations, Number("ProjectTest.nValidation"));
    // The same command runs a second time: its texts stay from Init and it adds a fresh element to
    // the emptied project.
    ASSERT_TRUE(add.Execute());
    // Commit returns false, yet the element stays in the project and is no longer open. That is
    // the state "validate" needs here: one kept element and none in hand.
    EXPECT_FALSE(tool->Commit(&manager->GetState())); // the element is kept in the project
    ASSERT_EQ(1u, project->GetElements().size());
    ASSERT_EQ(nullptr, project->GetOpenElement());
    const f64 opens = Number("ProjectTest.nOpen");
    vcmCommandProjectOpenPlacement validate(&m_Desc);
    ASSERT_TRUE(Init(validate, "Validate"));
    EXPECT_TRUE(validate.Execute());
    lua.Flush();
    EXPECT_LT(validations, Number("ProjectTest.nValidation"));
    // Committed, the placement opens again on a new, empty project.
    EXPECT_EQ(opens + 1.0, Number("ProjectTest.nOpen"));
    // The project is fetched again from the state because the placement has opened on a new one;
    // the earlier pointer must not be used after the validation.
    vplzCoProjectZone* next = vplPlacementProject::s_GetProject(&manager->GetState());
    ASSERT_NE(nullptr, next);
    EXPECT_TRUE(next->GetElements().empty());
}

TEST_F(ProjectCommand, ACommandFileClassIsReplayedOnlyInsideTheDesignFolder)
{
    // "Cancel" passes with its capital although it did not go through Init. Unlike Init, CanReplay
    // also refuses a class that does not exist, such as nosuch.class.
    const struct
    {
        const char* placement;
        bool replayable;
    } rows[] = {
        {"cancel", true},
        {"Cancel", true},
        {"close", true},
        {"data/design/proj_road.class", true},
        {"data/design/../proj_road.class", false},
        {"data/design/nosuch.class", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.placement);
        oxXML document;
        oxXMLElement* element = document.AddChild("Command", "PROJECTOPENPLACEMENT");
        element->AddChild("PlacementClass", row.placement);
        vcmCommandProjectOpenPlacement command(&m_Desc);
        // Reading succeeds for every row, the refused ones included. Only CanReplay tells them
        // apart, so loading a command is no proof that it may run.
        ASSERT_TRUE(command.Serialize(element, true));
        oxString reason;
        EXPECT_EQ(row.replayable, command.CanReplay(reason));
    }
}
} // namespace
