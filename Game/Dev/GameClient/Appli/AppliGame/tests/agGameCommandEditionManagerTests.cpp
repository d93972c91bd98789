/*
 * Drives the edition history through posted and replayed commands and checks what it keeps. A
 * counting edition class sits in the command factory table, so posting by name creates one and the
 * next frame executes it; shared counters then tell whether Do or Undo ran. The history stores
 * duplicates of the executed editions, and two callbacks note which edition is current at each add
 * or remove. Counters, switch and seen list are static, so the fixture resets them before each
 * test.
 */
#include "agCommandTestSupport.h"

#include "agGameCommandEditionManager.h"
#include "vcmCommandEdition.h"

namespace
{
// An edition that counts what it did and undid in shared counters.
class agCountingEdition : public vcmCommandEdition
{
public:
    static inline int s_iDone = 0;
    static inline int s_iUndone = 0;
    static inline bool s_bDuplicates = true;
    agCountingEdition(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}
    ccmCommand* Clone() override { return OX_NEW(E_POOL) agCountingEdition(m_pDesc, true); }
    vcmCommandEdition* Duplicate() override
    {
        if (!s_bDuplicates)
            return nullptr;
        // The copy is built with record true, yet the first test expects the stored entry to
        // report false, so the flag has to change after construction.
        agCountingEdition* copy = OX_NEW(E_POOL) agCountingEdition(m_pDesc, true);
        copy->CopyEditionFields(*this);
        return copy;
    }
    bool Do() override
    {
        ++s_iDone;
        return true;
    }
    bool Undo() override
    {
        ++s_iUndone;
        return true;
    }
};

ccmCommand* agMakeCountingEdition(ccmCommandDesc* desc)
{
    return OX_NEW(vcmCommandBase::E_POOL) agCountingEdition(desc, false);
}

std::vector<vcmCommandEdition*> s_vEditionSeen;
// The callback gets no argument, so the edition concerned can only be read from the static current
// pointer while the call lasts.
void agOnEditionAdded() { s_vEditionSeen.push_back(agGameCommandEditionManager::s_pCurrentCommand); }
void agOnEditionRemoved() { s_vEditionSeen.push_back(agGameCommandEditionManager::s_pCurrentCommand); }

class agEditionFixture : public agCommandFixture
{
protected:
    enum : u32
    {
        // The slot that the name EDITIONMOVEENTITY resolves to, which is why the tests post that
        // name.
        E_EDITION_TYPE = 10,
    };
    void SetUp() override
    {
        agCommandFixture::SetUp();
        // Must be in place before a test calls MakeManager, since the manager looks at the
        // factories when it starts.
        vcmCommandFactories::s_Set(E_EDITION_TYPE, &agMakeCountingEdition);
        agCountingEdition::s_iDone = 0;
        agCountingEdition::s_iUndone = 0;
        agCountingEdition::s_bDuplicates = true;
        s_vEditionSeen.clear();
        m_pHistory = agGameCommandEditionManager::s_CreateInstance();
    }
    void TearDown() override
    {
        agGameCommandEditionManager::s_DestroyInstance();
        vcmCommandFactories::s_Set(E_EDITION_TYPE, nullptr);
        agCommandFixture::TearDown();
    }
    agGameCommandEditionManager* m_pHistory = nullptr;
};
} // namespace

TEST_F(agEditionFixture, RecordStoresDuplicatesThatDoNotRecordAgain)
{
    agGameCommandManager& manager = MakeManager();
    m_pHistory->SetCallbacks(&agOnEditionAdded, &agOnEditionRemoved);
    ASSERT_TRUE(manager.PostCommandByName("EDITIONMOVEENTITY", nullptr, nullptr));
    Frame(0.02f);
    EXPECT_EQ(1, agCountingEdition::s_iDone);
    ASSERT_EQ(1u, m_pHistory->GetCommands().size());
    vcmCommandEdition* stored = m_pHistory->GetCommands()[0];
    EXPECT_FALSE(stored->IsRecord());
    EXPECT_EQ((std::vector<vcmCommandEdition*>{stored}), s_vEditionSeen); // the copy, not the executed one

    // Undo through a posted copy: runs Undo, adds nothing.
    stored->SetUndo(true);
    manager.PostEditionCommand(stored);
    Frame(0.02f);
    EXPECT_EQ(1, agCountingEdition::s_iUndone);
    EXPECT_EQ(1u, m_pHistory->GetCommands().size());

    agCountingEdition::s_bDuplicates = false; // a copy that cannot be made is not stored
    manager.PostCommandByName("EDITIONMOVEENTITY", nullptr, nullptr);
    Frame(0.02f);
    // The edition itself still runs, so Do counts 2 while the history stays at 1.
    EXPECT_EQ(2, agCountingEdition::s_iDone);
    EXPECT_EQ(1u, m_pHistory->GetCommands().size());
    m_pHistory->SetCallbacks(nullptr, nullptr);
}

TEST_F(agEditionFixture, ReplayedEditionsActButNeverGrowTheHistory)
{
    agGameCommandManager& manager = MakeManager();
    WriteText(LocalPath("edit.xml"), "<Header/><Command>EDITIONMOVEENTITY<FrameID>1</FrameID></Command>"
                                     "<Command>EDITIONMOVEENTITY<FrameID>2</FrameID><Undo>1</Undo></Command>");
    // With offset 0 the stamps fall on frames 1 and 2, so four frames cover both. The Undo field
    // makes the second command count as an undo, giving one of each.
    ASSERT_TRUE(manager.LoadAndReplayFile("edit.xml", 0));
    for (int i = 0; i < 4; ++i)
        Frame(0.02f);
    EXPECT_EQ(1, agCountingEdition::s_iDone);
    EXPECT_EQ(1, agCountingEdition::s_iUndone);
    EXPECT_TRUE(m_pHistory->GetCommands().empty());
}

TEST_F(agEditionFixture, ResetRemoveAndExitEmptyTheHistory)
{
    agGameCommandManager& manager = MakeManager();
    for (int i = 0; i < 3; ++i)
        manager.PostCommandByName("EDITIONMOVEENTITY", nullptr, nullptr);
    Frame(0.02f);
    ASSERT_EQ(3u, m_pHistory->GetCommands().size());
    // Taken by value, so the pointers can still be compared after the history has dropped its
    // entries.
    const std::vector<vcmCommandEdition*> entries = m_pHistory->GetCommands();

    m_pHistory->SetCallbacks(&agOnEditionAdded, &agOnEditionRemoved);
    // Has the same type as the stored entries, so the check shows that removal goes by pointer and
    // not by type.
    agCountingEdition stranger(manager.GetDesc(E_EDITION_TYPE), false);
    m_pHistory->RemoveCommand(&stranger); // not in the history: nothing
    EXPECT_TRUE(s_vEditionSeen.empty());
    m_pHistory->RemoveCommand(entries[1]);
    EXPECT_EQ(1u, s_vEditionSeen.size());
    // The current pointer is set for the callback and null again afterwards.
    EXPECT_EQ(nullptr, agGameCommandEditionManager::s_pCurrentCommand);
    ASSERT_EQ(2u, m_pHistory->GetCommands().size());

    s_vEditionSeen.clear();
    EXPECT_TRUE(m_pHistory->Reset());
    EXPECT_EQ((std::vector<vcmCommandEdition*>{entries[0], entries[2]}), s_vEditionSeen); // oldest first
    EXPECT_TRUE(m_pHistory->GetCommands().empty());
    EXPECT_EQ(nullptr, agGameCommandEditionManager::s_pCurrentCommand);

    s_vEditionSeen.clear();
    manager.PostCommandByName("EDITIONMOVEENTITY", nullptr, nullptr);
    Frame(0.02f);
    // The add callback is still installed and has just noted the new edition; without this clear
    // the check after Exit would fail.
    s_vEditionSeen.clear();
    EXPECT_TRUE(m_pHistory->Exit()); // no callbacks
    EXPECT_TRUE(s_vEditionSeen.empty());
    EXPECT_TRUE(m_pHistory->GetCommands().empty());
    EXPECT_EQ(nullptr, agGameCommandEditionManager::s_pCurrentCommand);
    m_pHistory->SetCallbacks(nullptr, nullptr);
    m_pHistory->Init();
}

TEST_F(agEditionFixture, RecordingEditionWithoutHistoryDoesNothing)
{
    agGameCommandManager& manager = MakeManager();
    agGameCommandEditionManager::s_DestroyInstance();
    manager.PostCommandByName("EDITIONMOVEENTITY", nullptr, nullptr);
    Frame(0.02f);
    // Without a history the recording edition is not executed at all, rather than run unrecorded.
    EXPECT_EQ(0, agCountingEdition::s_iDone);
    // Gives the fixture's TearDown an instance to destroy.
    m_pHistory = agGameCommandEditionManager::s_CreateInstance();
}
