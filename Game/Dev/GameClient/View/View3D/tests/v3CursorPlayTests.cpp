// The play cursor and the visit cursor: the single selection with its highlight, the
// CursorPlay and CursorVisit commands their input posts, and the visit cursor's meeting places
// with the VISIT script calls. The selection messages the base sends come back to the cursor as
// the cursor manager routes them.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camEvent.h"
#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "ceEntityPrototype.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ctTagManager.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "cmeMessage.h"
#include "dbDisplayUtils.h"
#include "dtCoTransportLine.h"
#include "dtHighlightState.h"
#include "oxXML.h"
#include "sbSimMessenger.h"
#include "v3CursorPlay.h"
#include "v3CursorTestSupport.h"
#include "v3CursorVisit.h"
#include "vcmCommandBase.h"
#include "vcmCommandCursorPlay.h"
#include "vcmCommandCursorVisit.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"
#include "vcmViewReceivers.h"

namespace
{
// The command manager with every built-in command type; what the cursors post stays queued.
class v3PlayCommands : public ccmCommandManager
{
public:
    v3PlayCommands()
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
    ~v3PlayCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            if (prototype)
                OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    // "<type>:<event>" of every queued command.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> out;
        for (ccmCommand* command : m_vPending)
        {
            std::string text = std::to_string(command->GetDesc()->GetTypeId());
            if (const auto* play = dynamic_cast<const vcmCommandCursorPlay*>(command))
                text += ":" + std::to_string((s32)play->GetCommandType().GetValue());
            out.push_back(text);
        }
        return out;
    }
};

// The highlight switches the selection display's highlight service hands the entities, in
// order, as their editor displays see them.
std::vector<std::pair<const ceEntity*, bool>>* g_pHighlights = nullptr;
class PlayHighlightListener : public ceComponent
{
public:
    PlayHighlightListener() { BindPool("PLAYEDITORDISPLAY"); }
    void OnMessage(s32, const cmeMessage& message) override
    {
        if (message.GetType() == dtCoTransportLine::E_MESSAGE_HIGHLIGHT && g_pHighlights)
            g_pHighlights->emplace_back(static_cast<const ceEntity*>(message.GetData()),
                                        message.GetParam<u8>(dtCoTransportLine::k_HighlightShowOffset) != 0);
    }
};

class PlayCursorWorld : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        ASSERT_TRUE(m_oDisplay.Init());
        g_pHighlights = &m_vHighlights;
        // The four entities get an editor display that hears the highlight messages.
        m_oWorld.AddPool<PlayHighlightListener>("PLAYEDITORDISPLAY", dbDisplayUtils::E_EDITOR_DISPLAY_COMPONENT);
        ceEntityPattern* patterns[] = {m_oWorld.AddPattern("PlayPatternA", {"PLAYEDITORDISPLAY"}),
                                       m_oWorld.AddPattern("PlayPatternB", {"PLAYEDITORDISPLAY"})};
        for (u32 i = 0; i < 4; ++i)
            ASSERT_TRUE(m_aEntities[i].Init(m_oWorld.AddPrototype(patterns[i / 2])));
        m_pSimMessenger = std::make_unique<sbSimMessenger>();
        v3Cursor::s_SetViewContext(&m_oContext);
        // The messages come back to the cursor as the cursor manager hands them on.
        m_Routing = m_oMessenger.Connect([this](const cmeMessage& message) {
            auto* entity = static_cast<ceEntity*>(message.GetData());
            if (message.GetType() == vbEMessageType_ONSELECT)
                m_pRouted->OnSelect(entity);
            else if (message.GetType() == vbEMessageType_ONDESELECT && m_pRouted->IsSelected(entity))
                m_pRouted->OnDeselect(entity);
        });
        ASSERT_TRUE(m_oPlay.Ignite());
        ASSERT_TRUE(m_oVisit.Ignite());
        ASSERT_EQ(m_oDisplay.GetSelectionDisplay(), m_oPlay.GetHighlight());
    }
    void TearDown() override
    {
        m_oPlay.Stop();
        m_oVisit.Stop();
        m_Routing.disconnect();
        v3Cursor::s_SetViewContext(nullptr);
        g_pHighlights = nullptr;
        m_pSimMessenger.reset();
        for (ceEntity& entity : m_aEntities)
            if (entity.IsValid())
                entity.Destroy();
        m_oDisplay.Exit();
        v3CursorWorldTest::TearDown();
    }
    // The highlight switches since the last call, "+a" on, "-b" off.
    std::string Switches()
    {
        std::string out;
        for (const auto& [entity, on] : m_vHighlights)
            out += (on ? "+" : "-") + NameOf(entity);
        m_vHighlights.clear();
        return out;
    }
    std::string Highlighted() const { return Letters(m_oDisplay.GetSelectionDisplay()->GetSelection()); }

    dbCursorManager m_oDisplay;
    v3CursorPlay m_oPlay;
    v3CursorVisit m_oVisit;
    v3Cursor* m_pRouted = &m_oPlay;
    std::vector<std::pair<const ceEntity*, bool>> m_vHighlights;
    std::unique_ptr<sbSimMessenger> m_pSimMessenger;
    boost::signals2::connection m_Routing;
};

// The visit cursor over a tag manager with "meetingplace" and a script recording the VISIT calls.
class PlayCursor : public PlayCursorWorld
{
protected:
    void SetUp() override
    {
        PlayCursorWorld::SetUp();
        ASSERT_TRUE(m_oTags.Init());
        m_oTags.DeclareTag(v3CursorVisit::k_szMeetingPlaceTag);
        m_oTags.DeclareTag("shop");
        for (u32 i = 0; i < 4; ++i)
        {
            // a and c are meeting places, b and d shops.
            oxXML document;
            ASSERT_TRUE(document.Parse(i % 2 == 0 ? "<Place><Tag>meetingplace</Tag></Place>"
                                                  : "<Place><Tag>shop</Tag></Place>"));
            m_aPrototypes[i].Create(&document);
            ASSERT_TRUE(m_aEntities[i].SetPrototype(&m_aPrototypes[i]));
        }
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
            "calls = ''\nVISIT = {}\n"
            "function VISIT:OnSelectEntity() assert(self == VISIT) calls = calls .. 'S' end\n"
            "function VISIT:OnDeselectEntity() assert(self == VISIT) calls = calls .. 'D' end"));
    }
    void TearDown() override
    {
        for (ceEntity& entity : m_aEntities)
            entity.SetPrototype(nullptr);
        csScriptManager::s_DestroyInstance();
        m_oTags.Exit();
        PlayCursorWorld::TearDown();
    }
    std::string Calls()
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "calls");
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        m_pScripts->GetLuaState()->DoString("calls = ''");
        return out;
    }

    ctTagManager m_oTags;
    ceEntityPrototype m_aPrototypes[4];
    csScriptManager* m_pScripts = nullptr;
};

TEST_F(PlayCursor, SelectionKeepsOneEntityAndSwitchesTheHighlightOnlyOnAChange)
{
    // Each row acts on the state the previous rows left.
    struct Row
    {
        const char* act; // "S x" SelectOnly through the messages, "D x" OnDeselect, "A" OnDeselectAll
        const char* selection;
        const char* switches;
    } rows[] = {
        {"S a", "a", "+a"},   {"S a", "a", ""}, // the selected entity again: the highlight is left alone
        {"S b", "b", "-a+b"},                   // the previous one off, the new one on
        {"D a", "b", ""},                       // another entity's deselection keeps the selection
        {"D b", "", "-b"},                      // the selected one's empties it
        {"S c", "c", "+c"},   {"A", "", "-c"},  {"A", "", ""},
    };
    for (const Row& row : rows)
    {
        const std::string act = row.act;
        ceEntity* entity = act.size() > 2 ? &m_aEntities[act[2] - 'a'] : nullptr;
        if (act[0] == 'S')
            m_oPlay.SelectOnly(entity);
        else if (act[0] == 'D')
            m_oPlay.OnDeselect(entity);
        else
            m_oPlay.OnDeselectAll();
        EXPECT_EQ(row.selection, Letters(m_oPlay.GetSelection())) << act;
        EXPECT_EQ(row.selection, Highlighted()) << act;
        EXPECT_EQ(row.switches, Switches()) << act;
    }
}

TEST_F(PlayCursor, InputPostsCursorPlayCommandsAndLeavesTheArrowsToTheCamera)
{
    const camEvent event;
    const std::string play = std::to_string((s32)vcmECommandType_CURSORPLAY);
    auto of = [&play](vcmECommandEventType type) { return play + ":" + std::to_string((s32)type); };
    {
        v3PlayCommands commands;
        m_oPlay.OnMouseDownLeft(event);
        m_oPlay.OnMouseUpLeft(event);
        m_oPlay.OnMouseDownRight(event);
        EXPECT_FALSE(m_oPlay.OnMouseUpRight(event));
        m_oPlay.OnCursorSuppr(event);
        EXPECT_TRUE(m_oPlay.OnCursorEsc(event));
        m_oPlay.OnMouseMove(event);
        EXPECT_FALSE(m_oPlay.OnCursorArrow(event));
        EXPECT_EQ(
            (std::vector<std::string>{of(vcmECommandEventType_MOUSEDOWNLEFT), of(vcmECommandEventType_MOUSEDOWNRIGHT),
                                      of(vcmECommandEventType_SUPPR), of(vcmECommandEventType_DESELECT)}),
            commands.Queued());
    }

    // The visit cursor: no Suppr, its presses as CursorVisit (the release posts nothing),
    // Escape as the play cursor's.
    v3PlayCommands visit;
    m_oVisit.OnCursorSuppr(event);
    m_oVisit.OnMouseDownLeft(event);
    m_oVisit.OnMouseUpLeft(event);
    m_oVisit.OnMouseDownRight(event);
    EXPECT_TRUE(m_oVisit.OnCursorEsc(event));
    const std::string visitType = std::to_string((s32)vcmECommandType_CURSORVISIT);
    EXPECT_EQ((std::vector<std::string>{visitType + ":" + std::to_string((s32)vcmECommandEventType_MOUSEDOWNLEFT),
                                        visitType + ":" + std::to_string((s32)vcmECommandEventType_MOUSEDOWNRIGHT),
                                        of(vcmECommandEventType_DESELECT)}),
              visit.Queued());
}

TEST_F(PlayCursor, TheVisitCursorSelectsOnlyMeetingPlacesAndTellsTheScriptEveryDeselection)
{
    m_pRouted = &m_oVisit;
    struct Row
    {
        const char* entity; // "" null
        const char* selection;
        const char* calls;
        const char* switches;
    } rows[] = {
        {"b", "", "", ""},                                  // a shop is never selected
        {"a", "a", "S", "+a"},                              // a meeting place is
        {"b", "", "D", "-a"},                               // a shop drops the selection, with the script told
        {"c", "c", "S", "+c"},    {"c", "c", "DS", "-c+c"}, // the selected one again: deselected, then selected
        {"a", "a", "DS", "-c+a"}, {"", "", "D", "-a"},      {"", "", "", ""},
    };
    for (const Row& row : rows)
    {
        ceEntity* entity = *row.entity ? &m_aEntities[row.entity[0] - 'a'] : nullptr;
        m_oVisit.SelectOnly(entity);
        EXPECT_EQ(row.selection, Letters(m_oVisit.GetSelection())) << row.entity;
        EXPECT_EQ(row.selection, Highlighted()) << row.entity;
        EXPECT_EQ(row.calls, Calls()) << row.entity;
        EXPECT_EQ(row.switches, Switches()) << row.entity;
    }
    // Activation, on or off, deselects without a script call.
    m_oVisit.SelectOnly(&m_aEntities[2]);
    Calls();
    Switches();
    m_oVisit.Activate(true);
    EXPECT_EQ("", Letters(m_oVisit.GetSelection()));
    EXPECT_EQ("-c", Switches());
    EXPECT_EQ("", Calls());
}

TEST_F(PlayCursor, AFailingVisitScriptKeepsTheSelectionAndAnEntityWithoutPrototypeIsNeverSelected)
{
    m_pRouted = &m_oVisit;
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("VISIT = nil"));
    m_oVisit.SelectOnly(&m_aEntities[0]);
    EXPECT_EQ("a", Letters(m_oVisit.GetSelection())) << "the script's failure is only reported";
    EXPECT_LE(1u, m_oLog.CountFrom(oxLogType_ERROR, "SCRIPT"));
    m_oVisit.SelectOnly(nullptr);
    // An entity without a prototype is no meeting place.
    m_aEntities[0].SetPrototype(nullptr);
    m_oVisit.SelectOnly(&m_aEntities[0]);
    EXPECT_EQ("", Letters(m_oVisit.GetSelection()));
}
// The view's answers for the visit cursor command: the pick gives one entity, the visit
// cursor (7) holds the selection.
class v3VisitReceivers : public vcmViewReceivers
{
public:
    explicit v3VisitReceivers(v3CursorVisit& visit) : m_rVisit(visit) {}
    bool HasCursor(s32 kind) const override { return kind == vcmECursorKind_VISIT; }
    void Pick(const P3f&, const P3f&, std::vector<vcmPickHit>& hits) override
    {
        hits.clear();
        vcmPickHit hit;
        hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
        hit.m_pEntity = m_pUnder;
        if (m_pUnder)
            hits.push_back(hit);
    }
    ceEntity* GetFirstSelected(s32 kind) const override
    {
        return kind == vcmECursorKind_VISIT && !m_rVisit.GetSelection().empty() ? m_rVisit.GetSelection().front()
                                                                                : nullptr;
    }
    void SetSelection(s32 kind, ceEntity* entity) override
    {
        if (kind == vcmECursorKind_VISIT)
            m_rVisit.SelectOnly(entity);
    }

    v3CursorVisit& m_rVisit;
    ceEntity* m_pUnder = nullptr;
};

using VisitCursorCommandOnTheVisitCursor = PlayCursor;

// The visit cursor's click, posted as the command, selects the meeting place under the
// pointer through the play command's logic with one VISIT:OnSelectEntity call.
TEST_F(VisitCursorCommandOnTheVisitCursor, ALeftPressSelectsTheMeetingPlaceUnderThePointerOnce)
{
    m_pRouted = &m_oVisit;
    v3VisitReceivers receivers(m_oVisit);
    vcmViewContext context;
    context.m_pReceivers = &receivers;
    vcmCommandBase::s_SetViewContext(&context);
    ccmCommandDesc desc(oxFixedString("CURSORVISIT"), (s32)vcmECommandType_CURSORVISIT);
    const oxString down("MouseDownLeft");
    const struct
    {
        const char* under; // "" nothing
        const char* selection;
        const char* calls;
    } rows[] = {
        {"a", "a", "S"}, // a meeting place
        {"b", "", "D"},  // a shop: the selection dropped
        {"c", "c", "S"}, // another meeting place
        {"", "", "D"},   // nothing under the pointer
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.under);
        receivers.m_pUnder = *row.under ? &m_aEntities[row.under[0] - 'a'] : nullptr;
        vcmCommandCursorVisit command(&desc);
        ASSERT_TRUE(command.Init(&down, nullptr));
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(row.selection, Letters(m_oVisit.GetSelection()));
        EXPECT_EQ(row.calls, Calls());
    }
    vcmCommandBase::s_SetViewContext(nullptr);
}
} // namespace
