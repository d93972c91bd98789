/*
 * Supplies two gtest fixtures, with the small link classes and helpers they need, for tests of the
 * edition commands. EntityEditionWorld replaces the inherited placement manager with one that uses
 * the real element tool, then points the static view contexts of the commands and cursors at its
 * own members, so a selection message ends in m_oCursor. EntityEditionStore holds the command
 * copies that RunCopy later executes in either direction. EditionRecordWorld redirects
 * XDG_DATA_HOME before it creates any manager, and Replay then drives a fresh manager frame by
 * frame. Both fixtures change process-wide state, which their teardown has to put back.
 */
#pragma once
// The building editor's element world for the edition commands: the real element
// tool and building-editor cursor over the element world, the selection messages
// routed back to the cursor, a history that keeps the copies it is handed, and the
// game command manager as the game starts it, recording into a per-user folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmGameCommandLink.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mmQuat.h"
#include "oxPath.h"
#include "mmTransform.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "v3CursorBuildingEditor.h"
#include "vbViewLinks.h"
#include "vbViewMessenger.h"
#include "vcmCommandCursorBEPlacement.h"
#include "vcmCommandEditionMoveEntity.h"
#include "vcmCommandEditionPlaceEntity.h"
#include "vcmECommandType.h"
#include "vcmEditionHistory.h"
#include "vcmViewTestReceivers.h"
#include "vplEditorDataLink.h"
#include "vplEditorMoveTransform.h"
#include "vplEditorSnap.h"
#include "vplPlacementEditorElement.h"
#include "../../ViewPlacement/tests/vplEditorToolWorld.h"
#include "../../ViewPlacement/tests/vplPlacementManagerFixture.h"

class vcmTestEditedPrototype : public ceComponent
{
public:
    // The name has to match the pool added in EntityEditionWorld's constructor and the component
    // listed in its EDITEDPROTOTYPE pattern.
    vcmTestEditedPrototype() { BindPool("EBCOEDITEDPROTOTYPE"); }
};

// The history's storage: the copies it is handed, deleted with it.
class EntityEditionStore : public vcmEditionHistory
{
public:
    EntityEditionStore() { s_Register(this); }
    ~EntityEditionStore() override
    {
        // Unregistered before the copies are deleted, so the history link does not lead to a store
        // that is half emptied.
        s_Unregister(this);
        for (vcmCommandEdition* copy : m_vCopies)
            OX_DELETE(copy);
    }
    // Takes ownership: the destructor deletes every entry, so a copy must not be deleted elsewhere
    // or appended twice. Copies stay in order of arrival, and RunCopy takes the last.
    void Append(vcmCommandEdition* copy) override { m_vCopies.push_back(copy); }
    std::vector<vcmCommandEdition*> m_vCopies;
};

// The command manager as the history sees it: replaying or not.
class EntityEditionReplayLink : public ccmGameCommandLink
{
public:
    // The flag is a public member, so a test can switch replaying on or off while the link stays
    // registered; the other answers are fixed.
    explicit EntityEditionReplayLink(bool replaying) : m_bReplaying(replaying) { s_Register(this); }
    ~EntityEditionReplayLink() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return m_bReplaying; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char*, const char*, const char*) override { return false; }
    bool m_bReplaying;
};

// The edited prototype's root layout, as the editor's data manager answers it.
class EntityEditionRoot : public vplEditorDataLink
{
public:
    sltCoEditableLayout* GetRootLayout() override { return m_pRoot; }
    // Null until a test assigns it, so by default the editor data is there but has no root layout.
    sltCoEditableLayout* m_pRoot = nullptr;
};

// The link slot is a plain function pointer and cannot capture the fixture, so vcmTestEditorData
// finds the current root through this global. It is set only while an EntityEditionWorld lives.
inline EntityEditionRoot* g_pEntityEditionRoot = nullptr;
inline vplEditorDataLink* vcmTestEditorData() { return g_pEntityEditionRoot; }

// The axis may have any length but zero, as it is normalized first: (0, 2, 0) turns like (0, 1,
// 0). Scale stays 1.
inline mmMatrix44 vcmTurned(const P3f& axis, f32 angle, const P3f& at)
{
    mmQuat rotation;
    rotation.SetAxisAngle(axis.GetNormalized(), angle);
    mmMatrix44 out;
    mmTransform(at, rotation, P3f(1.f, 1.f, 1.f)).GetMatrix(out);
    return out;
}

inline void vcmExpectNear(const mmMatrix44& expected, const mmMatrix44& actual, const char* what)
{
    // The tolerance is absolute. From 128 upward neighbouring 32-bit floats lie about 1.5e-5
    // apart, more than the 1e-5 allowed, so translations that large have to match exactly.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], 1e-5f) << what << " element " << i;
}

// The property manager for the whole fixture: made before the placement world and
// gone after it.
struct EntityEditionProperties
{
    EntityEditionProperties()
    {
        tfEnsureStringTable();
        mpPropertyManager::Create(false);
    }
    ~EntityEditionProperties() { mpPropertyManager::Destroy(); }
};

// The order of the bases matters: they are constructed as listed and destroyed in reverse, which
// is what keeps the property manager alive around the whole placement fixture.
class EntityEditionWorld : public EntityEditionProperties, public vplPlacementManagerFixture
{
protected:
    EntityEditionWorld()
    {
        // The inherited manager already has its tools, so it is shut down and replaced by one with
        // a different tool factory.
        manager->Stop();
        manager->Exit();
        manager.reset();
        // The real element tool; the others record.
        manager = std::make_unique<vplPlacementManager>(nullptr, [this](s32 type) -> vplPlacement* {
            // A null answer leaves the element tool to the manager itself, and Tool() counts on
            // getting a vplPlacementEditorElement from it.
            return type == vplEPlacementType_EDITORELEMENT ? nullptr : OX_NEW(1) vplRecordingTool(script);
        });
        manager->SetRulesFile(RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow; setup therefore carries on after a failure here.
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        m_pEditor = std::make_unique<vplEditorToolWorld>(&world, false);
        world.m_oWorld.AddPool<vcmTestEditedPrototype>("EBCOEDITEDPROTOTYPE", 20, 2);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern(
            "EDITEDPROTOTYPE", {"SBCOEDITORPOSITION", "SLTCOEDITABLEDATA", "EBCOEDITEDPROTOTYPE"}, {}, 2));
        // Gives tests an entity that has an editor position but no editable data.
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("POSITIONONLY", {"SBCOEDITORPOSITION"}, {}, 2));
        m_oCursor.SetPlacementManager(manager.get());
        EXPECT_TRUE(m_oCursor.Init());
        // The selection messages come back to the cursor, as the cursor manager routes them.
        m_oConnection = m_oMessenger.Connect([this](const cmeMessage& message) {
            // The cast comes before the type is checked, so the pointer means something only in
            // the select and deselect branches; deselect-all ignores it and other messages do
            // nothing.
            auto* entity = static_cast<ceEntity*>(message.GetData());
            if (message.GetType() == vbEMessageType_ONSELECT)
                m_oCursor.OnSelect(entity);
            else if (message.GetType() == vbEMessageType_ONDESELECT)
                m_oCursor.OnDeselect(entity);
            else if (message.GetType() == vbEMessageType_ONDESELECTALL)
                m_oCursor.OnDeselectAll();
        });
        m_oContext.m_pReceivers = &m_oReceivers;
        m_oContext.m_pViewMessenger = &m_oMessenger;
        vcmCommandBase::s_SetViewContext(&m_oContext);
        v3Cursor::s_SetViewContext(&m_oContext);
        // Kept before the slot is overwritten, so the destructor can put back whatever was
        // installed earlier.
        m_pSavedEditorData = vbViewLinks::s_Get().m_pfnEditorData;
        g_pEntityEditionRoot = &m_oRoot;
        vbViewLinks::s_Get().m_pfnEditorData = &vcmTestEditorData;
    }
    ~EntityEditionWorld() override
    {
        // The static hooks point into this fixture, so they are released before its members are
        // destroyed.
        vbViewLinks::s_Get().m_pfnEditorData = m_pSavedEditorData;
        g_pEntityEditionRoot = nullptr;
        vcmCommandBase::s_SetViewContext(nullptr);
        v3Cursor::s_SetViewContext(nullptr);
        // Disconnected before the edit is cancelled, so a selection message sent during the
        // shutdown no longer reaches the cursor.
        m_oConnection.disconnect();
        m_oCursor.CancelEdit();
        m_oCursor.Exit();
        m_pEditor->m_oCommands.Clear();
    }

    ceEntity* Element(const char* name, bool enabled = true, const char* type = "EDITORELEMENT")
    {
        // The XML is the same for every type; only the last argument varies, so a group made as
        // EDITORSUBLAYOUT also carries the EDITORELEMENT text.
        return m_pEditor->Element(name, "<Type>EDITORELEMENT</Type>", enabled, type);
    }
    static sltCoEditableLayout* Layout(const ceEntity* entity)
    {
        // The downcast is unchecked: the entity's component of this type must really be an
        // editable layout, as with the EDITORSUBLAYOUT elements Group makes.
        return static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
    }
    // A group element holding two sub-elements.
    ceEntity* Group(const char* name, bool enabled, ceEntity*& first, ceEntity*& second)
    {
        ceEntity* group = Element(name, enabled, "EDITORSUBLAYOUT");
        // The names derive from the group's: "g" gives "g_a" and "g_b", handed back through the
        // two references.
        first = Element((std::string(name) + "_a").c_str(), enabled);
        second = Element((std::string(name) + "_b").c_str(), enabled);
        Layout(group)->AddItem(vplEditorToolWorld::Data(first));
        Layout(group)->AddItem(vplEditorToolWorld::Data(second));
        return group;
    }
    // An element with two sub-elements, each linked with it both ways.
    ceEntity* Linked(const char* name, bool enabled, ceEntity*& first, ceEntity*& second)
    {
        ceEntity* element = Element(name, enabled);
        first = Element((std::string(name) + "_a").c_str(), enabled);
        second = Element((std::string(name) + "_b").c_str(), enabled);
        // Both links start from the element; no call here joins first and second directly.
        vplEditorToolWorld::Data(element)->Link(vplEditorToolWorld::Data(first));
        vplEditorToolWorld::Data(element)->Link(vplEditorToolWorld::Data(second));
        return element;
    }
    void Select(const std::vector<ceEntity*>& entities)
    {
        // Replaces the selection rather than adding to it, so an empty list leaves nothing
        // selected. The cursor is called directly, without the messenger.
        m_oCursor.OnDeselectAll();
        for (ceEntity* entity : entities)
            m_oCursor.OnSelect(entity);
    }
    std::vector<ceEntity*> Selection() const
    {
        // A copy, so it stays as it was when a later command changes the cursor's selection.
        return std::vector<ceEntity*>(m_oCursor.GetSelection().begin(), m_oCursor.GetSelection().end());
    }
    static std::vector<ceEntity*> List(const oxVector<ceEntity*>& list)
    {
        return std::vector<ceEntity*>(list.begin(), list.end());
    }
    static mmMatrix44 World(const ceEntity* entity)
    {
        mmMatrix44 matrix;
        vplEditorToolWorld::Position(entity)->GetMatrix(matrix, false);
        return matrix;
    }
    vplPlacementEditorElement* Tool() const
    {
        return dynamic_cast<vplPlacementEditorElement*>(manager->GetPlacement(vplEPlacementType_EDITORELEMENT));
    }
    // Runs the history's copy of the last command in the given direction.
    bool RunCopy(EntityEditionStore& history, bool undo)
    {
        // An empty history gives the same false as a failed Execute, so a test expecting failure
        // needs to check m_vCopies as well.
        if (history.m_vCopies.empty())
            return false;
        // Fetched before Execute, so a copy appended during the run does not change which command
        // runs. The undo flag stays set on the copy until the next call.
        vcmCommandEdition* copy = history.m_vCopies.back();
        copy->SetUndo(undo);
        return copy->Execute();
    }
    template <class Command>
    static bool InitWith(Command& command, const char* first, const char* second = nullptr)
    {
        oxString a(first ? first : ""), b(second ? second : "");
        // An absent argument reaches Init as a null pointer, which lets a command tell it from a
        // given one. The strings live only until this function returns.
        return command.Init(first ? &a : nullptr, second ? &b : nullptr);
    }

    tfStringTableLog m_oLog;
    // Members are destroyed in reverse order, so the cursor goes before the element world, and the
    // inherited manager outlives both.
    std::unique_ptr<vplEditorToolWorld> m_pEditor;
    v3CursorBuildingEditor m_oCursor;
    vcmTestReceivers m_oReceivers;
    vbViewMessenger m_oMessenger;
    boost::signals2::connection m_oConnection;
    vcmViewContext m_oContext;
    EntityEditionRoot m_oRoot;
    vplEditorDataLink* (*m_pSavedEditorData)() = nullptr;
    ccmCommandDesc m_PlaceDesc{oxFixedString("EDITIONPLACEENTITY"), vcmECommandType_EDITIONPLACEENTITY};
    ccmCommandDesc m_MoveDesc{oxFixedString("EDITIONMOVEENTITY"), vcmECommandType_EDITIONMOVEENTITY};
    ccmCommandDesc m_BEDesc{oxFixedString("CURSORBEPLACEMENT"), vcmECommandType_CURSORBEPLACEMENT};
};

// The game command manager as the game starts it, recording into a per-user
// folder of this test alone.
class EditionRecordWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // One folder per test: the tests may run side by side.
        m_Folder = std::filesystem::path(tfTestTempRoot()) /
                   (std::string("edition_record_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left, so an old recording cannot be mistaken for a
        // new one.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        const char* old = std::getenv("XDG_DATA_HOME");
        m_bHadData = old != nullptr;
        // Copied at once, because the pointer from getenv may not survive the setenv below. The
        // flag beside it tells an unset variable from an empty one.
        m_sOldData = old ? old : "";
        setenv("XDG_DATA_HOME", m_Folder.string().c_str(), 1);
        // Called after the variable has changed, here and in TearDown, so the stored folder
        // follows it.
        oxUniFileFunc::StoreApplicationDirName();
        mpPropertyManager::Create(false);
        cbGlobalSettings::Create();
        m_Signal.SetTimer(&m_Timer);
    }
    void TearDown() override
    {
        // The manager goes first, while the settings and properties created before it still exist;
        // those then go in reverse order of creation.
        DestroyManager();
        cbGlobalSettings::Destroy();
        mpPropertyManager::Destroy();
        if (m_bHadData)
            setenv("XDG_DATA_HOME", m_sOldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        oxUniFileFunc::StoreApplicationDirName();
        std::filesystem::remove_all(m_Folder);
    }
    agGameCommandManager& StartManager()
    {
        // Any earlier manager is destroyed here, so a reference returned by a previous call is no
        // longer valid.
        DestroyManager();
        m_pManager = std::make_unique<agGameCommandManager>();
        m_pManager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        m_pManager->Ignite(context);
        // Each start sets the same key, so a file recorded under one manager can be replayed by
        // the next.
        m_pManager->SetRecordKey(std::vector<u8>(32, 0x5A));
        return *m_pManager;
    }
    void DestroyManager()
    {
        // Makes repeated calls harmless: StartManager and TearDown both call this whether or not a
        // manager exists.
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
        // Needs a manager from StartManager, as the pointer is not checked.
        m_pManager->Update(desc);
    }
    void Replay(const char* file)
    {
        agGameCommandManager& manager = StartManager();
        // Recording is stopped first, so the replayed commands are not recorded again.
        manager.StopRecording();
        // A failed ASSERT leaves only Replay, not the test that called it.
        ASSERT_TRUE(manager.LoadAndReplayFile(file, 0));
        // At most 20 frames of 0.02 s, or 0.4 s of game time, so a replay that does not end fails
        // the check below instead of hanging.
        for (u32 i = 0; i < 20 && manager.IsReplaying(); ++i)
            Frame();
        EXPECT_FALSE(manager.IsReplaying());
    }
    // The file's place in the per-user folder, the folder made when missing.
    static std::string LocalPath(const char* name)
    {
        const std::string folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
        std::error_code error;
        // This overload does not throw, and a folder that already exists is no error.
        std::filesystem::create_directories(folder, error);
        return folder + "/" + name;
    }

    tfStringTableLog m_Log;
    std::filesystem::path m_Folder;
    bool m_bHadData = false;
    std::string m_sOldData;
    cglTimer m_Timer;
    cglTimerSignal m_Signal;
    // Declared after the timer and signal, so it is destroyed before them; Ignite was given the
    // signal's address.
    std::unique_ptr<agGameCommandManager> m_pManager;
};
