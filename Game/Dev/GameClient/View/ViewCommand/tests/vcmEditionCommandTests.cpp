/*
 * Pins down when an edition command is copied into the history and whether it does or undoes its
 * work, with one table run through a single test. Each row sets up a replaying or idle command
 * link and an empty history, then a command made with or without Init and with or without property
 * data, and counts copies, Do calls and Undo calls after one Execute. Link and history register
 * themselves on construction, so they come before the command runs and are fresh for each row.
 */
#include "vcmViewTestReceivers.h"

#include <vector>

#include "ccmGameCommandLink.h"
#include "oxXML.h"
#include "vcmCommandEdition.h"
#include "vcmEditionHistory.h"

namespace
{
// Counts its Do and Undo calls; its duplicates start counting from zero.
class EditionCounter : public vcmCommandEdition
{
public:
    EditionCounter(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}
    ccmCommand* Clone() override { return OX_NEW(E_POOL) EditionCounter(m_pDesc, true); }
    vcmCommandEdition* Duplicate() override
    {
        // Built as recording, yet a duplicate of a history copy must not record: CopyEditionFields
        // has to overwrite the flag.
        EditionCounter* copy = OX_NEW(E_POOL) EditionCounter(m_pDesc, true);
        copy->CopyEditionFields(*this);
        return copy;
    }
    bool Do() override
    {
        ++m_iDone;
        return true;
    }
    bool Undo() override
    {
        ++m_iUndone;
        return true;
    }
    int m_iDone = 0;
    int m_iUndone = 0;
};

// The history's storage: the copies it is handed, deleted with it.
class EditionStore : public vcmEditionHistory
{
public:
    EditionStore() { s_Register(this); }
    ~EditionStore() override
    {
        for (vcmCommandEdition* copy : m_vCopies)
            OX_DELETE(copy);
    }
    // Takes ownership; the destructor deletes what was appended.
    void Append(vcmCommandEdition* copy) override { m_vCopies.push_back(copy); }
    std::vector<vcmCommandEdition*> m_vCopies;
};

// The command manager as the history sees it: replaying or not.
class EditionReplayLink : public ccmGameCommandLink
{
public:
    explicit EditionReplayLink(bool replaying) : m_bReplaying(replaying) { s_Register(this); }
    // The link is a local of the loop body, so it must be withdrawn before the next row registers
    // its own.
    ~EditionReplayLink() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return m_bReplaying; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char*, const char*, const char*) override { return false; }
    bool m_bReplaying;
};
} // namespace

class EditionCommand : public vcmViewCommandFixture
{};

TEST_F(EditionCommand, HistoryGrowsOnlyForRecordingCommandsOutsideReplay)
{
    struct Case
    {
        const char* name;
        bool replaying;
        // Init switches recording on, which is why the rows without it leave no copy even outside
        // replay.
        bool init;          // made through Init, as the command manager makes commands
        const char* record; // property data the command is read from, or null
        size_t copies;
        int done;
        int undone;
    } cases[] = {
        {"user command", false, true, nullptr, 1, 1, 0},
        {"replayed do", true, true, "<Command>TEST<Undo>0</Undo></Command>", 0, 1, 0},
        {"replayed undo", true, true, "<Command>TEST<Undo>1</Undo></Command>", 0, 0, 1},
        {"history copy", false, false, nullptr, 0, 1, 0},
        {"copy undoing", false, false, "<Command>TEST<Undo>1</Undo></Command>", 0, 0, 1},
        {"undo from a record", false, true, "<Command>TEST<Undo>1</Undo></Command>", 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditionReplayLink link(c.replaying);
        EditionStore history;
        EditionCounter command(&m_Desc, false);
        if (c.init)
        {
            ASSERT_TRUE(command.Init(nullptr, nullptr));
        }
        // Read after Init, so the last row shows that property data sets the direction without
        // switching recording off: one copy, no Do, one Undo.
        if (c.record)
        {
            oxXML doc;
            ASSERT_TRUE(doc.Parse(c.record));
            ASSERT_TRUE(command.Serialize(doc.GetFirstChild(), true));
        }
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(c.done, command.m_iDone);
        EXPECT_EQ(c.undone, command.m_iUndone);
        // Stops the test on a mismatch, because the first copy is fetched by index below.
        ASSERT_EQ(c.copies, history.m_vCopies.size());
        if (c.copies == 0)
            continue;
        // The copy carries the direction and never records again, nor do its duplicates.
        vcmCommandEdition* copy = history.m_vCopies[0];
        EXPECT_FALSE(copy->IsRecord());
        EXPECT_EQ(command.IsUndo(), copy->IsUndo());
        EXPECT_STREQ("TEST", copy->GetTypeName());
        vcmCommandEdition* again = copy->Duplicate();
        EXPECT_FALSE(again->IsRecord());
        // Executed with the history still registered, so an unwanted record would raise the count
        // from 1 to 2.
        EXPECT_TRUE(again->Execute());
        EXPECT_EQ(1u, history.m_vCopies.size());
        OX_DELETE(again);
    }
}
