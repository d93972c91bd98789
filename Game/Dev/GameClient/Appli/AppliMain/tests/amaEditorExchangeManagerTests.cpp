/*
 * Checks how the editor exchange manager turns view messages into WM_COMMAND messages for an
 * editor window. A test sends through the messenger, the manager forwards to the window, and the
 * window procedure records what arrives in a shared inbox that is compared with the expected
 * commands. Commands that are sent are in the inbox when Send returns; the camera's is posted and
 * arrives once Pump has run. The inbox outlives a single test, so it is cleared before each one
 * and between cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "amaEditorExchangeManager.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "cmeMessage.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "TestSupport/tfRecordingLog.h"
#include "tfWin32.h"
#include "tfWin32Control.h"
#include "vbViewMessenger.h"

namespace
{
constexpr s32 kExchangeSaveVersion = 37;

// What the editor window received: the window message, its wParam and lParam.
struct ExchangeReceived
{
    UINT m_uMessage;
    WPARAM m_wParam;
    LPARAM m_lParam;
    // Lets EXPECT_EQ compare whole inboxes, and so the number and order of the commands too.
    bool operator==(const ExchangeReceived& other) const
    {
        return m_uMessage == other.m_uMessage && m_wParam == other.m_wParam && m_lParam == other.m_lParam;
    }
};

// A static reached through a function, because the window procedure is a plain callback with no
// access to the fixture.
std::vector<ExchangeReceived>& ExchangeInbox()
{
    static std::vector<ExchangeReceived> inbox;
    return inbox;
}

// Records WM_COMMAND alone, so other window traffic cannot disturb the comparisons.
LRESULT CALLBACK ExchangeWindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        ExchangeInbox().push_back({message, wParam, lParam});
    return 0;
}

// The object travels as its bare address in lParam, so a match means the very same object, not an
// equal one.
LPARAM ExchangeAddress(const void* object) { return (LPARAM) reinterpret_cast<intptr_t>(object); }
ExchangeReceived ExchangeCommand(u32 command, const void* object)
{
    return {WM_COMMAND, (WPARAM)command, ExchangeAddress(object)};
}

class EditorExchange : public ::testing::Test
{
protected:
    // The order matters: the window class before the window, the component pools before the
    // patterns that name them, and the messenger before the manager that listens to it.
    void SetUp() override
    {
        tfWin32Reset();
        ExchangeInbox().clear();
        WNDCLASSEXW type = {};
        type.cbSize = sizeof(type);
        type.lpfnWndProc = ExchangeWindowProc;
        type.lpszClassName = u"EditorExchangeWindow";
        ASSERT_NE(0, RegisterClassExW(&type));
        m_hWindow = CreateWindowExW(0, u"EditorExchangeWindow", u"editor", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWindow);
        ExchangeInbox().clear(); // what creation brought is no command

        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sltCoEditableLayout>("SLTCOEDITABLELAYOUT", sltCoEditableLayout::E_COMPONENT_TYPE);
        m_pBoth = m_pWorld->AddPattern("BOTH", {"SLTCOEDITABLELAYOUT", "SLTCOEDITABLEDATA"});
        m_pDataOnly = m_pWorld->AddPattern("DATA", {"SLTCOEDITABLEDATA"});
        m_pLayoutOnly = m_pWorld->AddPattern("LAYOUT", {"SLTCOEDITABLELAYOUT"});
        m_pNeither = m_pWorld->AddPattern("NEITHER", {});

        m_pMessenger = std::make_unique<vbViewMessenger>();
        ASSERT_TRUE(m_pMessenger->Init());
        m_pManager = std::make_unique<amaEditorExchangeManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        // The window is handed over last; without one the manager forwards nothing.
        m_pManager->SetEditorWindow(m_hWindow);
    }
    // Undoes the set-up from the listener down: the manager goes before its messenger, and the
    // entities before the world that holds their pools and prototypes.
    void TearDown() override
    {
        m_pManager->Exit();
        m_pManager.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        tfWin32Reset();
    }

    // The fixture owns the entity and the caller gets a plain pointer. It stays valid when the
    // vector grows, since only the unique_ptr moves and not the entity.
    ceEntity* NewEntity(ceEntityPattern* pattern)
    {
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        m_vEntities.push_back(std::move(entity));
        return m_vEntities.back().get();
    }
    // The layout definition is what the layout commands carry, not the component or the entity. An
    // entity without the component fails the expectation and gives null.
    static sltLayoutDefinition* Edited(ceEntity* entity)
    {
        auto* layout = static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
        EXPECT_NE(nullptr, layout);
        return layout ? layout->GetDefinition() : nullptr;
    }
    // Through the messenger, as the view sends it.
    void Send(s32 type, void* data) { m_pMessenger->Send(cmeMessage(type, data)); }
    // Hands every posted message waiting for the window to it.
    static void Pump()
    {
        MSG message;
        // PM_REMOVE takes each message off the queue, so the loop ends when it is empty. The null
        // window means messages for any window of this thread.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    tfRecordingLog m_oLog; // the items without a layout entry report it
    HWND m_hWindow = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pBoth = nullptr;
    ceEntityPattern* m_pDataOnly = nullptr;
    ceEntityPattern* m_pLayoutOnly = nullptr;
    ceEntityPattern* m_pNeither = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::unique_ptr<vbViewMessenger> m_pMessenger;
    std::unique_ptr<amaEditorExchangeManager> m_pManager;
};

// An entity with both components gives two commands, the layout's first and then its own: 60 then
// 70 when added. With data alone just 70 comes, with a layout alone just 60.
TEST_F(EditorExchange, EditableEntitiesSendTheirLayoutBeforeThemselves)
{
    ceEntity* both = NewEntity(m_pBoth);
    ceEntity* data = NewEntity(m_pDataOnly);
    ceEntity* layout = NewEntity(m_pLayoutOnly);
    ceEntity* neither = NewEntity(m_pNeither);
    ASSERT_NE(nullptr, Edited(both));
    const struct
    {
        s32 m_iType;
        u32 m_uLayoutCommand;
        u32 m_uEntityCommand;
    } cases[] = {
        {vbEMessageType_ONEDITABLEENTITY_ADDED, 60, 70},
        {vbEMessageType_ONEDITABLEENTITY_REMOVED, 61, 71},
        {vbEMessageType_ONEDITABLEENTITY_CHANGED, 62, 72},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_iType);
        ExchangeInbox().clear();
        Send(c.m_iType, both);
        EXPECT_EQ((std::vector<ExchangeReceived>{ExchangeCommand(c.m_uLayoutCommand, Edited(both)),
                                                 ExchangeCommand(c.m_uEntityCommand, both)}),
                  ExchangeInbox());
        ExchangeInbox().clear();
        Send(c.m_iType, data);
        EXPECT_EQ((std::vector<ExchangeReceived>{ExchangeCommand(c.m_uEntityCommand, data)}), ExchangeInbox());
        ExchangeInbox().clear();
        Send(c.m_iType, layout);
        EXPECT_EQ((std::vector<ExchangeReceived>{ExchangeCommand(c.m_uLayoutCommand, Edited(layout))}),
                  ExchangeInbox());
        ExchangeInbox().clear();
        // Neither an entity without the two components nor a null pointer produces a command.
        Send(c.m_iType, neither);
        Send(c.m_iType, nullptr);
        EXPECT_TRUE(ExchangeInbox().empty());
    }
    // Posted messages would show up in the inbox only now, so an empty inbox after pumping rules
    // them out.
    Pump();
    EXPECT_TRUE(ExchangeInbox().empty()); // all of them were sent, none was left queued
}

TEST_F(EditorExchange, SelectionAndSceneMessagesAreSentAndTheCameraPosted)
{
    // A plain int is enough, as these messages pass the pointer on without treating it as an
    // entity.
    int object = 0;
    const struct
    {
        // Three of the messages share command 31, so the editor cannot tell a single deselection
        // from a cleared selection or a destroyed scene by the command alone.
        s32 m_iType;
        u32 m_uCommand;
    } sent[] = {
        {vbEMessageType_ONSELECT, 30},
        {vbEMessageType_ONDESELECT, 31},
        {vbEMessageType_ONDESELECTALL, 31},
        {vbEMessageType_ONDESTROYSCENE, 31},
    };
    for (const auto& c : sent)
    {
        SCOPED_TRACE(c.m_iType);
        ExchangeInbox().clear();
        Send(c.m_iType, &object);
        EXPECT_EQ((std::vector<ExchangeReceived>{ExchangeCommand(c.m_uCommand, &object)}), ExchangeInbox());
    }

    ExchangeInbox().clear();
    Send(vbEMessageType_ONCAMERACHANGE, &object);
    EXPECT_TRUE(ExchangeInbox().empty()); // posted: not yet there when the handler returned
    Pump();
    // The posted command carries a null object although &object was sent with the message.
    EXPECT_EQ((std::vector<ExchangeReceived>{ExchangeCommand(32, nullptr)}), ExchangeInbox());
}

// Uses an entity with both components, which would give two commands if a type were taken for an
// editable one. COUNT and -1 stand for values outside the enumeration.
TEST_F(EditorExchange, RequestsAndSceneFileMessagesSendNothing)
{
    ceEntity* both = NewEntity(m_pBoth);
    for (s32 type : std::initializer_list<s32>{vbEMessageType_REQUESTSTATECHANGE, vbEMessageType_REQUESTCURSORCHANGE,
                                               vbEMessageType_ONLOADSCENE, vbEMessageType_ONSAVESCENE,
                                               vbEMessageType_ONCREATESCENE, (s32)vbEMessageType_COUNT, -1})
        Send(type, both);
    Pump();
    EXPECT_TRUE(ExchangeInbox().empty());
}

TEST_F(EditorExchange, WithoutAWindowOrOnceStoppedNothingIsForwarded)
{
    ceEntity* both = NewEntity(m_pBoth);
    EXPECT_EQ(m_hWindow, m_pManager->GetEditorWindow());
    // With no window the messages are dropped and not kept: the inbox holds a single command after
    // the window is set again and one selection is sent.
    m_pManager->SetEditorWindow(nullptr);
    for (s32 type : std::initializer_list<s32>{vbEMessageType_ONSELECT, vbEMessageType_ONDESTROYSCENE,
                                               vbEMessageType_ONCAMERACHANGE, vbEMessageType_ONEDITABLEENTITY_CHANGED})
        Send(type, both);
    Pump();
    EXPECT_TRUE(ExchangeInbox().empty());

    m_pManager->SetEditorWindow(m_hWindow);
    Send(vbEMessageType_ONSELECT, both);
    EXPECT_EQ(1u, ExchangeInbox().size());
    // The window is still set here, so the unchanged count of 1 comes from Stop alone. TearDown
    // still calls Exit on the stopped manager.
    EXPECT_TRUE(m_pManager->Stop()); // stops listening to the messenger
    Send(vbEMessageType_ONSELECT, both);
    EXPECT_EQ(1u, ExchangeInbox().size());
}

// Busy is the one question answered with false; the other steps return true.
TEST_F(EditorExchange, StepsAnswerTrueAndTheSceneSaveWritesNothing)
{
    EXPECT_TRUE(m_pManager->CanSave(0));
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_FALSE(m_pManager->IsBusy());
    // Runs the same call once on an empty writer and once on a reader with four bytes waiting.
    for (bool reading : {false, true})
    {
        const u8 bytes[4] = {1, 2, 3, 4};
        std::shared_ptr<oxStreamBin> stream = reading ? sbReaderOf(bytes, sizeof(bytes)) : sbNewWriter();
        cbSave save(kExchangeSaveVersion, 0);
        save.SetStream(stream);
        EXPECT_TRUE(m_pManager->SceneSerialize(*stream, save));
        // The position stays at 0 both ways: nothing is written, and none of the four waiting
        // bytes is consumed.
        EXPECT_EQ(0u, (u32)stream->Tell()) << reading;
    }
    EXPECT_TRUE(m_pManager->Stop());
    EXPECT_TRUE(m_pManager->Exit());
    // After Exit the manager can be initialised again, which also leaves it in a state for
    // TearDown to exit.
    EXPECT_TRUE(m_pManager->Init());
}
} // namespace
