/*
 * Runs Lua script blocs, alone and as the condition of an IF or a WHILE, and checks the boolean
 * each chunk leaves behind. A test builds a definition tree with lenLua and lenMake, starts it
 * with lenRun and drives it with Update; to run a chunk again it calls Reset and then Update. All
 * blocs share the Lua state L, so the tests on failing and endless chunks compare the stack height
 * before and after. The recording log shows whether errors were reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "LuaPlus.h"
#include "cbPools.h"
#include "lenBloc.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Lua.h"
#include "lenFlowTestSupport.h"
#include "lsnSaynete.h"
#include "oxLog.h"
#include "oxMem.h"

extern "C"
{
#include "lua.h"
}

namespace
{
class LuaBloc : public lenScriptBlocTest
{};

TEST_F(LuaBloc, TheChunkAnswerDecidesWhetherAnIfRunsItsBody)
{
    struct Case
    {
        const char* m_szScript;
        bool m_bBodyRuns;
    };
    // No return value and nil both count as false. Lua's own truth rule holds otherwise, so 0 is
    // true. Of several returned values the first decides: 'no', false runs the body.
    const Case cases[] = {
        {"return true", true}, {"return false", false}, {"local x = 1", false},
        {"return nil", false}, {"return 0", true},      {"return 'no', false", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szScript);
        // The timer is the body. It lasts five seconds and the frame only 0.1, so a body that was
        // entered is still RUNNING after the update, while one that was skipped stays at STARTING.
        lenDefinitionPtr tree(lenMake(lenEBlocType_IF, {lenLua(c.m_szScript), lenTimer(5.0f)}));
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        const lenEBlocStatus status = bloc->Update(lenLiveFrame(0.1f));
        EXPECT_EQ(c.m_bBodyRuns ? lenEBlocStatus_RUNNING : lenEBlocStatus_DONE, status);
        EXPECT_EQ(c.m_bBodyRuns ? lenEBlocStatus_RUNNING : lenEBlocStatus_STARTING, bloc->GetChild(1)->GetStatus());
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(LuaBloc, AFailingChunkKeepsTheResultAndTheStackHeight)
{
    // The first script fails to compile; the other two compile and fail while running.
    const char* const broken[] = {"return (", "error('broken')", "return nil + 1"};
    for (const char* script : broken)
    {
        SCOPED_TRACE(script);
        // A good script runs first so that the result is true. The failing script then replaces it
        // in the same definition, and the bloc picks it up on the run after Reset. A result
        // falling back to false would show that the failure had overwritten it.
        lenDefinitionPtr tree(lenLua("return true"));
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        const int top = lua_gettop(L);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        auto* lua = static_cast<lenBloc_Lua*>(bloc.get());
        EXPECT_TRUE(lua->GetResult());
        m_oLog.Clear();
        static_cast<lenBlocDefinition_Lua*>(tree.get())->SetScript(script);
        bloc->Reset();
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_TRUE(lua->GetResult()) << "the previous answer stays";
        EXPECT_EQ(top, lua_gettop(L));
        EXPECT_GE(m_oLog.CountFrom(oxLogType_ERROR, "SCRIPT"), 1u);
    }
}

TEST_F(LuaBloc, InASceneGlobalNamesComeFromTheSceneTable)
{
    // One name exists in both places and one only in the saynete table. In the scene, its own
    // 'where' hides the global and 'inherited' is found through saynete; without context, 'where'
    // is the global and 'inherited' is nil.
    ASSERT_TRUE(Run("where = 'globals'\nsaynete = { inherited = 'metatable' }"));
    lsnSaynete* scene = OX_NEW(E_POOL_LIVE) lsnSaynete();
    ASSERT_TRUE(scene->Setup(lsnSayneteDefinitionPtr()));
    ASSERT_TRUE(scene->LuaBind(true));
    scene->GetLuaObject()->SetString("where", "scene");

    struct Case
    {
        const char* m_szScript;
        bool m_bInScene;
        bool m_bExpected;
    };
    const Case cases[] = {
        {"return where == 'scene'", true, true},    {"return inherited == 'metatable'", true, true},
        {"return where == 'globals'", true, false}, {"return where == 'globals'", false, true},
        {"return inherited == nil", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_szScript) + (c.m_bInScene ? " in the scene" : " without context"));
        lenDefinitionPtr tree(lenLua(c.m_szScript));
        lenBlocPtr bloc = lenRun(*tree, c.m_bInScene ? scene : nullptr);
        ASSERT_NE(nullptr, bloc);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(c.m_bExpected, static_cast<lenBloc_Lua*>(bloc.get())->GetResult());
    }
    // The scene is unbound from Lua before it is destroyed.
    scene->LuaBind(false);
    lsnSaynete::s_Destroy(scene);
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(LuaBloc, TheCurrentSceneIsSetOnlyDuringTheCall)
{
    lsnSaynete* scene = OX_NEW(E_POOL_LIVE) lsnSaynete();
    ASSERT_TRUE(scene->Setup(lsnSayneteDefinitionPtr()));
    // A lambda can become a lua_CFunction only if it captures nothing, so the scene it sees goes
    // out through a static. The static is cleared here because it would keep its value if the test
    // ran again in the same process.
    static lsnSaynete* s_pSeen = nullptr;
    s_pSeen = nullptr;
    lua_pushcfunction(L, [](lua_State*) -> int {
        s_pSeen = csScriptManager::s_FindInstance()->GetCurrentSaynete();
        return 0;
    });
    lua_setglobal(L, "Probe");
    lenDefinitionPtr tree(lenLua("Probe() return true"));
    lenBlocPtr bloc = lenRun(*tree, scene);
    ASSERT_NE(nullptr, bloc);
    bloc->Update(m_oTime);
    EXPECT_EQ(scene, s_pSeen);
    EXPECT_EQ(nullptr, m_pScripts->GetCurrentSaynete());
    // The bloc was started with this scene, so it is released first.
    bloc.reset();
    lsnSaynete::s_Destroy(scene);
}

TEST_F(LuaBloc, AWhileResetRunsTheChunkAgainAndOverwritesTheResult)
{
    // The counter makes the chunk true for runs 1 and 2 and false for run 3 (3 < 3), so the WHILE
    // ends in its third update. The final count of 3 shows that the condition ran once per update.
    lenDefinitionPtr tree(
        lenMake(lenEBlocType_WHILE, {lenLua("runs = (runs or 0) + 1 return runs < 3"), lenMake(lenEBlocType_LOG)}));
    lenBlocPtr bloc = lenRun(*tree);
    ASSERT_NE(nullptr, bloc);
    auto* condition = static_cast<lenBloc_Lua*>(bloc->GetChild(0));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_TRUE(condition->GetResult());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    EXPECT_EQ(3.0, Number("runs"));
    EXPECT_FALSE(condition->GetResult());
}

TEST_F(LuaBloc, AnEndlessChunkStopsAtTheInstructionLimit)
{
    // The second script catches errors with pcall inside its own loop, so an error raised once at
    // the limit would be swallowed and the loop would go on. It must be stopped all the same.
    const char* const endless[] = {"while true do end", "while true do pcall(function() while true do end end) end"};
    for (const char* script : endless)
    {
        SCOPED_TRACE(script);
        m_oLog.Clear();
        lenDefinitionPtr tree(lenLua("return true"));
        // The log message checked below quotes this name.
        tree->SetName("spin");
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        bloc->Update(m_oTime);
        static_cast<lenBlocDefinition_Lua*>(tree.get())->SetScript(script);
        bloc->Reset();
        const int top = lua_gettop(L);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(1u,
                  m_oLog.Count(oxLogType_ERROR, "[lenBloc_Lua] LUA bloc 'spin' stopped: instruction limit reached"));
        EXPECT_TRUE(static_cast<lenBloc_Lua*>(bloc.get())->GetResult());
        EXPECT_EQ(top, lua_gettop(L));
        // The hook is gone: the state runs long loops again.
        EXPECT_TRUE(Run("for i = 1, 3000000 do end"));
    }
}

TEST_F(LuaBloc, WithoutAStateOrAScriptNothingRuns)
{
    // An empty script is no error: the bloc is done in one update and its result stays false.
    lenDefinitionPtr empty(lenLua(""));
    lenBlocPtr bloc = lenRun(*empty);
    ASSERT_NE(nullptr, bloc);
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    EXPECT_FALSE(static_cast<lenBloc_Lua*>(bloc.get())->GetResult());
    // With the script manager gone, a chunk that would answer true is not run: the bloc still
    // finishes at once, with the result false and nothing logged as an error.
    csScriptManager::s_DestroyInstance();
    lenDefinitionPtr tree(lenLua("return true"));
    lenBlocPtr other = lenRun(*tree);
    EXPECT_EQ(lenEBlocStatus_DONE, other->Update(m_oTime));
    EXPECT_FALSE(static_cast<lenBloc_Lua*>(other.get())->GetResult());
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}
} // namespace
