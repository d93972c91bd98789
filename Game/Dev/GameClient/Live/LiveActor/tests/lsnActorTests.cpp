#include <gtest/gtest.h>

#include <string>

extern "C"
{
#include <lua.h>
}

#include "LuaPlus.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlActor.h"
#include "lsnActor.h"
#include "mmAABB.h"

namespace
{
// Reaches the change bits the actor's own transform setters keep.
class ActorProbe : public lsnActor
{
public:
    ActorProbe() : lsnActor(lsnEActorClass_STATIC) {}
    void MarkChanged(u32 bits) { SetPostTransform(bits); }
    // What the actor's Init takes from its display collection.
    void ShowWith(dlActor* display) { m_pDisplayObject = display; }
};

class LiveActorBasics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("actor = { Kind = function(self) return 'actor' end }"));
        m_oLog.Clear();
    }
    void TearDown() override { csScriptManager::s_DestroyInstance(); }

    // The number the table holds under the name.
    static double Field(const lsnActor& actor, const char* name)
    {
        return actor.GetScriptTable() ? actor.GetScriptTable()->GetByName(name).GetNumber() : -1.0;
    }
    static void SetField(const lsnActor& actor, const char* name, double value)
    {
        actor.GetScriptTable()->SetNumber(name, value);
    }

    tfRecordingLog m_oLog;
    csScriptManager* m_pScripts = nullptr;
};
} // namespace

TEST_F(LiveActorBasics, TheBaseIsOfNoClassAndStartsLikeAStagedObject)
{
    lsnActor actor(lsnEActorClass_STATIC);
    for (s32 value = lsnEActorClass_UNDEFINED; value < lsnEActorClass_COUNT; ++value)
        EXPECT_FALSE(actor.IsKindOf((lsnEActorClass)value)) << value;
    EXPECT_EQ(lsnEActorClass_STATIC, actor.GetActorClass());
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), actor.GetPosition());
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), actor.GetRotation());
    EXPECT_EQ(P3f(1.0f, 1.0f, 1.0f), actor.GetScale());

    ASSERT_TRUE(actor.Init());
    EXPECT_TRUE(actor.Start());
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor.GetInternalState());
    EXPECT_TRUE(m_oLog.m_Records.empty());
    // Started twice: reported, and the actor stays running.
    EXPECT_TRUE(actor.Start());
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor.GetInternalState());
    EXPECT_TRUE(
        m_oLog.Has(oxLogType_ASSERT, "wrong/corrupted internal state.", "( EState_STAGE1 == m_eInternalState)"));
    actor.Shutdown();
    actor.Destroy();
}

// Only the position reaches the table, once per change; the mask is cleared whatever it held.
TEST_F(LiveActorBasics, UpdateWritesThePositionOncePerChange)
{
    const struct
    {
        const char* m_pszName;
        u32 m_uBits;
        bool m_bWritten;
    } rows[] = {
        {"position", lsnActor::E_CHANGE_POSITION, true},
        {"position and rotation", lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION, true},
        {"rotation and scale only", lsnActor::E_CHANGE_ROTATION | lsnActor::E_CHANGE_SCALE, false},
        {"a bit of no transform part", 0x80u, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ActorProbe actor;
        ASSERT_TRUE(actor.LuaBind(true));
        actor.SetPosition(P3f(1.5f, -2.0f, 30.25f));
        actor.UpdateScriptTable(); // the setter's own change goes out first
        SetField(actor, "px", 7.0);
        actor.MarkChanged(row.m_uBits);
        actor.UpdateScriptTable();
        EXPECT_EQ(0u, actor.GetScriptChangeMask());
        EXPECT_EQ(row.m_bWritten ? 1.5 : 7.0, Field(actor, "px"));
        EXPECT_EQ(-2.0, Field(actor, "py"));
        EXPECT_EQ(30.25, Field(actor, "pz"));
        // Nothing changed since: a second update writes nothing.
        SetField(actor, "px", 9.0);
        actor.UpdateScriptTable();
        EXPECT_EQ(9.0, Field(actor, "px"));
    }
}

TEST_F(LiveActorBasics, WithoutTableTheMaskWaitsForTheBinding)
{
    ActorProbe actor;
    actor.SetPosition(P3f(4.0f, 5.0f, 6.0f));
    actor.UpdateScriptTable();
    EXPECT_EQ((u32)lsnActor::E_CHANGE_POSITION, actor.GetScriptChangeMask());
    EXPECT_EQ((u32)lsnActor::E_CHANGE_POSITION, actor.GetPostTransformBits());
    ASSERT_TRUE(actor.LuaBind(true));
    EXPECT_EQ(0.0, Field(actor, "px")); // a new table starts at the origin
    actor.UpdateScriptTable();
    EXPECT_EQ(4.0, Field(actor, "px"));
    EXPECT_EQ(5.0, Field(actor, "py"));
    EXPECT_EQ(6.0, Field(actor, "pz"));
    EXPECT_EQ(0u, actor.GetScriptChangeMask());
}

TEST_F(LiveActorBasics, BindingMakesOneTableReachingTheActorTable)
{
    ActorProbe actor;
    EXPECT_TRUE(actor.LuaBind(false)); // nothing bound: nothing to do
    ASSERT_TRUE(actor.LuaBind(true));
    LuaPlus::LuaObject* table = actor.GetScriptTable();
    ASSERT_NE(nullptr, table);
    EXPECT_TRUE(actor.LuaBind(true));
    EXPECT_EQ(table, actor.GetScriptTable());
    EXPECT_EQ(static_cast<lsnActor*>(&actor), table->GetByName("pReference").GetLightUserData());
    // The scripts call the "actor" table's functions on the actor's table.
    lua_State* L = m_pScripts->GetLuaState()->GetCState();
    table->Push(L);
    lua_setglobal(L, "bound");
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("kind = bound:Kind()"));
    lua_getglobal(L, "kind");
    EXPECT_STREQ("actor", lua_tostring(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(actor.LuaBind(false));
    EXPECT_EQ(nullptr, actor.GetScriptTable());
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(LiveActorBasics, BindingWithoutTheActorTableIsReported)
{
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("actor = nil"));
    ActorProbe actor;
    EXPECT_FALSE(actor.LuaBind(true));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, "[lsnActor] LuaBind: 'actor' table is nil."));
    // The table stays bound, and holds the actor's position all the same.
    ASSERT_NE(nullptr, actor.GetScriptTable());
    actor.SetPosition(P3f(2.0f, 0.0f, 0.0f));
    actor.UpdateScriptTable();
    EXPECT_EQ(2.0, Field(actor, "px"));
}

// The display queries answer for the display object when there is one, and the
// no-display answers otherwise (the caller's box untouched).
TEST_F(LiveActorBasics, DisplayQueriesFollowTheDisplayObject)
{
    dlActor hidden;
    dlActor shown;
    shown.SetVisible(true);
    const mmAABB unit(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f));
    const mmAABB callers(P3f(1.0f, 2.0f, 3.0f), P3f(4.0f, 5.0f, 6.0f));
    const struct
    {
        const char* m_pszName;
        dlActor* m_pDisplay;
        f32 m_fFade;
        bool m_bVisible;
        bool m_bBox;
    } rows[] = {
        {"no display object", nullptr, 0.0f, false, false},
        {"hidden display without graphic node", &hidden, 1.0f, false, true},
        {"shown display without graphic node", &shown, 1.0f, true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ActorProbe actor;
        actor.ShowWith(row.m_pDisplay);
        EXPECT_EQ(row.m_pDisplay, actor.GetDisplayObject());
        EXPECT_EQ(row.m_fFade, actor.GetFade());
        EXPECT_EQ(row.m_bVisible, actor.IsVisible());
        mmAABB box = callers;
        EXPECT_EQ(row.m_bBox, actor.GetBoundingBox(box));
        const mmAABB& expected = row.m_bBox ? unit : callers;
        EXPECT_EQ(expected.p0, box.p0);
        EXPECT_EQ(expected.p1, box.p1);
        actor.ShowWith(nullptr);
    }
}
