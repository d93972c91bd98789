/*
 * Runs the console, layer display and building editor commands through tables of texts and
 * compares what each leaves behind. A row initialises a new command with two texts, executes it
 * and checks the echo flag, the receivers' journal or the messages sent. These records are shared
 * between rows, so they are cleared before each one. The console test also changes the global view
 * links and the script manager, and puts both back at its end.
 */
#include "vcmViewTestReceivers.h"

// The Lua header is plain C, so its functions need C linkage to be found when linking.
extern "C"
{
#include <lua.h>
}

#include "csLuaState.h"
#include "csScriptManager.h"
#include "vbViewLinks.h"
#include "vcmCommandConsole.h"
#include "vcmCommandCursorBuildingEditor.h"
#include "vcmCommandDisplaySimInfo.h"

namespace
{
bool s_bInfoEcho = false;
bool s_bInfoEchoSeen = false;
// Copies the echo switch while the script is running, which the test could not see from outside.
// The 0 tells Lua that no results were pushed.
int vcmInfoReadEcho(lua_State*)
{
    s_bInfoEchoSeen = s_bInfoEcho;
    return 0;
}
} // namespace

TEST_F(vcmViewCommandFixture, ConsoleRunsItsLineWithTheEchoUpAndAlwaysSucceeds)
{
    csScriptManager* scripts = csScriptManager::s_CreateInstance();
    ASSERT_NE(nullptr, scripts);
    lua_register(scripts->GetLuaState()->GetCState(), "ReadEcho", &vcmInfoReadEcho);
    vbViewLinks::s_Get().m_pLogEchoSwitch = &s_bInfoEcho;
    struct Case
    {
        const char* line;
        bool echoSeen;
        bool error;
    } cases[] = {
        {"ReadEcho()", true, false},
        {"ReadEcho( ", false, true}, // syntax error: logged, still true
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Reset so that true can come only from this line; after the syntax error ReadEcho never
        // runs and it stays false.
        s_bInfoEchoSeen = false;
        m_Log.Clear();
        vcmCommandConsole command(&m_Desc);
        ASSERT_TRUE(InitWith(command, c.line, nullptr));
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(c.echoSeen, s_bInfoEchoSeen);
        // The echo must be down again after a failed line too.
        EXPECT_FALSE(s_bInfoEcho);
        EXPECT_EQ(c.error, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD) > 0);
    }
    vcmCommandConsole refused(&m_Desc);
    EXPECT_FALSE(InitWith(refused, nullptr, "x"));
    vbViewLinks::s_Get().m_pLogEchoSwitch = nullptr;
    csScriptManager::s_DestroyInstance();
}

TEST_F(vcmViewCommandFixture, DisplaySimInfoShowsHidesAndSetsOptions)
{
    // The number is the gradient used when the text gives none: Pollution shows 0.75, while a
    // fourth field of 0.5 replaces Crime's 0.25.
    m_Receivers.m_Layers["Pollution"] = vcmLayerInfo{vcmLayerInfo::E_TYPE_ARRAY, 0.75f};
    m_Receivers.m_Layers["Bus"] = vcmLayerInfo{vcmLayerInfo::E_TYPE_TRANSPORT, 0.5f};
    m_Receivers.m_Layers["Crime"] = vcmLayerInfo{3, 0.25f};
    struct Case
    {
        const char* first;
        const char* second;
        // The receiver calls in order. Fewer than three layer fields hide the layer, an unknown
        // layer causes no call, and the unreadable "x" keeps Bus at 0.5.
        std::vector<std::string> journal;
    } cases[] = {
        {"Layer", "", {"HideLayer"}},
        {"layer", "Pollution", {"HideLayer"}},
        {"LAYER", "Pollution;LayerIntensityMax", {"HideLayer"}},
        {"Layer", "Unknown;Mode;true", {}},
        {"Layer",
         "Pollution;Mode;TRUE",
         {"Texture Pollution", "ShowLayer Pollution LayerTexture on", "Gradient 0.750000"}},
        {"Layer", "Bus;placementpreview;false", {"ShowLayer Bus LayerTransportPreview off", "Gradient 0.500000"}},
        {"Layer", "Bus;Other;true;x", {"ShowLayer Bus LayerTransport on", "Gradient 0.500000"}},
        {"Layer", "Crime;LayerIntensitySum;true;0.5", {"ShowLayer Crime LayerIntensitySum on", "Gradient 0.500000"}},
        {"LayerAdd", "richness=3;other=1", {"Richness 3"}},
        {"LayerAdd", "Richness=2;RICHNESS=4;richness", {"Richness 2", "Richness 4"}},
        {"LayerAdd", "richness=x", {"Richness 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        m_Receivers.m_Journal.clear();
        vcmCommandDisplaySimInfo command(&m_Desc);
        ASSERT_TRUE(InitWith(command, c.first, c.second));
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(c.journal, m_Receivers.m_Journal);
    }
    vcmCommandDisplaySimInfo refused(&m_Desc);
    EXPECT_FALSE(InitWith(refused, "Layers", "x"));
    // A null second text is refused, although an empty one is accepted and hides the layer.
    EXPECT_FALSE(InitWith(refused, "Layer", nullptr));
}

TEST_F(vcmViewCommandFixture, BuildingEditorSelectsTopElementsUnderTheMouse)
{
    ceEntity* root = vcmFakeEntity(1);
    ceEntity* group = vcmFakeEntity(2);
    ceEntity* leaf = vcmFakeEntity(3);
    m_Receivers.m_pEditedRoot = root;
    m_Receivers.m_Parents[leaf] = group;
    struct Case
    {
        const char* second;
        bool hitLeaf;
        // Puts the leaf's parent in the selection, not the leaf, because the parent is what a
        // click on the leaf selects.
        bool leafSelected;
        std::vector<std::pair<s32, ceEntity*>> messages; // type, data
    } cases[] = {
        {"SELECTTHISONE", false, false, {{vbEMessageType_ONDESELECTALL, nullptr}, {vbEMessageType_ONSELECT, root}}},
        {"SELECTTHISONE", true, false, {{vbEMessageType_ONDESELECTALL, nullptr}, {vbEMessageType_ONSELECT, group}}},
        {"SELECTAPPEND", true, false, {{vbEMessageType_ONSELECT, group}}},
        {"SELECTAPPEND", true, true, {{vbEMessageType_ONDESELECT, group}}},
        {"DESELECTALL", true, false, {{vbEMessageType_ONDESELECTALL, nullptr}}},
        {"SELECTSOMETHING", true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        m_Messages.clear();
        m_Receivers.m_Hits.clear();
        if (c.hitLeaf)
        {
            vcmPickHit other;
            other.m_iKind = vcmPickHit::E_KIND_OBJECT;
            vcmPickHit hit;
            hit.m_iKind = vcmPickHit::E_KIND_COMPONENT;
            hit.m_pEntity = leaf;
            // The object hit comes first and must be passed over for the component hit behind it.
            m_Receivers.m_Hits = {other, hit};
        }
        m_Receivers.m_Selection[vcmECursorKind_BUILDINGEDITOR].clear();
        if (c.leafSelected)
            m_Receivers.m_Selection[vcmECursorKind_BUILDINGEDITOR].push_back(group);
        vcmCommandCursorBuildingEditor command(&m_Desc);
        ASSERT_TRUE(InitWith(command, "SELECTELEMENT", c.second));
        EXPECT_TRUE(command.Execute());
        // Stops here on a mismatch, since the loop indexes the messages by the expected count.
        ASSERT_EQ(c.messages.size(), m_Messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
        {
            EXPECT_EQ(c.messages[i].first, m_Messages[i].GetType());
            // Deselecting all carries the cursor kind as a parameter instead of an entity, so the
            // null in those rows is not compared.
            if (c.messages[i].first == vbEMessageType_ONDESELECTALL)
                EXPECT_EQ(vcmECursorKind_BUILDINGEDITOR, m_Messages[i].GetParam<s32>(0));
            else
                EXPECT_EQ(static_cast<void*>(c.messages[i].second), m_Messages[i].GetData());
        }
    }
    vcmCommandCursorBuildingEditor other(&m_Desc);
    EXPECT_TRUE(InitWith(other, "1", nullptr)); // DESTROYSELECTED: accepted, does nothing
    EXPECT_TRUE(other.Execute());
    EXPECT_FALSE(InitWith(other, "SELECT", nullptr));
    EXPECT_FALSE(InitWith(other, nullptr, nullptr));
}
