// The avatar cursor's command over the real avatar manager and script state: its events, the
// visitor flag, and the target it chooses along the hits under the pointer.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dsNodeUserData.h"
#include "lavAvatarManager.h"
#include "lsnActor.h"
#include "lsnActorAvatar.h"
#include "oxStringUtils.h"
#include "sbCoBasePosition.h"
#include "slvTerrainBorderShape.h"
#include "snetNetworkManager.h"
#include "vcmCommandCursorAvatar.h"
#include "vcmECommandType.h"
#include "vcmViewTestReceivers.h"

namespace
{
// A city object's position of the entity-position kind, with or without a collision shape.
class vcmAvatarTestPosition : public sbCoBasePosition
{
public:
    // The pool name is the one the city object test registers with AddPool, which is how an entity
    // made from the pattern comes to hold this component.
    vcmAvatarTestPosition() { BindPool("SBCOENTITYPOSITION"); }
    // Reads the flag on each call, so a test can take the shape away from a component that is
    // already in use.
    sclCollisionShape* GetCollisionShape() override { return m_bShaped ? &m_Shape : nullptr; }
    bool m_bShaped = true;
    slvTerrainBorderShape m_Shape{nullptr};
};

// The same of a kind no avatar walks onto.
class vcmAvatarTestProp : public sbCoBasePosition
{
public:
    vcmAvatarTestProp() { BindPool("SBCOPROPPOSITION"); }
};

// Builds a terrain hit with neither node nor actor, so the terrain flag alone makes it a target.
vcmCommandCursorAvatar::Hit Ground(f32 x, f32 y, f32 z, f32 distance)
{
    vcmCommandCursorAvatar::Hit hit;
    hit.m_Position.Set(x, y, z);
    hit.m_fDistance = distance;
    hit.m_bTerrain = true;
    return hit;
}
} // namespace

// Runs the command against a real script state and a real avatar manager holding one local avatar.
// A Lua stub counts the calls meant for the visitors, and hits are built by hand, so a test can
// read the outcome from the avatar's commands, position and chat text.
class AvatarCursorCommand : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        ASSERT_TRUE(m_Scripts.Init());
        // Stands in for the script function that tells the visitors. It must be defined before any
        // avatar moves, or the call would find no function and the counter would not exist.
        Eval("avatar_calls = 0 function AVATAR_SendPRSToVisitors() avatar_calls = avatar_calls + 1 end");
        ASSERT_TRUE(m_Avatars.Init());
        lavAvatarDesc me;
        me.m_strName = "Me";
        me.m_strDescription = "me.sgbin";
        // Created with -1, this avatar becomes the local one, as the next check confirms; the
        // tests read their results from it.
        ASSERT_TRUE(m_Avatars.Create(me, -1));
        ASSERT_TRUE(m_Avatars.GetLocalAvatar());
        lsnActor::s_CreateTransformActors(4);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the actors go first, then the avatars, then the scripts, and
        // the base fixture last.
        lsnActor::s_DestroyTransformActors();
        m_Avatars.Stop();
        m_Avatars.Exit();
        m_Scripts.Exit();
        vcmViewCommandFixture::TearDown();
    }
    void Eval(const char* chunk)
    {
        lua_State* L = m_Scripts.GetLuaState()->GetCState();
        // Loading only compiles the chunk and leaves it on the stack; lua_pcall then runs it and
        // takes it off, with no arguments and no results. A failed check leaves this helper but
        // does not stop the test that called it.
        ASSERT_EQ(0, luaL_loadstring(L, chunk));
        ASSERT_EQ(0, lua_pcall(L, 0, 0, 0));
    }
    int Calls()
    {
        lua_State* L = m_Scripts.GetLuaState()->GetCState();
        lua_getglobal(L, "avatar_calls");
        const int calls = (int)lua_tonumber(L, -1);
        // Takes off the value pushed by lua_getglobal. The last test expects an empty stack, so a
        // read must leave nothing behind.
        lua_pop(L, 1);
        return calls;
    }
    // Looked up each time because some tests clear the avatars and create a new one, after which
    // an older pointer would show the wrong avatar.
    boost::shared_ptr<lavAvatar> Me() const { return m_Avatars.GetLocalAvatar(); }
    // A hit on a node owned by the component.
    vcmCommandCursorAvatar::Hit On(ceComponent* component, const P3f& at, const P3f& normal, f32 distance)
    {
        // The node is given only a raw pointer to its record, so the fixture keeps the record for
        // the whole test. Each one is allocated separately, so its address stays the same when the
        // vector grows.
        m_vRecords.push_back(std::make_unique<dsNodeUserData>());
        m_vRecords.back()->SetOwner(dsNodeUserData::eOwner_COMPONENT, component);
        vcmCommandCursorAvatar::Hit hit;
        hit.m_pNode = sgNode::s_Create();
        hit.m_pNode->SetUserData(m_vRecords.back().get());
        hit.m_Position = at;
        hit.m_Normal = normal;
        hit.m_fDistance = distance;
        return hit;
    }
    size_t CannotGo() const
    {
        // Gives 1 or 0 and compares the whole text, so any other chat line, or having no avatar,
        // counts as 0.
        const boost::shared_ptr<lavAvatar> me = Me();
        return me && me->GetChatText() == oxUniString(u"I can't go there!") ? 1u : 0u;
    }

    snetNetworkManager m_Network;
    csScriptManager m_Scripts;
    lavAvatarManager m_Avatars;
    tfRecordingLog m_Log;
    std::vector<std::unique_ptr<dsNodeUserData>> m_vRecords;
};

TEST_F(AvatarCursorCommand, InitTakesTheTwoButtonPresses)
{
    struct Row
    {
        const char* m_szText;
        bool m_bAccepted;
        s32 m_iEvent;
    };
    // Case does not matter, but the whole word must match: "mousedownright" is taken and
    // "MouseDownLeftX" is not. A refused or null text leaves the event at -1.
    const Row rows[] = {
        {"MouseDownLeft", true, vcmECommandEventType_MOUSEDOWNLEFT},
        {"mousedownright", true, vcmECommandEventType_MOUSEDOWNRIGHT},
        {"MouseUpLeft", false, -1},
        {"MouseDownLeftX", false, -1},
        {nullptr, false, -1},
    };
    ccmCommandDesc desc(oxFixedString("CURSORAVATAR"), (s32)vcmECommandType_CURSORAVATAR);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szText ? row.m_szText : "(none)");
        vcmCommandCursorAvatar command(&desc);
        EXPECT_EQ(row.m_bAccepted, InitWith(command, row.m_szText, nullptr));
        EXPECT_EQ(row.m_iEvent, command.GetEvent());
        // Checked for the refused rows too, so neither value depends on Init having succeeded.
        EXPECT_FALSE(command.IsBlocking());
        EXPECT_FLOAT_EQ(1.0f, command.GetMinDistanceToTrack());
    }
    vcmCommandCursorAvatar uninitialised(&desc);
    EXPECT_FALSE(uninitialised.Execute()) << "no event";
}

TEST_F(AvatarCursorCommand, NothingHitIsFalseAndTheButtonSetsTheVisitorFlag)
{
    ccmCommandDesc desc(oxFixedString("CURSORAVATAR"), (s32)vcmECommandType_CURSORAVATAR);
    // The right button goes first so that the flag becomes true; the false after the left button
    // is then a real change and not the starting value.
    vcmCommandCursorAvatar right(&desc);
    ASSERT_TRUE(InitWith(right, "MouseDownRight", nullptr));
    // Execute fails because nothing lies under the pointer, yet the flag is set, so it does not
    // depend on a hit.
    EXPECT_FALSE(right.Execute());
    EXPECT_TRUE(Me()->GetVisitorFlag());
    vcmCommandCursorAvatar left(&desc);
    ASSERT_TRUE(InitWith(left, "MouseDownLeft", nullptr));
    EXPECT_FALSE(left.Execute());
    EXPECT_FALSE(Me()->GetVisitorFlag());
    // Without a target neither button queues a command or calls the script, and an empty list of
    // hits is refused as well.
    EXPECT_TRUE(Me()->GetCommands().empty());
    EXPECT_EQ(0, Calls());
    EXPECT_FALSE(vcmCommandCursorAvatar::s_MoveAlong({}));
}

TEST_F(AvatarCursorCommand, FlatGroundSendsThePlayersAvatarAndTellsTheVisitorsOnce)
{
    EXPECT_TRUE(vcmCommandCursorAvatar::s_MoveAlong({Ground(12.f, -3.f, 0.5f, 10.f)}));
    ASSERT_EQ(1u, Me()->GetCommands().size());
    EXPECT_EQ(lavAvatar::E_COMMAND_MOVE, Me()->GetCommands()[0].m_iType);
    EXPECT_EQ(-1, Me()->GetCommands()[0].m_iStamp);
    EXPECT_EQ(P3f(12.f, -3.f, 0.5f), Me()->GetPRS().m_Position);
    EXPECT_EQ(1, Calls());
    // A node skipped for its parent's kind does not take the click.
    const sgNodePtr parent = sgNode::s_Create();
    // Shows that the parent is not of this skipped kind, so the refusal below comes from the node
    // having no owner.
    ASSERT_FALSE(parent->IsClassCompatible(vcmCommandCursorAvatar::s_uSkippedKindA));
    vcmCommandCursorAvatar::Hit bare;
    bare.m_pNode = sgNode::s_Create();
    parent->AddChild(bare.m_pNode);
    EXPECT_FALSE(vcmCommandCursorAvatar::s_MoveAlong({bare})) << "a node that belongs to nothing";
    // Still 1 from the move onto the ground: a refused click does not tell the visitors.
    EXPECT_EQ(1, Calls());
}

TEST_F(AvatarCursorCommand, CityObjectsAreWalkableByKindAndSlope)
{
    ceTestWorld world;
    // Both position pools are added with this one as their base, so type 26 finds the position of
    // the building and of the prop alike, although their own types are 0 and 77.
    ceComponentPool* base = world.AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
    world.AddPool<vcmAvatarTestPosition>("SBCOENTITYPOSITION", 0, 0, base);
    world.AddPool<vcmAvatarTestProp>("SBCOPROPPOSITION", 77, 0, base);
    ceEntity building;
    ASSERT_TRUE(building.Init(world.AddPrototype(world.AddPattern("BUILDING", {"SBCOENTITYPOSITION"}))));
    building.Enable();
    ceEntity prop;
    ASSERT_TRUE(prop.Init(world.AddPrototype(world.AddPattern("PROP", {"SBCOPROPPOSITION"}))));
    prop.Enable();
    // The concrete type is needed to switch the shape on and off for each row.
    auto* position = dynamic_cast<vcmAvatarTestPosition*>(building.GetComponent(26));
    ceComponent* propPosition = prop.GetComponent(26);
    ASSERT_TRUE(position && propPosition);
    const mgColor warning(250, 85, 37, 255);
    struct Row
    {
        const char* m_szName;
        bool m_bShaped;
        f32 m_fNormalZ;
        bool m_bMoves;
        bool m_bSays;
    };
    // With a shape, the upward part of the normal decides: 0.2 is still walkable and 0.19 is not.
    // Without a shape the slope is not held against the hit, so even 0 moves the avatar.
    const Row rows[] = {
        {"a roof", true, 1.0f, true, false},
        {"a wall", true, 0.19f, false, true},
        {"just steep enough", true, 0.2f, true, false},
        {"a wall without shape", false, 0.0f, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // A new avatar for each row starts with no commands and no chat text, so the counts below
        // belong to this row alone.
        m_Avatars.ClearAvatars();
        lavAvatarDesc me;
        me.m_strName = "Me";
        ASSERT_TRUE(m_Avatars.Create(me, -1));
        position->m_bShaped = row.m_bShaped;
        // The Lua counter runs on through all rows, so each row compares the difference.
        const int calls = Calls();
        const vcmCommandCursorAvatar::Hit hit = On(position, P3f(4.f, 5.f, 6.f), P3f(0.98f, 0.f, row.m_fNormalZ), 3.f);
        EXPECT_EQ(row.m_bMoves, vcmCommandCursorAvatar::s_MoveAlong({hit}));
        // Every row yields exactly one command, since the avatar either moves or speaks, and never
        // both.
        EXPECT_EQ(row.m_bMoves || row.m_bSays ? 1u : 0u, Me()->GetCommands().size()) << "a move or a chat line";
        EXPECT_EQ(row.m_bMoves ? 1 : 0, Calls() - calls);
        EXPECT_EQ(row.m_bSays ? 1u : 0u, CannotGo());
        if (row.m_bMoves)
        {
            EXPECT_EQ(P3f(4.f, 5.f, 6.f), Me()->GetPRS().m_Position);
        }
        if (row.m_bSays)
        {
            EXPECT_EQ(warning.GetARGB(), Me()->GetChatColor().GetARGB());
            ASSERT_EQ(1u, Me()->GetCommands().size());
            EXPECT_EQ(lavAvatar::E_COMMAND_CHAT, Me()->GetCommands()[0].m_iType) << "it says so, it does not move";
        }
    }
    // An object of another kind hit directly says so; hit behind the ground it keeps the
    // ground's answer and the avatar walks to it.
    m_Avatars.ClearAvatars();
    lavAvatarDesc me;
    me.m_strName = "Me";
    ASSERT_TRUE(m_Avatars.Create(me, -1));
    // The normal points straight up, so the refusal can only come from the kind of object and not
    // from its slope.
    const vcmCommandCursorAvatar::Hit onProp = On(propPosition, P3f(1.f, 1.f, 1.f), P3f(0.f, 0.f, 1.f), 8.f);
    EXPECT_FALSE(vcmCommandCursorAvatar::s_MoveAlong({onProp}));
    EXPECT_EQ(1u, CannotGo());
    m_Avatars.ClearAvatars();
    ASSERT_TRUE(m_Avatars.Create(me, -1));
    // The ground is hit at distance 5 and the prop at 8. The call succeeds, yet the avatar ends at
    // the prop's point (1, 1, 1) and not at the ground's (0, 0, 0).
    EXPECT_TRUE(vcmCommandCursorAvatar::s_MoveAlong({Ground(0.f, 0.f, 0.f, 5.f), onProp}));
    EXPECT_EQ(P3f(1.f, 1.f, 1.f), Me()->GetPRS().m_Position);
    // The entities are disabled and destroyed while the test world and its pools still exist.
    prop.Disable();
    building.Disable();
    prop.Destroy();
    building.Destroy();
}

TEST_F(AvatarCursorCommand, AnotherAvatarsActorSendsToThePlaceInFrontOfIt)
{
    lsnActorAvatar other;
    other.SetPosition(P3f(7.f, 8.f, 0.f));
    other.SetRotation(P3f(0.f, 0.f, 0.5f));
    vcmCommandCursorAvatar::Hit hit;
    // This node has no owner, which the flat ground test shows is not enough for a target, so the
    // actor must be what makes the hit count.
    hit.m_pNode = sgNode::s_Create();
    hit.m_pActor = &other;
    hit.m_Position.Set(7.f, 8.f, 1.f);
    mmTransform expected;
    // Asked for before the click, while the local avatar has not moved yet. Only the position is
    // compared below, not the rotation.
    ASSERT_TRUE(m_Avatars.PlaceInFrontOf(&other, expected));
    EXPECT_TRUE(vcmCommandCursorAvatar::s_MoveAlong({hit}));
    EXPECT_EQ(expected.m_Position, Me()->GetPRS().m_Position);
    EXPECT_EQ(1, Calls());
    // Without a local avatar there is no place in front of it.
    m_Avatars.ClearAvatars();
    EXPECT_FALSE(vcmCommandCursorAvatar::s_MoveAlong({hit}));
}

// The visitors are told through the script function: a missing one and a failing one are both
// reported, and neither leaves the call.
TEST_F(AvatarCursorCommand, TheVisitorsCallReportsAMissingOrFailingFunction)
{
    // The name exists but holds a number, and that is reported just like a missing function.
    Eval("AVATAR_SendPRSToVisitors = 3");
    lavAvatar::s_CallSendPRSToVisitors();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't find LUA function : AVATAR_SendPRSToVisitors"));
    Eval("function AVATAR_SendPRSToVisitors() error('visitors gone') end");
    // The first call has already logged an error, so the second is measured from this count.
    const size_t errors = m_Log.Count(oxLogType_ERROR);
    lavAvatar::s_CallSendPRSToVisitors();
    EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        // Searches within the text because Lua puts the chunk name and line in front of an error
        // message.
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("visitors gone") != std::string::npos;
    }));
    lua_State* L = m_Scripts.GetLuaState()->GetCState();
    // Covers both failures at once: neither the number that was found nor the error message may
    // stay on the stack.
    EXPECT_EQ(0, lua_gettop(L)) << "the stack is left as it was";
}
