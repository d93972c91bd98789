// One update of 1,000 bloc trees WHILE(LUA, TIMER 0), in which every tree runs its chunk once
// and its timer once, against 1,000 runs of the same chunk through the bare Lua C API (load,
// environment, protected call) plus a plain loop over 1,000 timer records. The "ratio" counter
// is the trees' time over the bare side's.
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Function.h"
#include "lenBloc_Lua.h"
#include "mpPropertyManager.h"

// The Lua headers declare plain C functions, so without this block the linker would look for C++
// mangled names.
extern "C"
{
#include "lauxlib.h"
#include "lua.h"
}

namespace
{
constexpr u32 k_Trees = 1000;
// The bare side passes this text's length as a literal, 11, so a change here needs the same change
// there.
constexpr const char* k_Chunk = "return true";

struct TimerRecord
{
    f32 m_fRemaining = 0.0f;
    bool m_bDone = false;
};

// Owns all that both sides work on. The trees share one definition and hold only a pointer to it,
// so it is made before them and destroyed after them.
struct BenchWorld
{
    BenchWorld()
    {
        tfEnsureStringTable();
        // A property manager that already exists is used and left alone; only one made here is
        // destroyed at the end.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pScripts = csScriptManager::s_CreateInstance();
        m_pDefinition = lenBlocDefinition::s_Create(lenEBlocType_WHILE, nullptr);
        lenBlocDefinition* condition = lenBlocDefinition::s_Create(lenEBlocType_LUA, nullptr);
        // The cast relies on the creator table, which makes a lenBlocDefinition_Lua for the LUA
        // type.
        static_cast<lenBlocDefinition_Lua*>(condition)->SetScript(k_Chunk);
        m_pDefinition->AddChild(condition);
        m_pDefinition->AddChild(lenBlocDefinition::s_Create(lenEBlocType_TIMER, nullptr));
        for (u32 i = 0; i < k_Trees; ++i)
        {
            lenBloc* tree = lenBloc::s_Create(lenEBlocType_WHILE, m_pDefinition);
            // Start only marks the tree STARTING; OnStart runs in the first timed Update.
            tree->Start(nullptr);
            m_vTrees.push_back(tree);
        }
        m_vTimers.resize(k_Trees);
    }
    ~BenchWorld()
    {
        for (lenBloc* tree : m_vTrees)
            lenBloc::s_Destroy(tree);
        lenBlocDefinition::s_Destroy(m_pDefinition);
        csScriptManager::s_DestroyInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }

    bool m_bOwnsProperties = false;
    csScriptManager* m_pScripts = nullptr;
    lenBlocDefinition* m_pDefinition = nullptr;
    std::vector<lenBloc*> m_vTrees;
    std::vector<TimerRecord> m_vTimers;
};

void BlocTreesInTurn(benchmark::State& state)
{
    BenchWorld world;
    if (!world.m_pScripts || !world.m_pScripts->GetLuaState())
    {
        state.SkipWithError("no Lua state");
        return;
    }
    lua_State* L = world.m_pScripts->GetLuaState()->GetCState();
    const cglTimeDesc time;
    int answers = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (lenBloc* tree : world.m_vTrees)
                    tree->Update(time);
            });
        },
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (u32 i = 0; i < k_Trees; ++i)
                {
                    // The height is put back after each run, so neither a result nor an error
                    // message piles up on the Lua stack, whichever call failed.
                    const int top = lua_gettop(L);
                    if (luaL_loadbuffer(L, k_Chunk, 11, "=bench") == 0)
                    {
                        // lua_setfenv pops the globals table and makes it the environment of the
                        // chunk just below it, which lua_pcall then runs.
                        lua_pushvalue(L, LUA_GLOBALSINDEX);
                        lua_setfenv(L, -2);
                        if (lua_pcall(L, 0, 1, 0) == 0)
                            answers += lua_toboolean(L, -1);
                    }
                    lua_settop(L, top);
                }
                for (TimerRecord& timer : world.m_vTimers)
                {
                    // Set again on each pass, so that every round does the same work.
                    timer.m_fRemaining = 0.0f;
                    timer.m_fRemaining -= time.m_fRasterDelta[0];
                    timer.m_bDone = !(timer.m_fRemaining > 0.0f);
                }
            });
        });
    // Uses the results, so that the compiler can't drop the bare loops.
    benchmark::DoNotOptimize(answers);
    benchmark::DoNotOptimize(world.m_vTimers.data());
    // Update does nothing for a DONE bloc, so a stopped tree would make the ratio meaningless. The
    // first tree stands for the others, which share its definition.
    if (world.m_vTrees.front()->GetStatus() != lenEBlocStatus_RUNNING)
        state.SkipWithError("a tree stopped running");
}
BENCHMARK(BlocTreesInTurn)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
