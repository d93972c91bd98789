#pragma once
// The LUA bloc: runs the chunk written in its definition once and keeps the chunk's answer
// as a boolean that the IF and WHILE blocs read as their condition. The chunk runs in the
// game's Lua state, protected, bounded by an instruction limit and in the scripts' sandbox; in
// a scene its global names are looked up in the scene's Lua table.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class clSimpleton;
class mpIterator;
class mpProperty;
namespace LuaPlus
{
class LuaObject;
}

// The setting holding the instruction limit of one chunk run, and its default.
constexpr const char* kLenInstructionLimitSetting = "Live/Script/InstructionLimit";
constexpr u32 kLenDefaultInstructionLimit = 1000000;

// The instruction limit the setting gives (its default without the settings).
u32 lenInstructionLimit();

// Loads and runs the chunk once with no argument: in the context's Lua table when the context
// is a scene that has one (else in the scripts' sandbox data environment, csScriptSandbox.h,
// which reads the globals), with the script manager's current scene set
// to the context only during the protected call. On success result is the chunk's first
// answer read as a boolean and true is returned; load and run errors are reported on
// "SCRIPT" (a stopped run also as a "LIVE" Error naming the chunk) and result is left
// as it was. The stack height is restored on every path.
bool lenRunChunk(const oxString& script, const char* chunkName, clSimpleton* context, bool& result);
// The same run in the given environment: the table when it is a table of the game's state,
// else the data environment; no current scene is set during the call.
bool lenRunChunk(const oxString& script, const char* chunkName, const LuaPlus::LuaObject* environment, bool& result);

class lenBlocDefinition_Lua : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Lua)

public:
    lenBlocDefinition_Lua();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetScript() const { return m_strScript; }
    void SetScript(const char* script) { m_strScript = script; }

private:
    oxString m_strScript;
};

// The runtime base of the EVALUATION blocs: the result of the last evaluation, which a
// Reset leaves as it is.
class lenBloc_Evaluation : public lenBloc
{
public:
    bool GetResult() const { return m_bResult; }

protected:
    bool m_bResult = false;
};

class lenBloc_Lua : public lenBloc_Evaluation
{
public:
    // Runs the chunk once (nothing for an empty one or without a Lua state); false: the bloc
    // ends in the update in which it starts.
    bool OnExecute(cglTimeDesc time) override;
};
