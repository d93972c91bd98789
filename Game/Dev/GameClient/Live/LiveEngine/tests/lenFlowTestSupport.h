#pragma once
// Shared by the control-flow, Lua and step bloc tests: definition builders, a tree runner and
// a fixture holding the game's Lua state beside the bloc test fixture.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBlocTestSupport.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Function.h"
#include "lenBloc_Lua.h"

extern "C"
{
#include "lua.h"
}

struct lenDefinitionDeleter
{
    void operator()(lenBlocDefinition* definition) const { lenBlocDefinition::s_Destroy(definition); }
};
using lenDefinitionPtr = std::unique_ptr<lenBlocDefinition, lenDefinitionDeleter>;

struct lenBlocDeleter
{
    void operator()(lenBloc* bloc) const { lenBloc::s_Destroy(bloc); }
};
using lenBlocPtr = std::unique_ptr<lenBloc, lenBlocDeleter>;

// A definition of the type (through the factory) holding the children.
inline lenBlocDefinition* lenMake(lenEBlocType type, std::initializer_list<lenBlocDefinition*> children = {})
{
    lenBlocDefinition* definition = lenBlocDefinition::s_Create(type, nullptr);
    for (lenBlocDefinition* child : children)
        definition->AddChild(child);
    return definition;
}

inline lenBlocDefinition* lenLua(const char* script)
{
    lenBlocDefinition* definition = lenMake(lenEBlocType_LUA);
    static_cast<lenBlocDefinition_Lua*>(definition)->SetScript(script);
    return definition;
}

inline lenBlocDefinition* lenTimer(f32 duration)
{
    lenBlocDefinition* definition = lenMake(lenEBlocType_TIMER);
    static_cast<lenBlocDefinition_Timer*>(definition)->SetDuration(duration);
    return definition;
}

inline lenBlocDefinition* lenLoop(s32 count, std::initializer_list<lenBlocDefinition*> children)
{
    lenBlocDefinition* definition = lenMake(lenEBlocType_LOOP, children);
    static_cast<lenBlocDefinition_Loop*>(definition)->SetCount(count);
    return definition;
}

// The runtime tree of the definition, started with the context.
inline lenBlocPtr lenRun(const lenBlocDefinition& definition, clSimpleton* context = nullptr)
{
    lenBlocPtr bloc(lenBloc::s_Create(definition.GetType(), &definition));
    if (bloc)
        bloc->Start(context);
    return bloc;
}

// A frame whose live-time delta is the given one.
inline cglTimeDesc lenLiveFrame(f32 delta)
{
    cglTimeDesc time;
    time.m_fRasterDelta[0] = delta;
    time.m_fDeltaTime = delta;
    return time;
}

class lenScriptBlocTest : public lenBlocTest
{
protected:
    void SetUp() override
    {
        lenBlocTest::SetUp();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        L = m_pScripts->GetLuaState()->GetCState();
        m_oLog.Clear();
    }
    void TearDown() override
    {
        csScriptManager::s_DestroyInstance();
        lenBlocTest::TearDown();
    }
    bool Run(const char* text) { return m_pScripts->GetLuaState()->DoString(text); }
    // The global's value as a number (0 for a non-number).
    double Number(const char* name)
    {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    csScriptManager* m_pScripts = nullptr;
    lua_State* L = nullptr;
};
