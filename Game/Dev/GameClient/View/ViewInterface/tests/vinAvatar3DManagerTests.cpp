// The interface's avatar manager: position texts with any one-character
// separators, the trailing instant flag, refused texts, and the meeting place
// that needs its tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ctTagManager.h"
#include "sbCoBasePosition.h"
#include "snetNetworkManager.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "vinAvatar3DManager.h"

namespace
{
// A building connector with one plug, the only place it offers.
class vinAvatarTestBuilding : public stConnectorBuilding
{
public:
    // The only place lies at (5, 6, 7), which is the position the meeting place test expects back.
    vinAvatarTestBuilding() { m_Plug.SetPosition(P3f(5.0f, 6.0f, 7.0f)); }
    u32 GetPlugCount() const override { return 1; }
    // The method is const but hands out a writable plug, hence the cast. Index 0 is the only valid
    // one, in step with the count of 1, and a higher index gives null.
    stConnectorPlug* GetPlug(u32 index) const override
    {
        return index == 0 ? const_cast<stConnectorPlug*>(&m_Plug) : nullptr;
    }

private:
    stConnectorPlug m_Plug;
};

class vinAvatarTestPosition : public sbCoBasePosition
{
public:
    // The name has to match the one under which the test adds this component's pool to its world.
    vinAvatarTestPosition() { BindPool("SBCOBASEPOSITION"); }
    // Despite its name this returns the building connector, not a plug. The pointer is to a
    // member, so it lives only as long as the component.
    stConnectorBuilding* GetPlug() override { return &m_Building; }
    vinAvatarTestBuilding m_Building;
};
} // namespace

class Avatar3DManager : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pManager = std::make_unique<vinAvatar3DManager>();
        ASSERT_TRUE(m_pManager->Init());
        // "Ann" exists before each test body runs, so counts of avatars start at one.
        ASSERT_TRUE(m_pManager->CreateAvatar("Ann", "", 0));
    }
    void TearDown() override
    {
        // The manager exits and is deleted while the base fixture is still up, the reverse of
        // SetUp.
        m_pManager->Exit();
        m_pManager.reset();
        sbSimTest::TearDown();
    }
    // Both helpers follow the result of FindAvatar without a check, so they may be called only
    // while "Ann" exists.
    const mmTransform& Target() const { return m_pManager->FindAvatar("Ann")->GetTarget(); }
    size_t Moves() const { return m_pManager->FindAvatar("Ann")->GetCommands().size(); }

    tfRecordingLog m_Log;
    std::unique_ptr<vinAvatar3DManager> m_pManager;
};

TEST_F(Avatar3DManager, PositionTextsReadWithAnyOneCharacterSeparator)
{
    struct Case
    {
        const char* m_szText;
        bool m_bReads;
        bool m_bInstant;
    };
    // Ten numbers give position, scale and rotation, with exactly one character between
    // neighbours: two spaces fail because the second stands where a number should begin. The flag
    // needs a separator of its own, so "1true" still reads but is not instant, while ",, true" is.
    const Case cases[] = {
        {"1,2,3;4,5,6;0,0,0.5,1", true, false},
        {"1 2 3 4 5 6 0 0 0.5 1", true, false},
        {"1/2|3x4,5,6;0;0;0.5;1", true, false},
        {"1,2,3;4,5,6;0,0,0.5,1;true", true, true},
        {"1,2,3;4,5,6;0,0,0.5,1 false", true, false},
        {"1,2,3;4,5,6;0,0,0.5,1true", true, false},
        {"1,2,3;4,5,6;0,0,0.5,1,, true", true, true},
        {"1 2 3 4 5 6 0 0 0.5", false, false},
        {"1 2 3 4 5 6 0 0 0.5 ", false, false},
        {"1  2 3 4 5 6 0 0 0.5 1", false, false},
        {"1,2,3;4,5,6;0,0,nan,1", false, false},
        {"a,2,3;4,5,6;0,0,0.5,1", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szText);
        mmTransform read;
        bool instant = false;
        ASSERT_EQ(vinAvatar3DManager::s_ReadPRS(c.m_szText, read, instant), c.m_bReads);
        // After a refusal the outputs are not looked at; only the result counts.
        if (!c.m_bReads)
            continue;
        EXPECT_EQ(instant, c.m_bInstant);
        EXPECT_EQ(read.m_Position, P3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(read.m_Scale, P3f(4.0f, 5.0f, 6.0f));
        EXPECT_EQ(read.m_Rotation, mmQuat(0.0f, 0.0f, 0.5f, 1.0f));
    }
}

TEST_F(Avatar3DManager, TextsMoveTheAvatarOrAreReported)
{
    EXPECT_TRUE(m_pManager->SetPRSFromText("Ann", "1 2 3 1 1 1 0 0 0 1 true", 3));
    EXPECT_EQ(Target().m_Position, P3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(m_pManager->FindAvatar("Ann")->IsInstant());
    EXPECT_EQ(Moves(), 1u);

    // Nine numbers leave the rotation one short. The refusal must happen before anything is
    // applied, so the target stays at (1, 2, 3) and the command count at 1.
    EXPECT_FALSE(m_pManager->SetPRSFromText("Ann", "4 5 6 1 1 1 0 0 0", 3));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "[vinAvatar3DManager] SetPRS : Invalid PRS for avatar \"Ann\""), 1u);
    EXPECT_EQ(Target().m_Position, P3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Moves(), 1u);

    EXPECT_FALSE(m_pManager->SetPRSFromText("Bob", "1 2 3 1 1 1 0 0 0 1", 3));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "[lavAvatarManager] SetPRS : unknown avatar \"Bob\""), 1u);
}

TEST_F(Avatar3DManager, MeetingPlacesNeedTheirTag)
{
    ceTestWorld world;
    world.AddPool<vinAvatarTestPosition>("SBCOBASEPOSITION", 26);
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("BUILDING", {"SBCOBASEPOSITION"}));
    ceEntity building;
    ASSERT_TRUE(building.Init(prototype));
    building.Enable();
    mmTransform place;
    // With a single plug the random choice has one outcome, so the position can be compared
    // exactly.
    ASSERT_TRUE(m_pManager->GetRandomPlace(place, &building));
    EXPECT_EQ(place.m_Position, P3f(5.0f, 6.0f, 7.0f));

    // No tag manager, then a tag manager whose tag the building lacks.
    EXPECT_FALSE(m_pManager->MoveToMeetingPlace("Ann", &building));
    ctTagManager tags;
    // The tag now exists but the building does not carry it, so this refusal is about the building
    // and not about a missing manager.
    ASSERT_NE(tags.DeclareTag("meetingplace"), nullptr);
    EXPECT_FALSE(m_pManager->MoveToMeetingPlace("Ann", &building));
    // Without an entity and without a visit cursor there is nowhere to go.
    EXPECT_FALSE(m_pManager->MoveToMeetingPlace("Ann", nullptr));
    // None of the three refusals may leave a command behind or shift the target from its default.
    EXPECT_EQ(Moves(), 0u);
    EXPECT_EQ(Target(), mmTransform());
    // The entity is taken down by hand while the world declared before it, with its pool and
    // prototype, still exists.
    building.Disable();
    building.Destroy();
}

TEST_F(Avatar3DManager, ClearingForgetsEveryAvatar)
{
    // The player's nickname names the local avatar.
    snetNetworkManager network;
    network.SetNickName("Me");
    lavAvatarDesc local;
    local.m_strName = "Me";
    ASSERT_TRUE(m_pManager->Create(local, 0));
    EXPECT_EQ(m_pManager->GetLocalAvatar(), m_pManager->FindAvatar("Me"));
    EXPECT_FALSE(m_pManager->CreateAvatar("", "x", 0));
    // The two are "Ann" from SetUp and "Me"; the avatar with the empty name was refused and does
    // not count.
    EXPECT_EQ(m_pManager->GetAvatarCount(), 2u);
    m_pManager->ClearAvatars();
    EXPECT_EQ(m_pManager->GetAvatarCount(), 0u);
    // The local avatar has to go with the others, or it would still be handed out after the
    // clearing.
    EXPECT_FALSE(m_pManager->GetLocalAvatar());
}
