#pragma once
// The sandbox of the scripts that arrive with data: a level's and a city's scripts, missions
// and their objectives, reports, the live blocs' Lua and the scenes' tables. They share the
// game's one Lua state with the game's own scripts (the interface's, the design scripts, the
// console), so the line is drawn by who is calling:
// - a script is the game's own when its function's environment is the globals table; a
//   function whose environment is another table (the data environment below, a mission's,
//   a scene's or an actor's table) came with data, and so does every function it makes;
// - a call is made for data when such a function is anywhere on the calling thread's stack,
//   when the entry that runs it was started on one, or when the thread was made by one.
// In a call made for data the functions of Lua's libraries that reach the machine are refused:
// each refusal is an Error in the log naming the function and the script's place, and a Lua
// error naming the function, which the script can catch. Refused: os.execute, os.exit,
// os.remove, os.rename, os.tmpname, os.getenv, os.setlocale; every function of io and the
// methods of its files; package.loadlib, require and module; every function of debug but
// traceback. Changed: dofile and loadfile read only Lua files below the install folder's
// "Data" folder, through the game's file layer; loadstring and load refuse precompiled chunks;
// the chunks all four make run in the caller's environment; setfenv changes only the
// environment of data's own functions and never to the globals table; collectgarbage only
// collects, steps and counts; coroutine.create and coroutine.wrap mark the thread they make.
// The game's own scripts keep every function as Lua has it (the pattern functions of string,
// for every caller, are the counted matcher of csScriptPattern.h).
#include "oxTypes.h"

struct lua_State;

class csScriptSandbox
{
public:
    // Wraps the library functions of the state's globals and makes its data environment; the
    // script manager's Init, once the libraries are open.
    static void s_Install(lua_State* L);
    // Pushes the data environment: reads see the globals, new global names are written into
    // the globals, and names of Lua's own libraries and base functions that data scripts set
    // stay in this environment (the game's own scripts keep theirs). Nil before s_Install.
    static void s_PushDataEnvironment(lua_State* L);
    // Whether the value at the index is a Lua function of data (its environment is not the
    // globals table); false for native functions and other values.
    static bool s_IsDataFunction(lua_State* L, int index);
    // Whether the call running now is made for data (see above).
    static bool s_IsDataCall(lua_State* L);
    // The same for the script manager's state (false without one), for a table function.
    static bool s_IsDataCall();
    // For a table function a script calls: when the call is made for data, the refusal of what it
    // names is logged as the sandbox's own refusals are, and the text of the Lua error to raise is
    // returned; null for the game's own calls.
    static const char* s_RefusalForData(const char* name, const char* why);

    // The guard tells the sandbox when an entry starts and ends (index: the entry's function,
    // 0 for a native one) so that a call made for data is known as one even when the data's
    // own frame left the stack (a tail call).
    static void s_EnterEntry(lua_State* L, int functionIndex);
    static void s_LeaveEntry();
    // Whether an entry started on a function of data is running.
    static bool s_IsDataEntryRunning();
};
