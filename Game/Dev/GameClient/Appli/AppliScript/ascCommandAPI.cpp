/*
 * Binds script calls to the command manager, the main controller, the workshop manager and the
 * application. Register publishes the methods in two script tables; a call then fetches the
 * singleton it needs and forwards the work to it, after checking the file name where it takes one.
 * Nothing is kept between calls, so a missing singleton simply ends the call with false or with
 * nothing done. Saving a city and checking a save build their path through one helper, so a name
 * means the same file to both, while replay files are searched for through the headless run.
 */
#include "ascCommandAPI.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "agGameCommandManager.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "amaUGCManager.h"
#include "LuaPlus.h"
#include "cbPools.h"
#include "ccmCommandDesc.h"
#include "csScriptSandbox.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxString.h"

namespace
{
const char* const kCommandApiModule = "SCRIPT";

// A script may leave a text out and so pass null. Turning it into an empty text here keeps null
// out of the %s formatting and out of the command manager.
const char* CommandApiText(const char* text) { return text ? text : ""; }

// Whether a script's file name may be used; an Error naming the function otherwise.
bool CommandApiConfined(const char* function, const char* name)
{
    if (oxIsConfinedPath(CommandApiText(name)))
        return true;
    // The precision in %.260s cuts an overlong name in the message; the check itself has already
    // seen the whole name.
    OX_ERROR(kCommandApiModule,
             "Command:%s: \"%.260s\" refused: a file name must be relative and below its folder, without \"..\"",
             function, CommandApiText(name));
    return false;
}

// Reports the missing manager under the calling function's name, so callers need only return on
// null. The three mode queries ask for the instance directly instead and answer false without an
// Error.
agGameCommandManager* CommandApiCommands(const char* function)
{
    agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (!commands)
        OX_ERROR(kCommandApiModule, "Command:%s: the game has no command manager", function);
    return commands;
}

// Same contract as CommandApiCommands: null has already been reported when the caller sees it.
amaMainController* CommandApiController(const char* function)
{
    amaMainController* controller = amaMainController::s_FindInstance();
    if (!controller)
        OX_ERROR(kCommandApiModule, "Command:%s: the game has no main controller", function);
    return controller;
}

// A save's name as the scene file takes it in the documents folder.
std::string CommandApiSaveFile(const char* name) { return std::string(amaHeadlessRun::s_szSavesFolder) + "/" + name; }
} // namespace

ascScriptBaseAPI* ascCommandAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascCommandAPI(); }

// One object serves both tables, so Minimize is a method of this class although scripts find it
// under MainApplication. A table is registered ahead of the functions that go into it.
bool ascCommandAPI::Register()
{
    const char* const t = "Command";
    RegisterTable(t);
    RegisterFunction(t, "Post", &ascCommandAPI::Post);
    RegisterFunction(t, "LoadAndReplayFile", &ascCommandAPI::LoadAndReplayFile);
    RegisterFunction(t, "IsReplayingMode", &ascCommandAPI::IsReplayingMode);
    RegisterFunction(t, "IsRecordingMode", &ascCommandAPI::IsRecordingMode);
    RegisterFunction(t, "IsPlayingMode", &ascCommandAPI::IsPlayingMode);
    RegisterFunction(t, "SaveSceneImmediate", &ascCommandAPI::SaveSceneImmediate);
    RegisterFunction(t, "PluginPost", &ascCommandAPI::PluginPost);
    RegisterFunction(t, "CheckUGCsFromSave", &ascCommandAPI::CheckUGCsFromSave);
    RegisterFunction(t, "SubscribeToMissingUGC", &ascCommandAPI::SubscribeToMissingUGC);
    RegisterTable("MainApplication");
    RegisterFunction("MainApplication", "Minimize", &ascCommandAPI::Minimize);
    return ascScriptBaseAPI::Register();
}

void ascCommandAPI::Post(const char* command, const char* first, const char* second)
{
    agGameCommandManager* commands = CommandApiCommands("Post");
    if (!commands)
        return;
    // A console line runs as the game's own script: a script of data posts none.
    const ccmCommandDesc* desc = commands->FindDesc(CommandApiText(command));
    // The description is looked up before posting because the refusal depends on the command's
    // type. An unknown name has no description, skips this test and reaches PostCommand, which
    // reports it. A null refusal lets the console line through; otherwise the exception leaves
    // before anything is queued.
    if (desc && desc->GetTypeId() == (s32)agGameCommandManager::E_TYPE_CONSOLE)
        if (const char* refusal = csScriptSandbox::s_RefusalForData("Command:Post of a CONSOLE command",
                                                                    "a console line runs as the game's own script"))
            throw LuaPlus::LuaException(refusal);
    commands->PostCommand(CommandApiText(command), CommandApiText(first), CommandApiText(second));
}

bool ascCommandAPI::LoadAndReplayFile(const char* file, u32 n)
{
    if (!CommandApiConfined("LoadAndReplayFile", file))
        return false;
    agGameCommandManager* commands = CommandApiCommands("LoadAndReplayFile");
    if (!commands)
        return false;
    // Stays empty when there is no controller or no headless run; the search below still runs
    // then, with no start city to look beside.
    std::string startCity;
    if (amaMainController* controller = amaMainController::s_FindInstance())
        if (const amaHeadlessRun* run = controller->GetHeadlessRun())
            startCity = run->GetStartCity().c_str();
    const std::string found = amaHeadlessRun::s_FindReplayFile(startCity, file);
    if (found.empty())
    {
        OX_ERROR(kCommandApiModule,
                 "Command:LoadAndReplayFile: \"%s\" is neither in the start city's folder nor in the saves folder",
                 file);
        return false;
    }
    // The file is loaded before the mode is looked at, so a file that fails to load never starts a
    // replay.
    if (!commands->SerializeCommandFile(found.c_str(), true))
        return false;
    // Only a game that plays starts replaying; a replay or a recording goes on.
    if (commands->IsPlaying())
        commands->StartReplay(n);
    // True tells that the file was loaded, not that a replay began: during a recording the answer
    // is true as well and StartReplay is not called.
    return true;
}

bool ascCommandAPI::IsReplayingMode()
{
    const agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    return commands && commands->IsReplaying();
}

bool ascCommandAPI::IsRecordingMode()
{
    const agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    return commands && commands->IsRecording();
}

bool ascCommandAPI::IsPlayingMode()
{
    const agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    return commands && commands->IsPlaying();
}

bool ascCommandAPI::SaveSceneImmediate(const char* name, LuaPlus::LuaObject table, s32)
{
    // Zeroed at the start, so a refused name or a missing controller still leaves a valid empty
    // text to append below. A SHA-1 written in hexadecimal takes 40 characters, and the 41st holds
    // the terminating zero.
    char digest[41] = {};
    bool result = false;
    if (CommandApiConfined("SaveSceneImmediate", name))
        if (amaMainController* controller = CommandApiController("SaveSceneImmediate"))
        {
            // The saves folder is made on the first save.
            std::error_code error;
            // The overload with an error code reports failure there instead of throwing, and a
            // folder that already exists is no failure. The code is not looked at: the result of
            // SaveScene decides.
            std::filesystem::create_directories(
                oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, amaHeadlessRun::s_szSavesFolder), error);
            result =
                controller->SaveScene(CommandApiSaveFile(name).c_str(), 0, true, digest, oxPathTypeValues::E_PERSONAL);
        }
    OX_ASSERT_TEXT(table.IsTable(), "APPLI", "( _szSHA1.IsTable() )",
                   "SaveSceneImmediate: second argument should be a table!");
    // Appended whatever the result, behind the entries already there: a table of two entries gets
    // the digest as its third.
    if (table.IsTable())
        table.SetString(table.GetN() + 1, digest);
    return result;
}

void ascCommandAPI::PluginPost(const char* plugin, const char* command, const char* first, const char* second)
{
    if (agGameCommandManager* commands = CommandApiCommands("PluginPost"))
        commands->PostPluginCommand(CommandApiText(plugin), CommandApiText(command), CommandApiText(first),
                                    CommandApiText(second));
}

bool ascCommandAPI::CheckUGCsFromSave(const char* file)
{
    if (!CommandApiConfined("CheckUGCsFromSave", file))
        return false;
    amaMainController* controller = CommandApiController("CheckUGCsFromSave");
    return controller && controller->CheckSceneFile(CommandApiSaveFile(file).c_str(), oxPathTypeValues::E_PERSONAL);
}

void ascCommandAPI::SubscribeToMissingUGC()
{
    if (amaUGCManager* workshop = amaUGCManager::s_GetInstance())
        workshop->SubscribeToMissing();
}

void ascCommandAPI::Minimize(const char* state)
{
    // The instance is used below without a null test, so this question has to come first.
    if (amaMainApplication::IsShutDown())
        return;
    amaMainApplication::s_GetInstance()->SetInactive(CommandApiText(state));
}
