// The sim-info component to its full form: messages keyed by prototype with the stamp and
// priority of the last call, ten kept highest first; the event icon and the alert icons hung
// under the entity's display node at the heights and positions their alerts give; disabling
// takes down only the alert icons; message 13 answers the "SimInfo" table through Lua.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbCoBaseDisplay.h"
#include "dgBillboardManager.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "ggBillboard.h"
#include "oxXML.h"
#include "saCoSimAlert.h"
#include "sbCoBasePosition.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "sgGraphic.h"
#include "vinCoSimInfo.h"
#include "vinSimInfoManager.h"

namespace
{
// The display node of the test entities: a graphic 8 high standing at (100, 200, 5).
class vinTestSimInfoDisplay : public dbCoBaseDisplay
{
public:
    // The box reaches from z 0 to 8, which gives icons without a position their height of 8. The
    // node's own z of 5 does not enter into it, because icons are its children and use local
    // coordinates. The uneven position (100, 200, 5) shows whether the node's place was subtracted
    // on each axis.
    void CreateNode() override
    {
        oxRefPtr<sgGraphic> node = sgGraphic::s_Create();
        node->SetBoundingBox(mmAABB(P3f(-1.0f, -1.0f, 0.0f), P3f(1.0f, 1.0f, 8.0f)));
        mmTransform transform;
        transform.m_Position = P3f(100.0f, 200.0f, 5.0f);
        node->SetLocalTransformRaw(transform);
        m_spNode = sgNodePtr(node.Get());
    }
};

// Message Mi gets priority i, so the expected order of a list can be read from the ids: M12 stands
// above M11.
std::string SimInfoCatalogueOf(int count)
{
    std::string text = "<messagelist>";
    for (int i = 1; i <= count; ++i)
        text += "<message><messageid>M" + std::to_string(i) + "</messageid><categoryid>c</categoryid><priority>" +
                std::to_string(i) +
                "</priority><duration>1</duration><typeid>t</typeid><textcomment>x</textcomment>"
                "</message>";
    return text + "</messagelist>";
}
} // namespace

class SimInfoMessages : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_Scripts.Init());
        // The billboard and effect managers and the effect factory must exist before any component
        // shows an icon, since each icon is a billboard with an effect.
        dgBillboardManager::Create()->Init();
        fxEffectManager::Create()->Reset();
        fxGameEffectFactory::s_Create();
        // The switch is static and so shared by all components and tests; it is set here so that a
        // test does not depend on what ran before.
        vinCoSimInfo::s_SetDisplayingIcons(true);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pManager = std::make_unique<vinSimInfoManager>();
        // Must come before the first AddMessage, which refuses ids that the catalogue lacks. M1 to
        // M12 are two more than a component can hold.
        ReadCatalogue(SimInfoCatalogueOf(12));
        m_pWorld->AddPool<vinCoSimInfo>("VINCOSIMINFO", vinCoSimInfo::E_COMPONENT_TYPE, 0, nullptr, m_pManager.get());
        m_pWorld->AddPool<vinTestSimInfoDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", vinCoSimInfo::E_BASE_POSITION_TYPE);
        m_pPlain = m_pWorld->AddPrototype(m_pWorld->AddPattern("PLAIN", {"VINCOSIMINFO"}));
        m_pShown = m_pWorld->AddPrototype(m_pWorld->AddPattern("SHOWN", {"VINCOSIMINFO", "DBCOBASEDISPLAY"}));
        m_pBased = m_pWorld->AddPrototype(
            m_pWorld->AddPattern("BASED", {"VINCOSIMINFO", "DBCOBASEDISPLAY", "SBCOBASEPOSITION"}));
    }
    void TearDown() override
    {
        // Components may still hold billboards and effects, so the entities go before the managers
        // that serve these; the script manager goes last because it was started first.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_pManager.reset();
        fxGameEffectFactory::s_Destroy();
        fxEffectManager::Destroy();
        dgBillboardManager::Destroy();
        vinCoSimInfo::s_SetDisplayingIcons(true, true);
        m_Scripts.Exit();
        sbSimTest::TearDown();
    }
    void ReadCatalogue(const std::string& text)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(text.c_str()));
        ASSERT_TRUE(m_pManager->ReadCatalogue(&document));
    }
    // Makes an enabled entity and returns its sim-info component. The node is created here by
    // hand, because icons can be hung only under an existing one; "PLAIN" entities have no display
    // and stay without a node. The entity belongs to m_vEntities.
    vinCoSimInfo* Make(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        m_vEntities.back()->Enable();
        ceEntity* entity = m_vEntities.back().get();
        if (auto* display = dynamic_cast<dbCoBaseDisplay*>(entity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE)))
            display->EnsureNode();
        return dynamic_cast<vinCoSimInfo*>(entity->GetComponent(vinCoSimInfo::E_COMPONENT_TYPE));
    }
    // Empty for an entity without a display component, so only callers with a "SHOWN" or "BASED"
    // entity may use the result directly.
    static sgNodePtr NodeOf(vinCoSimInfo* info)
    {
        auto* display =
            dynamic_cast<dbCoBaseDisplay*>(info->GetEntity()->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE));
        return display ? display->GetNode() : sgNodePtr();
    }
    // The fallback is a place that no case expects, so a missing billboard shows up as a wrong
    // position.
    static P3f LocalOf(const vinCoSimInfo::ShownIcon& icon)
    {
        return icon.m_pBillboard ? icon.m_pBillboard->GetLocalTransform().m_Position : P3f(-1.0f, -1.0f, -1.0f);
    }
    static std::vector<std::string> Keys(const vinCoSimInfo& info)
    {
        std::vector<std::string> keys;
        for (const vinMessage& message : info.GetMessages().GetMessages())
            keys.push_back(message.m_strId.c_str());
        return keys;
    }
    // Runs a chunk that returns one value and gives it as text. A compile or run error comes back
    // as "error: " and Lua's message, so a failed comparison shows the cause; a value that is
    // neither string nor number gives empty text. The stack is put back to its former height on
    // both paths.
    std::string Eval(const char* chunk)
    {
        lua_State* L = m_Scripts.GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out;
        if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        else if (lua_isstring(L, -1))
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // Message 13 to the component with a new global table "info".
    void AskInfo(vinCoSimInfo* info)
    {
        // Lua tables are references: the global "info" and the message parameter are the same
        // table, so what the component writes into the parameter can be read by a chunk given to
        // Eval.
        LuaPlus::LuaObject table;
        table.AssignNewTable(m_Scripts.GetLuaState()->GetCState());
        m_Scripts.GetLuaState()->GetLuaState()->GetGlobals().SetObject("info", table);
        cmeMessage message(vinCoSimInfo::E_MESSAGE_SCRIPT_INFO, info->GetEntity());
        // The parameter is a pointer to the local object, which is good only because OnMessage
        // runs before this function returns.
        message.SetParam<LuaPlus::LuaObject*>(0, &table);
        info->OnMessage(0, message);
    }

    tfRecordingLog m_Log;
    csScriptManager m_Scripts;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<vinSimInfoManager> m_pManager;
    ceEntityPrototype* m_pPlain = nullptr;
    ceEntityPrototype* m_pShown = nullptr;
    ceEntityPrototype* m_pBased = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(SimInfoMessages, TheSameIdTwiceKeepsOneWithTheSecondCallsStampAndPriority)
{
    scTimeManager clock;
    clock.CreateTimer(scTimerConfig("Sim", "", ""));
    scTimer* timer = clock.GetTimer(oxFixedString("Sim"));
    ASSERT_NE(timer, nullptr);
    // Message stamps are taken from the active timer, so creating the timer alone would not be
    // enough.
    clock.SetActiveTimer(oxFixedString("Sim"));
    vinCoSimInfo* info = Make(m_pPlain);
    ASSERT_NE(info, nullptr);
    // Turn 4, step 2; the later call at turn 7, step 1 has the higher turn but the lower step, so
    // both parts must be seen to change.
    timer->SetCounters(4, 2, 0);
    ASSERT_TRUE(info->AddMessage(oxString("M3")));
    ASSERT_TRUE(info->AddMessage(oxString("M5")));
    // The catalogue read again gives M3 a new default priority.
    ReadCatalogue("<messagelist><message><messageid>M3</messageid><categoryid>c</categoryid><priority>9</priority>"
                  "<duration>1</duration><typeid>t</typeid><textcomment>x</textcomment></message></messagelist>");
    timer->SetCounters(7, 1, 0);
    ASSERT_TRUE(info->AddMessage(oxString("M3")));
    // One M3, refreshed where it stands (the first call placed it below M5).
    EXPECT_EQ(Keys(*info), (std::vector<std::string>{"M5", "M3"}));
    const vinMessage& m3 = info->GetMessages().GetMessage(1);
    EXPECT_EQ(m3.m_uCreationTurn, 7u);
    EXPECT_EQ(m3.m_uCreationStep, 1u);
    // M3 now has priority 9 against M5's 5 and still stands second: a refresh changes stamp and
    // priority but does not sort again.
    EXPECT_EQ(m3.m_uPriority, 9u);
    // Refreshing M3 must leave the stamp of the other message alone.
    EXPECT_EQ(info->GetMessages().GetMessage(0).m_uCreationTurn, 4u);
    // An id the catalogue lacks, or of another case, changes nothing.
    EXPECT_FALSE(info->AddMessage(oxString("m5")));
    EXPECT_FALSE(info->AddMessage(oxString("UNKNOWN")));
    EXPECT_EQ(info->GetMessages().GetCount(), 2u);
}

TEST_F(SimInfoMessages, AFullListTakesOnlyAMessageAboveItsLowestAndStaysSortedHighestFirst)
{
    struct Case
    {
        const char* m_szNew;
        std::vector<std::string> m_vAfter;
    };
    // Ten held: M2 to M11 (priorities 2 to 11).
    const Case cases[] = {
        {"M12", {"M12", "M11", "M10", "M9", "M8", "M7", "M6", "M5", "M4", "M3"}},
        {"M1", {"M11", "M10", "M9", "M8", "M7", "M6", "M5", "M4", "M3", "M2"}},
    };
    for (const Case& c : cases)
    {
        vinCoSimInfo* info = Make(m_pPlain);
        // Added from lowest to highest, so each new message has to move to the front; simply
        // appending would give the reverse order.
        for (int i = 2; i <= 11; ++i)
            ASSERT_TRUE(info->AddMessage(oxString(("M" + std::to_string(i)).c_str())));
        // True is expected for M1 as well: the result tells that the id is known, not that the
        // message was kept.
        EXPECT_TRUE(info->AddMessage(oxString(c.m_szNew)));
        EXPECT_EQ(Keys(*info), c.m_vAfter) << c.m_szNew;
    }
    // However many calls, never more than ten.
    vinCoSimInfo* info = Make(m_pPlain);
    // Twelve ids compete for ten places in every round, so both refreshing a held message and
    // refusing a low one occur while the list is full.
    for (int round = 0; round < 3; ++round)
        for (int i = 1; i <= 12; ++i)
            info->AddMessage(oxString(("M" + std::to_string(i)).c_str()));
    EXPECT_EQ(info->GetMessages().GetCount(), 10u);
}

TEST_F(SimInfoMessages, AlertIconsStandAtTheDisplayHeightOrAtTheirAlertsPositions)
{
    const P3f a(110.0f, 230.0f, 5.0f);
    const P3f b(90.0f, 190.0f, 9.0f);
    struct Case
    {
        const char* m_szWhat;
        bool m_bBased;
        // A null pointer stands for an alert raised without a position.
        std::vector<const P3f*> m_vAlerts;
        std::vector<P3f> m_vIcons;
    };
    // Alerts without a position share one icon at (0, 0, 8): the second row has four alerts but
    // three icons, in order of first need. In the third row a gives 110 - 100 = 10, 230 - 200 = 30
    // and 5 - 5 + 12.5 = 12.5, and b gives -10, -10 and 9 - 5 + 12.5 = 16.5. Without a base
    // position the given coordinates are taken unchanged as local ones.
    const Case cases[] = {
        {"three without position: one icon at the display height",
         false,
         {nullptr, nullptr, nullptr},
         {P3f(0.0f, 0.0f, 8.0f)}},
        {"positioned without base position: as given, one each",
         false,
         {&a, nullptr, &b, nullptr},
         {a, P3f(0, 0, 8), b}},
        {"positioned with base position: less the node, raised by 12.5",
         true,
         {&a, &b},
         {P3f(10.0f, 30.0f, 12.5f), P3f(-10.0f, -10.0f, 16.5f)}},
    };
    const char* names[] = {"NoRoad", "NoPower", "NoWater", "Fire"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        vinCoSimInfo* info = Make(c.m_bBased ? m_pBased : m_pShown);
        // A component outside any entity is enough, as ShowAlertIcons reads the alerts straight
        // from its argument; no manager or Update is involved.
        saCoSimAlert alerts;
        for (size_t i = 0; i < c.m_vAlerts.size(); ++i)
            alerts.Add(oxFixedString(names[i]), c.m_vAlerts[i]);
        info->ShowAlertIcons(alerts);
        const auto& icons = info->GetAlertIcons();
        ASSERT_EQ(icons.size(), c.m_vIcons.size());
        for (size_t i = 0; i < icons.size(); ++i)
        {
            const P3f at = LocalOf(icons[i]);
            EXPECT_NEAR(at.x, c.m_vIcons[i].x, 1e-4f) << i;
            EXPECT_NEAR(at.y, c.m_vIcons[i].y, 1e-4f) << i;
            EXPECT_NEAR(at.z, c.m_vIcons[i].z, 1e-4f) << i;
            // The positions above are relative to this father, so an icon hung elsewhere would
            // stand in the wrong place even with the right numbers.
            EXPECT_EQ(icons[i].m_pBillboard->GetFather().Get(), NodeOf(info).Get());
            EXPECT_FLOAT_EQ(icons[i].m_pBillboard->GetSize(), vinCoSimInfo::s_fAlertIconSize);
            EXPECT_NE(icons[i].m_pEffect, nullptr);
        }
        // Shown again, the earlier icons go first.
        info->ShowAlertIcons(alerts);
        EXPECT_EQ(info->GetAlertIcons().size(), c.m_vIcons.size());
        // Counting the node's children shows that the old billboards were really detached and not
        // merely dropped from the component's list.
        EXPECT_EQ(NodeOf(info)->GetNbChild(), c.m_vIcons.size());
    }
    // No display node: no icon; the switch off: the shown ones go and none come.
    vinCoSimInfo* plain = Make(m_pPlain);
    saCoSimAlert alerts;
    alerts.Add(oxFixedString("Fire"), nullptr);
    plain->ShowAlertIcons(alerts);
    EXPECT_TRUE(plain->GetAlertIcons().empty());
    vinCoSimInfo* shown = Make(m_pShown);
    shown->ShowAlertIcons(alerts);
    // The same alerts do give an icon once there is a display node, so the empty result for the
    // plain entity comes from the missing node.
    ASSERT_EQ(shown->GetAlertIcons().size(), 1u);
    vinCoSimInfo::s_SetDisplayingIcons(false);
    // With the switch off the call still does the first half of its work: it takes down the shown
    // icon and then adds none.
    shown->ShowAlertIcons(alerts);
    EXPECT_TRUE(shown->GetAlertIcons().empty());
    EXPECT_EQ(NodeOf(shown)->GetNbChild(), 0u);
}

TEST_F(SimInfoMessages, DisablingKeepsOnlyTheEventIconAndDestructionTakesBoth)
{
    vinCoSimInfo* info = Make(m_pShown);
    saCoSimAlert alerts;
    const P3f at(1.0f, 2.0f, 3.0f);
    alerts.Add(oxFixedString("Fire"), &at);
    alerts.Add(oxFixedString("Crime"), nullptr);
    info->ShowAlertIcons(alerts);
    info->ShowIcon("Sick", 30.0f);
    // One icon for the positioned alert and one at the display height for the other.
    ASSERT_EQ(info->GetAlertIcons().size(), 2u);
    ASSERT_NE(info->GetEventIcon().m_pBillboard, nullptr);
    ASSERT_NE(info->GetEventIcon().m_pEffect, nullptr);
    // Held by a counted pointer so that its children can still be counted after the component has
    // been disabled and destroyed.
    const sgNodePtr node = NodeOf(info);
    // Two alert icons and one event icon; each has its own effect too, hence the three root
    // effects below.
    EXPECT_EQ(node->GetNbChild(), 3u);
    // The event icon stands at the display height and is bobbed for 2 by the effect manager.
    EXPECT_FLOAT_EQ(LocalOf(info->GetEventIcon()).z, 8.0f);
    EXPECT_EQ(fxEffectManager::GetInstance()->GetRootList()->GetChildren().size(), 3u);
    info->GetEntity()->Disable();
    EXPECT_TRUE(info->GetAlertIcons().empty());
    EXPECT_NE(info->GetEventIcon().m_pBillboard, nullptr);
    // Both alert billboards leave the node and their effects leave the root list, so a disabled
    // entity has nothing but its event icon left in either place: 3 - 2 = 1.
    EXPECT_EQ(node->GetNbChild(), 1u);
    EXPECT_EQ(fxEffectManager::GetInstance()->GetRootList()->GetChildren().size(), 1u);
    // A new event icon replaces the old one.
    info->ShowIcon("Fire", 12.0f, fxEffectPtr(), "");
    // Still one child, so the "Sick" billboard was detached before the new one was hung up.
    EXPECT_EQ(node->GetNbChild(), 1u);
    EXPECT_FLOAT_EQ(info->GetEventIcon().m_pBillboard->GetSize(), 12.0f);
    info->GetEntity()->Enable();
    // Called directly, so the component is still there to be read afterwards; it must let go of
    // billboard and effect, or the node and the effect manager would keep them.
    info->OnDestroy();
    EXPECT_EQ(info->GetEventIcon().m_pBillboard, nullptr);
    EXPECT_EQ(node->GetNbChild(), 0u);
    EXPECT_EQ(fxEffectManager::GetInstance()->GetRootList()->GetChildren().size(), 0u);
}

TEST_F(SimInfoMessages, TheSimInfoTableHoldsTheMessageKeysInStoredOrder)
{
    struct Case
    {
        std::vector<const char*> m_vAdded;
        const char* m_szTable;
    };
    // Without messages the table is still made and table.concat gives empty text, hence the
    // trailing space. "NOPE" is not in the catalogue and is never stored, so three keys remain,
    // ordered by priority 7, 4, 2 and not by the order of the calls.
    const Case cases[] = {
        {{}, "table 0 "},
        {{"M2", "M7", "NOPE", "M4"}, "table 3 M7,M4,M2"},
    };
    for (const Case& c : cases)
    {
        vinCoSimInfo* info = Make(m_pPlain);
        for (const char* id : c.m_vAdded)
            info->AddMessage(oxString(id));
        // Every call sets a new global "info", so a row does not read the table of the row before.
        AskInfo(info);
        EXPECT_EQ(Eval("local m = info.SimInfo.Messages "
                       "return type(m) .. ' ' .. #m .. ' ' .. table.concat(m, ',')"),
                  c.m_szTable);
    }
    // The same messages through the component's paths.
    vinCoSimInfo* pathed = Make(m_pPlain);
    pathed->AddMessage(oxString("M2"));
    pathed->AddMessage(oxString("M7"));
    struct Row
    {
        const char* m_szPath;
        const char* m_szText;
    };
    // Message numbers in a path start at 1 and follow the stored order, so Message1 is M7 although
    // M2 was added first. With two messages held, Message3 has nothing to show.
    const Row rows[] = {
        {"SimInfo/Messages/NbMessages", "2"},        {"SimInfo/Messages/Message1/LocKey", "M7"},
        {"SimInfo/Messages/Message2/Priority", "2"}, {"SimInfo/Messages/Message1/MessageProto/DefaultPriority", "7"},
        {"SimInfo/Messages/Message3/LocKey", "-"},
    };
    for (const Row& row : rows)
    {
        mpProperty* node = pathed->GetProperty(row.m_szPath);
        // A path without a node, a node without a variable and a variable that cannot be turned
        // into text all end as "-" in the comparison.
        mpBaseVariable* variable = node ? node->GetVariable(pathed) : nullptr;
        oxString text;
        const bool read = variable && variable->ToString(text);
        EXPECT_STREQ(read ? text.c_str() : "-", row.m_szText) << row.m_szPath;
    }
    EXPECT_EQ(pathed->GetProperty("SimInfo/Other"), nullptr);
    // Another message, or one without a table, is left alone.
    vinCoSimInfo* info = Make(m_pPlain);
    // Sent without any parameter, so the component has to look at the message number before it
    // reads a table.
    cmeMessage other(12, info->GetEntity());
    info->OnMessage(0, other);
    cmeMessage empty(vinCoSimInfo::E_MESSAGE_SCRIPT_INFO, info->GetEntity());
    // The right number with a null table; the call only has to return without touching it.
    empty.SetParam<LuaPlus::LuaObject*>(0, nullptr);
    info->OnMessage(0, empty);
}

TEST_F(SimInfoMessages, LoadingListsAnEnabledComponentOnce)
{
    vinCoSimInfo* info = Make(m_pPlain);
    // One save serves the write and both loads, so the single entry at the end means that writing
    // added none and the second load did not repeat the first.
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(info->Serialize(*out, &save));
    for (int i = 0; i < 2; ++i)
    {
        // A new reader each time, because the former one has already been read through.
        auto in = ReaderOf(*out);
        EXPECT_TRUE(info->Serialize(*in, &save));
    }
    EXPECT_EQ(save.GetUniqueList().size(), 1u);
}
