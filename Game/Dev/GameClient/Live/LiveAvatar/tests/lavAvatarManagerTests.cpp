// The avatar manager's queue operations: each writes its data into the avatar
// and appends its command; unknown names give their reports and false.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "lavAvatarManager.h"
#include "snetNetworkManager.h"

// Checks the avatar manager's operations by name against a live manager holding two avatars, Ann
// with a description and Bob without one. A test calls an operation, then looks the avatar up
// again to read its command list and stored data, and compares error counts in the recording log
// taken before and after. SetUp builds the manager afresh for each test. TearDown calls Stop
// before Exit because Exit reports corruption while avatars remain in the table.
class Avatars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made before the first assertion: gtest runs TearDown even after a failed SetUp, and
        // TearDown uses the pointer untested.
        m_pManager = std::make_unique<lavAvatarManager>();
        ASSERT_TRUE(m_pManager->Init());
        lavAvatarDesc ann;
        ann.m_strName = "Ann";
        ann.m_strDescription = "ann.sgbin";
        ASSERT_TRUE(m_pManager->Create(ann, -1));
        lavAvatarDesc bob;
        bob.m_strName = "Bob";
        ASSERT_TRUE(m_pManager->Create(bob, -1));
    }
    void TearDown() override
    {
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
    }
    boost::shared_ptr<lavAvatar> Ann() const { return m_pManager->FindAvatar("Ann"); }

    // Declared before the manager, so it is built first and destroyed last and can record whatever
    // the manager logs.
    tfRecordingLog m_Log;
    std::unique_ptr<lavAvatarManager> m_pManager;
};

// "ann" differs from the existing "Ann" only in case, so the rows also show that lookup is
// case-sensitive.
TEST_F(Avatars, UnknownNamesAreReportedAndRefused)
{
    struct Case
    {
        const char* m_szText;
        // Lambdas without captures convert to this plain pointer, so each row gets the manager as
        // an argument instead of capturing the fixture.
        bool (*m_pCall)(lavAvatarManager&);
    };
    const oxUniString text(u"hi");
    // GetPRS gives a transform and no bool, so its row turns a default transform into false. The
    // SetPRSAvatar row pairs the unknown name with the known Bob, so just one report is due.
    const Case cases[] = {
        {"[lavAvatarManager] Destroy : unknown avatar \"ann\".", [](lavAvatarManager& m) { return m.Destroy("ann"); }},
        {"[lavAvatarManager] SetPRS : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return m.SetPRS("ann", mmTransform(), -1); }},
        {"[lavAvatarManager] SetMotion : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return m.SetMotion("ann", "wave", true, -1); }},
        {"[lavAvatarManager] SetSaynete : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return m.SetSaynete("ann", "a.saynete", nullptr, -1); }},
        {"[lavAvatarManager] AvatarSetDescription : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return m.AvatarSetDescription("ann", "x"); }},
        {"[lavAvatarManager] SetPRSAvatar : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return m.SetPRSAvatar("ann", "Bob", -1); }},
        {"[lavAvatarManager] GetPRS : unknown avatar \"ann\"",
         [](lavAvatarManager& m) { return !(m.GetPRS("ann") == mmTransform()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szText);
        // Counting before the call ties the check to this call: exactly one new report with this
        // text.
        const size_t before = m_Log.Count(oxLogType_ERROR, c.m_szText);
        EXPECT_FALSE(c.m_pCall(*m_pManager));
        EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR, c.m_szText));
    }
    EXPECT_TRUE(Ann()->GetCommands().empty()) << "a refused call queues nothing on the avatar of the other case";
}

// The second name is looked up even when the first has failed, so one call gives two errors.
TEST_F(Avatars, SetPRSAvatarReportsBothUnknownNames)
{
    // Counted without a text filter, so an extra error of another wording would fail the test as
    // well.
    const size_t before = m_Log.Count(oxLogType_ERROR);
    EXPECT_FALSE(m_pManager->SetPRSAvatar("Cid", "Dan", -1));
    EXPECT_EQ(before + 2, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lavAvatarManager] SetPRSAvatar : unknown avatar \"Dan\""));
    // The same call with two known names succeeds, so the refusal above comes from the names.
    EXPECT_TRUE(m_pManager->SetPRSAvatar("Ann", "Bob", -1));
}

TEST_F(Avatars, QueuedCommandsCarryTheirKindStampAndData)
{
    mmTransform target;
    target.m_Position.Set(1.f, 2.f, 3.f);
    ASSERT_TRUE(m_pManager->SetPRS("Ann", target, 9));
    ASSERT_TRUE(m_pManager->SetMotion("Ann", "wave", false, 9));
    ASSERT_TRUE(m_pManager->SetSaynete("Ann", "a.saynete", nullptr, 9));
    // Differs from the opaque white used when no colour is given, so a dropped argument would
    // show.
    const mgColor blue(0, 0, 255, 128);
    ASSERT_TRUE(m_pManager->ChatText("Ann", "Bob", oxUniString(u"hello"), false, true, &blue));
    boost::shared_ptr<lavAvatar> ann = Ann();
    const s32 kinds[] = {lavAvatar::E_COMMAND_MOVE, lavAvatar::E_COMMAND_MOTION, lavAvatar::E_COMMAND_SAYNETE,
                         lavAvatar::E_COMMAND_CHAT};
    // All three stamped calls pass 9, but only the saynete command carries it; the move and motion
    // commands are queued with -1. ChatText takes no stamp and queues -1 too.
    const s32 stamps[] = {-1, -1, 9, -1};
    // Fatal on purpose: the loop indexes four entries and would read past the end of a shorter
    // list.
    ASSERT_EQ(4u, ann->GetCommands().size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kinds[i], ann->GetCommands()[i].m_iType) << i;
        EXPECT_EQ(stamps[i], ann->GetCommands()[i].m_iStamp) << i;
    }
    EXPECT_EQ(target, ann->GetPRS());
    EXPECT_EQ("wave", std::string(ann->GetMotionName().c_str()));
    // A fresh avatar has its motion looped and its chat flag set, so false here and for the chat
    // flag below proves that the arguments were stored.
    EXPECT_FALSE(ann->IsMotionLooped());
    EXPECT_EQ("a.saynete", std::string(ann->GetSaynetePath().c_str()));
    // Compares addresses: the face target is the very avatar in the table, not a copy.
    EXPECT_EQ(m_pManager->FindAvatar("Bob"), ann->GetFaceTarget());
    EXPECT_TRUE(ann->GetChatText() == oxUniString(u"hello"));
    EXPECT_FALSE(ann->IsChatFlag());
    EXPECT_TRUE(ann->IsRed());
    EXPECT_EQ(blue.GetARGB(), ann->GetChatColor().GetARGB());
}

TEST_F(Avatars, ChatWithoutColourIsWhiteAndRefusesUnknownFaceTargets)
{
    const size_t errors = m_Log.Count(oxLogType_ERROR);
    // Here the speaker is known and the face target is not; the next call has the speaker unknown.
    // Either one is enough to refuse.
    EXPECT_FALSE(m_pManager->ChatText("Ann", "Cid", oxUniString(u"x"), true, false, nullptr));
    EXPECT_FALSE(m_pManager->ChatText("Cid", "", oxUniString(u"x"), true, false, nullptr));
    EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR)) << "chat refusals are silent";
    EXPECT_TRUE(Ann()->GetCommands().empty());
    // An empty face name means no target and is accepted, unlike a name that is not in the table.
    EXPECT_TRUE(m_pManager->ChatText("Ann", "", oxUniString(u"x"), true, false, nullptr));
    EXPECT_EQ(mgColor(255, 255, 255, 255).GetARGB(), Ann()->GetChatColor().GetARGB());
    EXPECT_FALSE(Ann()->GetFaceTarget());
}

TEST_F(Avatars, FreshAvatarDefaultsAndDescriptionChange)
{
    boost::shared_ptr<lavAvatar> ann = Ann();
    EXPECT_FLOAT_EQ(1.7f, ann->GetHeadHeight());
    EXPECT_EQ(-1, ann->GetCurrentStamp());
    EXPECT_TRUE(ann->IsMotionLooped());
    EXPECT_TRUE(ann->IsChatFlag());
    EXPECT_FALSE(ann->HasGivenPath());
    EXPECT_TRUE(ann->GetGivenPath().empty());
    EXPECT_EQ(nullptr, ann->GetPlace());
    // Bob was created without a description, so the text read back can only come from this call.
    ASSERT_TRUE(m_pManager->AvatarSetDescription("Bob", "bob.actor"));
    EXPECT_EQ("bob.actor", std::string(m_pManager->FindAvatar("Bob")->GetDesc().m_strDescription.c_str()));
}

TEST_F(Avatars, SayneteWithoutPlaceKeepsTheCurrentPlace)
{
    ASSERT_TRUE(m_pManager->SetSaynete("Ann", "a.saynete", nullptr, -1));
    // With a null place the pending place takes the current one, which is null on a fresh avatar.
    EXPECT_EQ(Ann()->GetPlace(), Ann()->GetPendingPlace());
    // The place is only kept by the avatar, never read: any address stands for one.
    static char s_Place;
    // The object is static because the avatar keeps the address after the test body ends, until
    // TearDown.
    auto* place = reinterpret_cast<ceEntity*>(&s_Place);
    ASSERT_TRUE(m_pManager->SetSaynete("Ann", "b.saynete", place, -1));
    EXPECT_EQ(place, Ann()->GetPendingPlace());
    EXPECT_EQ("b.saynete", std::string(Ann()->GetSaynetePath().c_str()));
}

// Create with a name already in the table replaces that avatar instead of refusing.
TEST_F(Avatars, ReplacingAnAvatarMovesTheNewOneToTheOldTarget)
{
    mmTransform target;
    target.m_Position.Set(4.f, 5.f, 6.f);
    // Gives the old Bob a target unlike a default transform, so the one handed over can be
    // recognised.
    ASSERT_TRUE(m_pManager->SetPRS("Bob", target, -1));
    // Holding the old avatar keeps it alive, so the new one cannot be given the same address and
    // the inequality below means something.
    boost::shared_ptr<lavAvatar> old = m_pManager->FindAvatar("Bob");
    lavAvatarDesc bob;
    bob.m_strName = "Bob";
    bob.m_strDescription = "new.sgbin";
    boost::shared_ptr<lavAvatar> fresh = m_pManager->Create(bob, 3);
    ASSERT_TRUE(fresh);
    EXPECT_NE(old, fresh);
    EXPECT_EQ(fresh, m_pManager->FindAvatar("Bob"));
    ASSERT_EQ(1u, fresh->GetCommands().size());
    EXPECT_EQ(lavAvatar::E_COMMAND_MOVE, fresh->GetCommands()[0].m_iType);
    // The stamp 3 given to Create does not reach this move command, which is queued with -1.
    EXPECT_EQ(-1, fresh->GetCommands()[0].m_iStamp);
    EXPECT_EQ(target, fresh->GetTarget());
    EXPECT_TRUE(Ann()->GetCommands().empty()) << "a new name queues nothing";
}

TEST_F(Avatars, ExitWithAvatarsLeftIsReported)
{
    const auto corruption = [](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText.find("[lavAvatarManager] Corruption.") != std::string::npos;
    };
    m_pManager->Exit();
    // One report for the whole table, although two avatars are left in it.
    EXPECT_EQ(1u, m_Log.CountIf(corruption));
    EXPECT_EQ(0u, m_pManager->GetAvatarCount()) << "the avatars go all the same";
    // A second round on the same manager: Init works again after Exit, and with Stop first the
    // count stays at 1.
    ASSERT_TRUE(m_pManager->Init());
    m_pManager->Stop();
    m_pManager->Exit();
    EXPECT_EQ(1u, m_Log.CountIf(corruption)) << "an emptied table exits quietly";
    // Leaves the manager initialised, as the Stop and Exit in TearDown expect.
    ASSERT_TRUE(m_pManager->Init());
}

TEST_F(Avatars, StopEmptiesTheTable)
{
    // The player's nickname makes the new avatar the local one.
    snetNetworkManager network;
    network.SetNickName("Cid");
    lavAvatarDesc cid;
    cid.m_strName = "Cid";
    ASSERT_TRUE(m_pManager->Create(cid, -1));
    // Checked before Stop, so the empty answer afterwards shows that Stop dropped the local avatar
    // and not that there was none.
    ASSERT_TRUE(m_pManager->GetLocalAvatar());
    m_pManager->Stop();
    EXPECT_EQ(0u, m_pManager->GetAvatarCount());
    EXPECT_FALSE(m_pManager->GetLocalAvatar());
}

TEST_F(Avatars, SceneSerializeWritesOneEmptyChunk)
{
    cbSave save(1, 0);
    auto out = sbNewWriter();
    // Two avatars are in the table, yet none of their data reaches the stream.
    EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
    const std::vector<u8> bytes = sbBytesOf(*out);
    // The eight bytes of a chunk of tag 0 with nothing inside.
    const std::vector<u8> golden = {0xaa, 0xaa, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
    EXPECT_EQ(golden, bytes);
    EXPECT_EQ(2u, m_pManager->GetAvatarCount()) << "saving changes nothing";
}
