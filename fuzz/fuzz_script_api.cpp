// The script tables, called as a mission's script calls them: the game is started once with the
// small test city (a copy of the install's data in the scratch folder), and each input is a
// program of up to 24 calls. Each call picks a function of a registered table (the dispatcher's
// surface record, so every table function is reachable), its object (the table, another table,
// nothing) and for each declared parameter a value of its kind (ordinary or hostile: text with
// format directives, paths out of the folder, huge and non-finite numbers, null handles) or of
// another kind, or none. The program runs as a script of data (the sandbox's data environment),
// protected and under an instruction limit. A crash, an ErrorBuild (the end of the game) or a
// call that does not return is a finding; a Lua error is the table's answer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "WinMain.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "amaHeadlessRun.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "csScriptSandbox.h"
#include "oxPath.h"
#include "tfFuzzSupport.h"
#include "tfSteamControl.h"
#include "tfWin32Control.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
namespace fs = std::filesystem;

const char* const kTestCity = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city";
constexpr int kMaxCalls = 24;
constexpr u32 kInstructionLimit = 20000000;

using Reader = tfFuzzBytes;

struct Function
{
    std::string m_sTable;
    std::string m_sName;
    std::string m_sParams; // kind letters
};

// The game running the test city, made once: the install's data copied where the run is.
struct ScriptWorld
{
    ScriptWorld()
    {
        std::error_code error;
        for (const char* part : {"Data", "LogConfig.cfg", kTestCity})
        {
            const fs::path from = fs::path(TF_SOURCE_DIR) / part;
            fs::create_directories(fs::path(part).parent_path().empty() ? fs::path(".") : fs::path(part).parent_path(),
                                   error);
            fs::copy(from, part, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        }
        static std::vector<std::string> s_Words = {
            "townforge",
            std::string("Game/StartCity=") + kTestCity + "/City.cfg",
            "Game/CityScripts=Data/Level/Sample",
            "Game/RandomSeed=88",
            "Platform/QuitAfterTurns=1000000",
            "Sound/SoundManager/UseSound=0",
        };
        static std::vector<char*> s_Argv;
        for (std::string& word : s_Words)
            s_Argv.push_back(word.data());
        tfWin32SetCommandLine(int(s_Argv.size()), s_Argv.data());
        oxUniFileFunc::StoreApplicationDirName();
        SteamAPI_Init();
        amaMainApplication::RegisterAllocators();
        m_pApplication = new amaMainApplication();
        amaInitParams params;
        params.m_pWndProc = &MainWndProc;
        if (!m_pApplication->Init(params))
        {
            std::fprintf(stderr, "fuzz_script_api: the game did not start\n");
            std::abort();
        }
        // Frames until the city's first turn began.
        const amaMainController* controller = amaMainController::s_GetInstance();
        for (int frame = 0; frame < 2000; ++frame)
        {
            m_pApplication->Frame(true);
            const amaHeadlessRun* run = controller ? controller->GetHeadlessRun() : nullptr;
            if (run && run->GetTurnsRun() >= 1)
                break;
        }
        csScriptManager* scripts = csScriptManager::s_FindInstance();
        m_pLua = scripts ? scripts->GetLuaState() : nullptr;
        if (!m_pLua)
        {
            std::fprintf(stderr, "fuzz_script_api: the game has no Lua state\n");
            std::abort();
        }
        for (const std::string& line : csScriptDispatch::GetSurface())
        {
            const size_t colon = line.find(':');
            const size_t open = line.find('(');
            const size_t close = line.find(')');
            if (colon == std::string::npos || open == std::string::npos || close == std::string::npos)
                continue;
            Function function{line.substr(0, colon), line.substr(colon + 1, open - colon - 1), std::string()};
            for (size_t i = open + 1; i < close; ++i)
                if (line[i] != ',')
                    function.m_sParams += line[i];
            m_vFunctions.push_back(function);
        }
        // The values a program passes, made by the game's own code (a wide text, a null handle).
        lua_State* L = m_pLua->GetCState();
        lua_pushwstring(L, u"../wide\u00e9%s");
        lua_setglobal(L, "FUZZ_WIDE");
        m_pLua->DoString("FUZZ_NULL = Manager and Manager:NullPointer() FUZZ_LONG = string.rep('x', 70000) "
                         "mission = mission or setmetatable({}, { __index = _G })");
    }

    amaMainApplication* m_pApplication = nullptr;
    csLuaState* m_pLua = nullptr;
    std::vector<Function> m_vFunctions;
};

// A Lua expression of a value for a parameter of that kind.
std::string Value(Reader& in, char kind)
{
    static const char* const kNumbers[] = {"0",   "1",    "-1",  "2.9",   "4294967295", "-2147483648",
                                           "1/0", "-1/0", "0/0", "1e300", "65536",      "2^53"};
    static const char* const kTexts[] = {
        "''",      "'x'",    "'../x'",      "'/etc/passwd'", "'%s%n%x'",       "FUZZ_LONG",       "'Data'",
        "'a.b.c'", "'\\0z'", "'NoSuchTag'", "'police'",      "'View/NameKey'", "'..\\\\..\\\\x'", "'C:/x'"};
    static const char* const kOthers[] = {
        "nil", "true", "false", "{}", "{1, nil, 3}", "FUZZ_NULL", "ScriptManager", "FUZZ_WIDE", "function() end"};
    const uint8_t pick = in.Byte();
    const uint8_t which = in.Byte();
    auto from = [which](const char* const* list, size_t count) { return std::string(list[which % count]); };
    switch (pick % 6)
    {
    case 0: // another kind, or nothing
        return from(kOthers, sizeof(kOthers) / sizeof(kOthers[0]));
    case 1:
        return from(kNumbers, sizeof(kNumbers) / sizeof(kNumbers[0]));
    case 2:
        return from(kTexts, sizeof(kTexts) / sizeof(kTexts[0]));
    default: // of its own kind
        switch (kind)
        {
        case 's':
            return from(kTexts, sizeof(kTexts) / sizeof(kTexts[0]));
        case 'w':
            return "FUZZ_WIDE";
        case 'b':
            return which % 2 ? "true" : "false";
        case 'h':
            return which % 3 ? "FUZZ_NULL" : "Entity:GetEntityByID(" + std::to_string(which) + ")";
        case 'o':
            return from(kOthers, sizeof(kOthers) / sizeof(kOthers[0]));
        default:
            return from(kNumbers, sizeof(kNumbers) / sizeof(kNumbers[0]));
        }
    }
}
} // namespace

namespace
{
ScriptWorld* s_pWorld = nullptr;
}

// The game starts once, before the first input: its start-up (the GL back end under the sanitizers
// takes seconds) is not counted in an input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_pWorld = new ScriptWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<Function>& functions = s_pWorld->m_vFunctions;
    if (functions.empty())
        return 0;
    Reader in{data, size};
    std::string program;
    for (int call = 0; call < kMaxCalls && in.m_uLeft; ++call)
    {
        const Function& function = functions[(size_t(in.Byte()) << 8 | in.Byte()) % functions.size()];
        const uint8_t self = in.Byte() % 8;
        std::string line = "pcall(Meta" + function.m_sTable + "['" + function.m_sName + "'], ";
        line += self == 0 ? "nil" : self == 1 ? "ScriptManager" : self == 2 ? "FUZZ_NULL" : function.m_sTable;
        // Sometimes a parameter fewer, sometimes one more.
        size_t count = function.m_sParams.size();
        const uint8_t shape = in.Byte() % 8;
        if (shape == 0 && count > 0)
            --count;
        for (size_t i = 0; i < count; ++i)
            line += ", " + Value(in, function.m_sParams[i]);
        if (shape == 1)
            line += ", " + Value(in, 'o');
        program += line + ")\n";
    }
    lua_State* L = s_pWorld->m_pLua->GetCState();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, program.c_str(), program.size(), "=mission objective") == 0)
    {
        csScriptSandbox::s_PushDataEnvironment(L);
        lua_setfenv(L, -2);
        csScriptGuard::s_ProtectedCall(L, 0, 0, 0, kInstructionLimit);
    }
    lua_settop(L, top);
    return 0;
}
