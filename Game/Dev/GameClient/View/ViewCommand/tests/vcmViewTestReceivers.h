/*
 * Lets view commands run without a real view. A test fills the public fields of the receivers, the
 * fixture puts them and a live messenger into the class-wide view context, and the commands reach
 * both from there. Afterwards the test reads the journal, the changed fields and the kept
 * messages. The context must be set before a command runs and emptied before the messenger is
 * deleted.
 */
#pragma once
// Receivers of the view command tests: a scripted world (states, cursors,
// selection, picks, layers) that writes every call to a journal, and a
// fixture with a live view messenger whose messages are kept.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ccmCommandDesc.h"
#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "oxString.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"
#include "vcmViewReceivers.h"

// Queries answer from the fields. Most setters only write a journal line, so a later query still
// gives the scripted value; SetCursor and SetSelection also change the state, and SetActorPicking
// changes it without a journal line. Queries, Pick and SetPlacementMode leave no trace in the
// journal.
class vcmTestReceivers : public vcmViewReceivers
{
public:
    std::vector<std::string> m_Journal;
    std::map<std::string, s32> m_States;
    std::map<s32, s32> m_StateCursor;
    // -1 stands for no cursor, as it does for an unknown state in FindState and
    // GetStateCursorKind.
    s32 m_iCurrentCursor = -1;
    std::map<s32, std::vector<ceEntity*>> m_Selection;
    std::vector<vcmPickHit> m_Hits;
    std::map<ceEntity*, ceEntity*> m_Parents;
    ceEntity* m_pEditedRoot = nullptr;
    std::map<std::string, vcmLayerInfo> m_Layers;
    // One answer per placement tool, indexed 0 to 12 and refusing by default.
    std::vector<bool> m_ToolAccepts = std::vector<bool>(13, false);
    bool m_bPlacementActive = false;
    f32 m_fHeight = 1.5f;
    f32 m_fRotation = 0.25f;
    P3f m_vOrigin = P3f(1.0f, 2.0f, 3.0f);
    P3f m_vDirection = P3f(0.0f, 0.0f, -1.0f);

    void Log(const std::string& line) { m_Journal.push_back(line); }

    void GetCursorRay(P3f& origin, P3f& direction) const override
    {
        origin = m_vOrigin;
        direction = m_vDirection;
    }
    bool m_bGameScene = false;
    bool m_bActorPicking = false;
    // The picking flag as it was during the last Pick. A command may switch actor picking on just
    // for the pick and off again, which m_bActorPicking alone would no longer show.
    bool m_bActorPickingAtPick = false;
    void Pick(const P3f&, const P3f&, std::vector<vcmPickHit>& hits) override
    {
        m_bActorPickingAtPick = m_bActorPicking;
        hits = m_Hits;
    }
    bool IsGameSceneCurrent() const override { return m_bGameScene; }
    void SetActorPicking(bool on) override { m_bActorPicking = on; }
    // Kinds 0, 1 and 2 exist; -1 and 3 do not.
    bool HasCursor(s32 kind) const override { return kind >= 0 && kind <= 2; }
    s32 GetCurrentCursorKind() const override { return m_iCurrentCursor; }
    void SetCursor(s32 kind) override
    {
        m_iCurrentCursor = kind;
        Log("SetCursor " + std::to_string(kind));
    }
    void SetCursorActive(s32 kind, bool active) override
    {
        Log("SetCursorActive " + std::to_string(kind) + (active ? " on" : " off"));
    }
    void SetPlacementCursorClass(const oxString& c, const oxString& o) override
    {
        Log(std::string("Class ") + c.c_str() + " | " + o.c_str());
    }
    ceEntity* GetFirstSelected(s32 kind) const override
    {
        auto it = m_Selection.find(kind);
        // The condition covers both a kind that was never selected and one whose list is empty.
        // The order matters, because it->second may be read only when the kind was found.
        return it == m_Selection.end() || it->second.empty() ? nullptr : it->second.front();
    }
    bool IsSelected(s32 kind, ceEntity* e) const override
    {
        auto it = m_Selection.find(kind);
        if (it == m_Selection.end())
            return false;
        for (ceEntity* s : it->second)
            if (s == e)
                return true;
        return false;
    }
    void SetSelection(s32 kind, ceEntity* e) override
    {
        // Replaces the whole selection of the kind. A null entity leaves an empty list, for which
        // GetFirstSelected gives null.
        m_Selection[kind].clear();
        if (e)
            m_Selection[kind].push_back(e);
        Log("SetSelection " + std::to_string(kind));
    }
    s32 FindState(const char* name) const override
    {
        auto it = m_States.find(name);
        return it == m_States.end() ? -1 : it->second;
    }
    void SetStateScreen(s32 state, const char* screen) override
    {
        Log("Screen " + std::to_string(state) + " " + screen);
    }
    void SendStateMessage(s32 state, s32 index, const char* text) override
    {
        Log("StateMessage " + std::to_string(state) + " " + std::to_string(index) + " " + text);
    }
    s32 GetStateCursorKind(s32 state) const override
    {
        auto it = m_StateCursor.find(state);
        return it == m_StateCursor.end() ? -1 : it->second;
    }
    f32 GetHeightOffset() const override { return m_fHeight; }
    f32 GetRotationAngle() const override { return m_fRotation; }
    // Journal only: GetHeightOffset keeps answering m_fHeight. std::to_string writes six decimals,
    // so 1.5 appears as "Height 1.500000"; the rotation, gradient and other float lines follow the
    // same form.
    void SetHeightOffset(f32 v) override { Log("Height " + std::to_string(v)); }
    void SetRotationAngle(f32 v) override { Log("Rotation " + std::to_string(v)); }
    // The level's ground, when a test gives one (m_bLevel).
    bool m_bLevel = false;
    f32 m_aLevel[4] = {-1024.0f, -1024.0f, 1024.0f, 1024.0f};
    // The bounds are written even when the answer is false, so a caller must go by the result and
    // not by the values.
    bool GetLevelArea(f32& minX, f32& minY, f32& maxX, f32& maxY) const override
    {
        minX = m_aLevel[0];
        minY = m_aLevel[1];
        maxX = m_aLevel[2];
        maxY = m_aLevel[3];
        return m_bLevel;
    }
    void PlacementMouseDownLeft(const P3f&, const P3f&) override { Log("DownLeft"); }
    void PlacementMouseUpLeft(const P3f&, const P3f&) override { Log("UpLeft"); }
    void PlacementMouseDownRight(const P3f&, const P3f&) override { Log("DownRight"); }
    bool IsPlacementActive() const override { return m_bPlacementActive; }
    // Indexes without a range check, so tool must be from 0 to 12 unless the test enlarges
    // m_ToolAccepts.
    bool SetPlacementMode(s32 tool, const oxString&) override { return m_ToolAccepts[(size_t)tool]; }
    void SetPlacementOptions(const oxString& o) override { Log(std::string("Options ") + o.c_str()); }
    // When the layer is unknown, out is left as it was.
    bool FindLayer(const char* name, vcmLayerInfo& out) const override
    {
        auto it = m_Layers.find(name);
        if (it == m_Layers.end())
            return false;
        out = it->second;
        return true;
    }
    void PrepareLayerTexture(const char* name) override { Log(std::string("Texture ") + name); }
    void HideLayer() override { Log("HideLayer"); }
    void ShowLayer(const char* name, const char* mode, bool visible) override
    {
        Log(std::string("ShowLayer ") + name + " " + mode + (visible ? " on" : " off"));
    }
    void SetLayerGradient(f32 g) override { Log("Gradient " + std::to_string(g)); }
    void SetLayerRichness(s32 r) override { Log("Richness " + std::to_string(r)); }
    ceEntity* GetParentElement(ceEntity* e) const override
    {
        auto it = m_Parents.find(e);
        return it == m_Parents.end() ? nullptr : it->second;
    }
    ceEntity* GetEditedRoot() override { return m_pEditedRoot; }
    // Looks only at the pointer, because the entities in these tests may be fake addresses that
    // must not be read.
    bool IsEnabled(ceEntity* e) const override { return e != nullptr; }
};

// Distinct fake entity addresses: only compared, never used.
inline ceEntity* vcmFakeEntity(uintptr_t n) { return reinterpret_cast<ceEntity*>(n * 64); }

class vcmViewCommandFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        mpPropertyManager::Create(false);
        m_pMessenger = new vbViewMessenger();
        m_Connection = m_pMessenger->Connect([this](const cmeMessage& m) { m_Messages.push_back(m); });
        // A local is enough because s_SetViewContext keeps a copy. The messenger and the receivers
        // it points to are not copied and must outlive the context.
        vcmViewContext context;
        context.m_pViewMessenger = m_pMessenger;
        context.m_pReceivers = &m_Receivers;
        vcmCommandBase::s_SetViewContext(&context);
    }
    void TearDown() override
    {
        // First of all, so that the class holds no pointer to the messenger deleted below. The
        // connection is cut before the messenger goes, and the property manager, created before
        // it, is destroyed after it.
        vcmCommandBase::s_SetViewContext(nullptr);
        m_Connection.disconnect();
        delete m_pMessenger;
        mpPropertyManager::Destroy();
    }
    // Init of a command with texts; a null text stands for a missing argument.
    template <class Command>
    bool InitWith(Command& command, const char* first, const char* second)
    {
        // Null and "" stay different: null passes no argument, "" passes an empty string. Both
        // strings end with the call.
        oxString a(first ? first : ""), b(second ? second : "");
        return command.Init(first ? &a : nullptr, second ? &b : nullptr);
    }

    tfStringTableLog m_Log; // first: the names below are interned
    vcmTestReceivers m_Receivers;
    vbViewMessenger* m_pMessenger = nullptr;
    boost::signals2::connection m_Connection;
    // Copies of what the messenger sent, in order of arrival; a test that counts messages per step
    // has to clear this itself.
    std::vector<cmeMessage> m_Messages;
    ccmCommandDesc m_Desc{oxFixedString("TEST"), 0};
};
