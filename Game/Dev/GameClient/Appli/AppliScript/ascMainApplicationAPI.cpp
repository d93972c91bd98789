#include "ascMainApplicationAPI.h"

#include "LuaPlus.h"
#include "amaMainController.h"
#include "cbPools.h"
#include "csScriptSandbox.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxProcess.h"

namespace
{
const char* const kMainApiConfiguration = "SHIPPING";
constexpr u32 kMainApiVersionMajor = 1;
constexpr u32 kMainApiVersionMinor = 0;
constexpr u32 kMainApiBuildVersion = 406;
} // namespace

ascScriptBaseAPI* ascMainApplicationAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascMainApplicationAPI(); }

bool ascMainApplicationAPI::Register()
{
    const char* const t = "Main";
    RegisterTable(t);
    RegisterFunction(t, "RequestExitApp", &ascMainApplicationAPI::RequestExitApp);
    RegisterFunction(t, "GetConfiguration", &ascMainApplicationAPI::GetConfiguration);
    RegisterFunction(t, "GetVersion", &ascMainApplicationAPI::GetVersion);
    RegisterFunction(t, "GetBuildVersion", &ascMainApplicationAPI::GetBuildVersion);
    RegisterFunction(t, "ProcessKill", &ascMainApplicationAPI::ProcessKill);
    RegisterFunction(t, "ProcessExec", &ascMainApplicationAPI::ProcessExec);
    RegisterFunction(t, "IsProcessRunning", &ascMainApplicationAPI::IsProcessRunning);
    return ascScriptBaseAPI::Register();
}

void ascMainApplicationAPI::RequestExitApp(s32 code)
{
    if (amaMainController* controller = amaMainController::s_FindInstance())
        controller->RequestQuit(code);
    else
        OX_ERROR("SCRIPT", "Main:RequestExitApp: the game has no main controller");
}

const char* ascMainApplicationAPI::GetConfiguration() { return kMainApiConfiguration; }

void ascMainApplicationAPI::GetVersion(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
    {
        OX_ERROR("SCRIPT", "Main:GetVersion: the argument is not a table, nothing appended");
        return;
    }
    const int first = table.GetN() + 1;
    table.SetInteger(first, (int)kMainApiVersionMajor);
    table.SetInteger(first + 1, (int)kMainApiVersionMinor);
    table.SetInteger(first + 2, (int)kMainApiBuildVersion);
}

u32 ascMainApplicationAPI::GetBuildVersion() { return kMainApiBuildVersion; }

bool ascMainApplicationAPI::ProcessKill(const char* name)
{
    if (const char* refusal = csScriptSandbox::s_RefusalForData("Main:ProcessKill", "it ends processes"))
        throw LuaPlus::LuaException(refusal);
    return oxProcess::FindByModuleName(name, true);
}

bool ascMainApplicationAPI::ProcessExec(const char* commandLine, const char* directory, u32 wait)
{
    // A script of data runs no command.
    if (const char* refusal = csScriptSandbox::s_RefusalForData("Main:ProcessExec", "it runs a command"))
        throw LuaPlus::LuaException(refusal);
    // The answer is inverted, as scripts read it: false means started.
    return oxProcess::Execute(commandLine, directory, wait) != 0;
}

bool ascMainApplicationAPI::IsProcessRunning(const char* name) { return oxProcess::FindByModuleName(name, false); }
