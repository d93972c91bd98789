/*
 * The fixture builds the entities, opens the messenger and connects a recorder, so what a cursor
 * sends ends up as short strings in m_vMessages. Nothing here routes a sent message back to a
 * cursor, so its list changes only when a test or a derived fixture calls it. The letters a to d
 * stand for the entities, which lets tests write lists as strings. SetUp fills m_oContext but does
 * not install it: a derived fixture hands it to the cursors after SetUp and takes it back before
 * TearDown closes the messenger.
 */
#pragma once
// The cursor tests' world: four entities of two patterns (a and b of pattern 0,
// c and d of pattern 1), a view messenger whose messages are recorded, and a
// cursor that keeps its list as the messages come back and writes down every call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "v3Cursor.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"

// Calls of the recording cursors, "<name>:<call>", in order.
typedef std::vector<std::string> v3CallLog;

class v3RecordingCursor : public v3Cursor
{
public:
    explicit v3RecordingCursor(v3CallLog* log = nullptr) : m_pLog(log) {}

    // The comma notes the call first and then yields true. The base class is not called, so these
    // overrides do no more than log.
    bool Init() override { return Note("Init"), true; }
    bool Exit() override { return Note("Exit"), true; }
    bool Ignite() override { return Note("Ignite"), true; }
    bool Stop() override { return Note("Stop"), true; }
    void Update(const cglTimeDesc&) override { Note("Update"); }
    void Activate(bool active) override { Note(active ? "Activate(1)" : "Activate(0)"); }
    void OnSelect(ceEntity* entity) override
    {
        Note("OnSelect");
        AddToSelection(entity);
    }
    void OnDeselect(ceEntity* entity) override
    {
        Note("OnDeselect");
        RemoveFromSelection(entity);
    }
    void OnDeselectAll() override
    {
        Note("OnDeselectAll");
        // The base empties the list; the override only adds the log entry in front.
        v3Cursor::OnDeselectAll();
    }
    bool OnCursorArrow(const camEvent&) override { return Note("CursorArrow"), m_bClaimsArrows; }
    void OnCursorSuppr(const camEvent&) override { Note("CursorSuppr"); }
    void OnMouseMove(const camEvent&) override { Note("MouseMove"); }
    void OnMouseDownLeft(const camEvent&) override { Note("MouseDownLeft"); }
    void OnMouseUpLeft(const camEvent&) override { Note("MouseUpLeft"); }
    void OnMouseDownRight(const camEvent&) override { Note("MouseDownRight"); }

    // Puts the entities in the list without a message.
    void Hold(const std::vector<ceEntity*>& entities)
    {
        for (ceEntity* entity : entities)
            AddToSelection(entity);
    }
    bool Drop(ceEntity* entity) { return RemoveFromSelection(entity); }
    bool Take(ceEntity* entity) { return AddToSelection(entity); }

    bool m_bClaimsArrows = false;

private:
    void Note(const char* call)
    {
        // The name is read at each call, so entries follow a later SetName, and a cursor without a
        // name logs ":Init". With a null log nothing is written.
        if (m_pLog)
            m_pLog->push_back(std::string(GetName().c_str()) + ":" + call);
    }
    // Not owned: the log has to outlive the cursor's last noted call.
    v3CallLog* m_pLog;
};

class v3CursorWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPatternA = m_oWorld.AddPattern("CursorPatternA", {});
        m_pPatternB = m_oWorld.AddPattern("CursorPatternB", {});
        ceEntityPattern* patterns[] = {m_pPatternA, m_pPatternA, m_pPatternB, m_pPatternB};
        for (u32 i = 0; i < 4; ++i)
            m_aEntities[i].SetPattern(patterns[i]);
        ASSERT_TRUE(m_oMessenger.Init());
        m_oContext.m_pViewMessenger = &m_oMessenger;
        // Any other message type is recorded as "?", so an unexpected message fails a comparison
        // instead of vanishing.
        m_Recording = m_oMessenger.Connect([this](const cmeMessage& message) {
            const char* kind = message.GetType() == vbEMessageType_ONSELECT     ? "S"
                               : message.GetType() == vbEMessageType_ONDESELECT ? "D"
                                                                                : "?";
            m_vMessages.push_back(std::string(kind) + " " + NameOf(static_cast<ceEntity*>(message.GetData())));
        });
    }
    void TearDown() override
    {
        // The recorder captures the fixture, so it is cut off while the fixture is still whole.
        m_Recording.disconnect();
        m_oMessenger.Exit();
    }

    ceEntity* a() { return &m_aEntities[0]; }
    ceEntity* b() { return &m_aEntities[1]; }
    ceEntity* c() { return &m_aEntities[2]; }
    ceEntity* d() { return &m_aEntities[3]; }
    std::string NameOf(const ceEntity* entity) const
    {
        // Entities are matched by address. A pointer from outside the array gives "?", a null one
        // "null".
        for (u32 i = 0; i < 4; ++i)
            if (entity == &m_aEntities[i])
                return std::string(1, (char)('a' + i));
        return entity ? "?" : "null";
    }
    // The entities of a list by their letters.
    std::string Letters(const v3Cursor::EntityList& list) const
    {
        std::string out;
        for (const ceEntity* entity : list)
            out += NameOf(entity);
        return out;
    }
    v3Cursor::EntityList ListOf(const std::string& letters)
    {
        // Order and duplicates are kept, so "bcc" gives b, c, c. Letters outside a to d would
        // index past the array.
        v3Cursor::EntityList list;
        for (char letter : letters)
            list.push_back(&m_aEntities[letter - 'a']);
        return list;
    }
    std::vector<ceEntity*> VectorOf(const std::string& letters)
    {
        const v3Cursor::EntityList list = ListOf(letters);
        return std::vector<ceEntity*>(list.begin(), list.end());
    }

    // Members are destroyed in reverse order, so the entities go before the world that made their
    // patterns.
    ceTestWorld m_oWorld;
    tfRecordingLog m_oLog;
    ceEntityPattern* m_pPatternA = nullptr;
    ceEntityPattern* m_pPatternB = nullptr;
    ceEntity m_aEntities[4];
    vbViewMessenger m_oMessenger;
    vcmViewContext m_oContext;
    std::vector<std::string> m_vMessages; // "S a", "D b", ...
    boost::signals2::connection m_Recording;
};
