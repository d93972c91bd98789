/*
 * Runs the game's Lua scripting from start to end. Init builds the script-table objects and puts a
 * handler into the script frame slot. Ignite registers the objects with Lua and only then runs the
 * script files, which may use those tables as they load. From then on the frame handler leads
 * through Update to ProcessPending, while OnNotify turns framework events into Lua calls. A level
 * load spans two notifications: type 15 remembers the level's path and the next type 3 runs its
 * companion script. Stop unregisters the objects, and Exit or the destructor frees them.
 */
#include "ascScriptManager.h"

#include <cstdarg>

#include "csScriptGuard.h"
#include "LuaPlus.h"
#include "amaAchievementManager.h"
#include "ascAvatar3DAPI.h"
#include "ascAvatarEditorAPI.h"
#include "ascCameraAPI.h"
#include "ascChatAPI.h"
#include "ascCityAPI.h"
#include "ascCommandAPI.h"
#include "ascConfigAPI.h"
#include "ascDisplayAPI.h"
#include "ascEditorAPI.h"
#include "ascEntAPI.h"
#include "ascFileSystemAPI.h"
#include "ascInputAPI.h"
#include "ascLayerAPI.h"
#include "ascLiveAPI.h"
#include "ascLocalizationAPI.h"
#include "ascMainApplicationAPI.h"
#include "ascManagerAPI.h"
#include "ascPathfinderAPI.h"
#include "ascPlacementAPI.h"
#include "ascPluginMgrAPI.h"
#include "ascScriptBaseAPI.h"
#include "ascInterfaceAPI.h"
#include "ascSoundAPI.h"
#include "ascStateAPI.h"
#include "ascTimeAPI.h"
#include "ascTransportAPI.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "cbXMLBank.h"
#include "cglFrameSlots.h"
#include "csLuaState.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringMap.h"
#include "oxXML.h"

namespace
{
// The settings ascScriptManager reads.
constexpr cbSettingDecl kScriptSettings[] = {
    cbSettingDecl::String("LuaRun", ""),
};
} // namespace

// Ignite reads "LuaRun" through the same array, so a key used there has to be declared in it.
cbSettingTable ascScriptManager::s_GetSettings() { return cbMakeSettingTable(kScriptSettings); }

namespace
{
// A factory may return null. Init then leaves that object out and goes on with the next slot.
typedef ascScriptBaseAPI* (*ApiFactory)();

// The script-table objects in creation order; each table's object joins its slot
// when it is written.
//  1 Interface                 2 Entity, PlayerManager, Component, GemTourism
//  3 Main                      4 Command, MainApplication
//  5 City, CitizenMgr, TouristMgr   6 Manager   7 Pathfinder   8 Layer
//  9 FileSystem  10 Time  11 PluginMgr  12 live (bound functions)  13 Avatar3D
// 14 ChatAPI  15 CameraAPI  16 Localization
// 17 Ambiance, Music, SoundManager, Sound2D, Playlist   18 Display, DisplayDebug
// 19 State  20 Transport, Section, Bus, Metro  21 Placement, PlacingZone
// 22 Config  23 AvatarEditor  24 Input  25 Editor  26 SteamAchievement
const ApiFactory kApiSlots[ascScriptManager::s_uApiSlots] = {
    &ascInterfaceAPI::s_Create,
    &ascEntAPI::s_Create,
    &ascMainApplicationAPI::s_Create,
    &ascCommandAPI::s_Create,
    &ascCityAPI::s_Create,
    &ascManagerAPI::s_Create,
    &ascPathfinderAPI::s_Create,
    &ascLayerAPI::s_Create,
    &ascFileSystemAPI::s_Create,
    &ascTimeAPI::s_Create,
    &ascPluginMgrAPI::s_Create,
    &ascLiveAPI::s_Create,
    &ascAvatar3DAPI::s_Create,
    &ascChatAPI::s_Create,
    &ascCameraAPI::s_Create,
    &ascLocalizationAPI::s_Create,
    &ascSoundAPI::s_Create,
    &ascDisplayAPI::s_Create,
    &ascStateAPI::s_Create,
    &ascTransportAPI::s_Create,
    &ascPlacementAPI::s_Create,
    &ascConfigAPI::s_Create,
    &ascAvatarEditorAPI::s_Create,
    &ascInputAPI::s_Create,
    &ascEditorAPI::s_Create,
    &amaAchievementManager::s_Create,
};

// The slot holds this function's address rather than the handler it returns, which lets Exit
// compare the slot with &ScriptFrameHandler.
cglTimerHandler ScriptFrameHandler()
{
    // The lambda captures nothing and looks the manager up on each frame, so it holds no pointer
    // that could outlive the manager. The dynamic_cast gives null both without an instance and for
    // a manager of another class, and the frame is then skipped.
    return [](const cglTimeDesc&) {
        if (ascScriptManager* scripts = dynamic_cast<ascScriptManager*>(csScriptManager::s_FindInstance()))
            scripts->Update();
    };
}
} // namespace

// The three hooks start as null and are tested before each use. Unset, they mean no loading frame,
// an empty landscape name and a view state flag of false.
void (*ascScriptManager::s_pRenderLoadingFrame)() = nullptr;
const char* (*ascScriptManager::s_pLandscapeName)() = nullptr;
bool (*ascScriptManager::s_pViewStateFlag)() = nullptr;

ascScriptManager::ascScriptManager() { m_sName = "ascScriptManager"; }

// After Exit the first list is already empty and nothing is freed twice. The second list still
// holds objects only if they were appended and no Init took them over.
ascScriptManager::~ascScriptManager()
{
    for (ascScriptBaseAPI* api : m_vScriptApis)
        OX_DELETE(api);
    for (ascScriptBaseAPI* api : m_vExtraApis)
        OX_DELETE(api);
}

ascScriptManager* ascScriptManager::s_GetInstance()
{
    // Null when there is no manager or when it is not an ascScriptManager. The pointer is returned
    // after the assertion either way.
    ascScriptManager* ms_pInstance = dynamic_cast<ascScriptManager*>(csScriptManager::s_FindInstance());
    OX_ASSERT(ms_pInstance, "SCRIPT", "NULL pointer!");
    return ms_pInstance;
}

// Takes ownership of the object; a null is ignored.
void ascScriptManager::AppendScriptApi(ascScriptBaseAPI* api)
{
    if (api)
        m_vExtraApis.push_back(api);
}

bool ascScriptManager::Init()
{
    // The base class comes first. A failure there is kept in the result but does not stop the
    // objects from being created and initialised.
    bool result = csScriptManager::Init();
    // The null test on the factory covers an array with fewer entries than s_uApiSlots, where the
    // language fills the remaining slots with null.
    for (ApiFactory factory : kApiSlots)
        if (factory)
            if (ascScriptBaseAPI* api = factory())
            {
                // The first object created is remembered as the interface object, so
                // ascInterfaceAPI has to stay at the head of kApiSlots.
                if (m_vScriptApis.empty())
                    m_pInterfaceApi = api;
                m_vScriptApis.push_back(api);
            }
    // The extra objects change lists here, behind the built-in ones, and from now on share their
    // Init, Register, Unregister and Exit calls.
    for (ascScriptBaseAPI* api : m_vExtraApis)
        m_vScriptApis.push_back(api);
    // Both lists hold the same pointers until this clear; without it the destructor would free the
    // extra objects a second time.
    m_vExtraApis.clear();
    // The call stands left of && so that every object is initialised even after one has failed.
    // With the operands swapped, the first failure would skip the rest.
    for (ascScriptBaseAPI* api : m_vScriptApis)
        result = api->Init() && result;
    // Set last, so a frame cannot reach the objects through this slot before their Init has run.
    cglFrameSlots::s_SetSlot(cglEFrameSlot_SCRIPT, &ScriptFrameHandler);
    return result;
}

bool ascScriptManager::Exit()
{
    // The slot is emptied only while it still holds this handler; one that somebody else has
    // installed since is left alone.
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_SCRIPT) == &ScriptFrameHandler)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_SCRIPT, nullptr);
    bool result = true;
    for (ascScriptBaseAPI* api : m_vScriptApis)
    {
        result = api->Exit() && result;
        OX_DELETE(api);
    }
    // The pointers are dangling after the loop. Clearing the list keeps the destructor from
    // deleting them again and lets a later Init start from an empty one.
    m_vScriptApis.clear();
    m_pInterfaceApi = nullptr;
    // The base class exits last, the reverse of Init, and its call stands first in the expression
    // so that it runs even when an object failed.
    return csScriptManager::Exit() && result;
}

bool ascScriptManager::Ignite(const cmIgniteContext& context)
{
    bool result = csScriptManager::Ignite(context);
    // Registration has to precede the script folders, since a script may use the tables while it
    // is being loaded.
    for (ascScriptBaseAPI* api : m_vScriptApis)
        result = api->Register() && result;

    // The folders run in this order. What their scripts return or fail with does not enter the
    // result of Ignite, which covers the base class and the registrations only.
    RunScriptFolder(oxString("Data/Design/Script"));
    RunScriptFolder(oxString("Data/Design/UnProtectedScript"));

    // The start script's path stays empty when there are no settings or the read fails, and then
    // no start script runs.
    oxString start;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        if (!settings->Read(cbDeclared(kScriptSettings, "LuaRun"), start))
            start.Clear();
    // Cleared first, so an earlier ignition cannot leave the frame function enabled. Only a start
    // script that exists and ran successfully turns it on.
    m_bProcessEnabled = false;
    if (!start.IsEmpty() && oxFileFunc::FileExist(start) && m_pLuaState && m_pLuaState->DoFile(start))
        m_bProcessEnabled = true;
    return result;
}

bool ascScriptManager::Stop()
{
    bool result = true;
    // Every object is unregistered, whatever the others return, before the base class stops.
    for (ascScriptBaseAPI* api : m_vScriptApis)
        result = api->Unregister() && result;
    return csScriptManager::Stop() && result;
}

bool ascScriptManager::ProcessPending()
{
    // The base class's result is not used, and this method returns true on every path.
    csScriptManager::ProcessPending();
    // Without a Lua state the frame ends here, before the achievement step as well.
    if (!m_pLuaState)
        return true;
    // Runs on every frame, whether or not a start script enabled "_Process_".
    m_pLuaState->DoString("NETWORK_Update()");

    if (m_bProcessEnabled)
    {
        lua_State* L = m_pLuaState->GetCState();
        // The stack height is noted so that whatever the call leaves behind can be dropped;
        // otherwise the Lua stack would grow from frame to frame.
        const int top = lua_gettop(L);
        try
        {
            // The global is looked up anew each frame, so a script may replace "_Process_" while
            // the game runs. If it is missing or not a function, the throw below ends in the same
            // handler as a script error.
            LuaPlus::LuaObject process = m_pLuaState->GetLuaState()->GetGlobal("_Process_");
            if (!process.IsFunction())
                throw LuaPlus::LuaException("m_functionObj.IsFunction()");
            process.Push(L);
            // No arguments and one result. The result is not read; the lua_settop at the end
            // removes it.
            if (csScriptGuard::s_ProtectedCall(L, 0, 1, 0) != 0)
            {
                const char* message = lua_tostring(L, -1);
                // The message is copied before the stack is cut back, because Lua may collect the
                // string once it is off the stack. lua_tostring gives null for an error value that
                // is neither a string nor a number.
                const std::string text = message ? message : "(error with no message)";
                lua_settop(L, top);
                throw LuaPlus::LuaException(text.c_str());
            }
        }
        catch (const LuaPlus::LuaException& e)
        {
            // Reported once: the start script's frame function is not called again.
            m_pLuaState->ReportException(e);
            // Stays off until the next Ignite runs the start script successfully.
            m_bProcessEnabled = false;
        }
        lua_settop(L, top);
    }
    // Achievements unlocked since the last update are stored once.
    if (amaAchievementManager* achievements = amaAchievementManager::s_GetInstance())
        achievements->StoreStep();
    return true;
}

void ascScriptManager::RunScriptFolder(const oxString& folder)
{
    if (!m_pLuaState)
        return;
    // Only this copy is normalised; the file listing further down still gets the folder as it was
    // passed.
    oxString normal = folder;
    oxFileFunc::ToBackslashLower(normal);
    if (normal.IsEmpty() || normal[normal.GetLength() - 1] != '\\')
        normal += "\\";
    // Offset at which a listed path continues below the folder. "Data/Design/Script" becomes
    // "data\design\script\", 19 characters, so for "Data\Design\Script\Old\a.lua" the comparison
    // starts at "old\a.lua".
    const u32 start = normal.GetLength();

    std::vector<oxString> excluded;
    oxString excludeFile = normal;
    excludeFile += "Exclude.xml";
    oxXMLPtr document;
    if (!oxFileFunc::FileExist(excludeFile))
        ; // no exclusions
    else if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(excludeFile.c_str());
    else
    {
        document = std::make_shared<oxXML>();
        // A file that cannot be loaded counts as having no exclusions, and the folder's scripts
        // still run.
        if (!document->LoadFromFile(excludeFile.c_str()))
            document.reset();
    }
    // The entries are the direct children of the root element named ExcludeDir in any case; other
    // elements are passed over.
    if (document)
        if (oxXMLElement* root = document->GetFirstChild())
            for (oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
                if (oxString(child->GetName()).EqualsNoCase("ExcludeDir"))
                {
                    oxString entry(child->GetData());
                    entry.MakeLower();
                    excluded.push_back(entry);
                }

    oxStringList files;
    oxFileFunc::ListFiles(files, folder, oxString("*.lua"), true, true, false);
    for (const oxString& file : files)
    {
        oxString lower = file;
        lower.MakeLower();
        bool skip = false;
        // An entry matches as a plain prefix of the lower-cased relative path: "old" matches
        // "old\a.lua". Empty entries are ignored because they would match every file, and the
        // length test keeps the comparison inside the path.
        for (const oxString& entry : excluded)
            if (!entry.IsEmpty() && lower.GetLength() >= start + entry.GetLength() &&
                std::char_traits<char>::compare(lower.c_str() + start, entry.c_str(), entry.GetLength()) == 0)
                skip = true;
        // The result is not looked at, so a script that fails does not keep the following ones
        // from running.
        if (!skip)
            m_pLuaState->DoFile(file);
    }
}

void ascScriptManager::RunLoadingText(const char* method, const char* signature, ...)
{
    // The loading texts take at most four values; passed on as they came.
    va_list list;
    va_start(list, signature);
    // A signature is up to three 's' followed by an optional 'i'. Values it does not name stay
    // null or 0.
    const char* s[3] = {nullptr, nullptr, nullptr};
    s32 n = 0;
    const char* c = signature;
    int k = 0;
    // The arguments must have exactly these types, as va_arg converts nothing.
    for (; *c == 's' && k < 3; ++c, ++k)
        s[k] = va_arg(list, const char*);
    if (*c == 'i')
        n = va_arg(list, s32);
    va_end(list);
    if (m_pLuaState)
    {
        // The signatures used in this class carry no, one or three strings, and these are the
        // three cases.
        switch (k)
        {
        case 0:
            m_pLuaState->DoMethod("SCENESERIALIZE", method, signature, n);
            break;
        case 1:
            m_pLuaState->DoMethod("SCENESERIALIZE", method, signature, s[0], n);
            break;
        default:
            m_pLuaState->DoMethod("SCENESERIALIZE", method, signature, s[0], s[1], s[2], n);
            break;
        }
    }
    // Drawn after the Lua call, so the frame can show what the script has just changed, and drawn
    // even without a Lua state.
    if (s_pRenderLoadingFrame)
        s_pRenderLoadingFrame();
}

// The cast drops the fraction, 42.9 becoming 42. It is also required: a float passed through "..."
// arrives as a double, while RunLoadingText reads an s32.
void ascScriptManager::LoadingProgress(f32 percent) { RunLoadingText("LoadingProgress", "i", s32(percent)); }
void ascScriptManager::LoadingSubProgress(f32 percent) { RunLoadingText("LoadingSubProgress", "i", s32(percent)); }

void ascScriptManager::RunPendingLevelScript()
{
    // Five characters are the shortest usable name, as in "a.lvl".
    if (!m_bPendingLevelScript || m_sPendingLevelScript.GetLength() < 5)
        return;
    // Cleared before the checks below, so a load gets one attempt even when its path is turned
    // down.
    m_bPendingLevelScript = false;
    const oxString ext = oxFileFunc::GetExtension(m_sPendingLevelScript);
    if (!ext.EqualsNoCase("lvl"))
        return;
    // Companion scripts belong to the game's own levels only: a city file loaded
    // from elsewhere never brings code along.
    const oxString key = oxFileFunc::MakeKeyPath(m_sPendingLevelScript); // lower case, '/', relative
    const char* const kLevels = "data/level/";
    // 11 is the length of "data/level/", and something must follow it. "data/level/town.lvl"
    // passes and leads to town.lua beside it, while ".." anywhere in the key ends the attempt.
    if (std::char_traits<char>::compare(key.c_str(), kLevels, 11) != 0 || key.GetLength() <= 11 ||
        key.Find(oxString("..")) >= 0)
        return;
    // It comes with the level's data: it runs in the scripts' sandbox.
    const oxString script = oxFileFunc::ChangeExtension(m_sPendingLevelScript, oxString("lua"));
    // A level without a companion script is normal and passes silently.
    if (!script.IsEmpty() && oxFileFunc::FileExist(script) && m_pLuaState)
        m_pLuaState->DoDataFile(script);
}

void ascScriptManager::OnNotify(s32 type, s32 param, void* data)
{
    // Without a Lua state every notification is dropped, including the bookkeeping of type 15.
    if (!m_pLuaState)
        return;
    // Meaningful only for the types that carry a path; the other cases do not read it.
    const char* path = static_cast<const char*>(data);
    switch (type)
    {
    case 2:
        m_pLuaState->DoMethod("STATEMANAGER", "OpenState", "ii", param, s32(reinterpret_cast<intptr_t>(data)));
        break;
    case 3:
        // The level's script runs before the state change, so what it defines is there when
        // STATEMANAGER gets the call.
        RunPendingLevelScript();
        m_pLuaState->DoMethod("STATEMANAGER", "ChangeState", "ii", param, s32(reinterpret_cast<intptr_t>(data)));
        break;
    case 4:
        m_pLuaState->DoMethod("SCENESERIALIZE", "SceneCreate", "");
        break;
    case 5:
        m_pLuaState->DoMethod("SCENESERIALIZE", "SceneDestroyPre", "");
        break;
    case 6:
        m_pLuaState->DoMethod("SCENESERIALIZE", "SceneDestroyPost", "");
        break;
    case 13:
    case 21:
    {
        const oxString file(path ? path : "");
        const oxString title = oxFileFunc::GetFileTitle(file);
        const oxString ext = oxFileFunc::GetExtension(file);
        // Both calls carry path, title and extension; the end of loading adds the notification's
        // parameter as a fourth value.
        if (type == 13)
            RunLoadingText("BeginLoading", "sss", file.c_str(), title.c_str(), ext.c_str());
        else
            RunLoadingText("EndLoading", "sssi", file.c_str(), title.c_str(), ext.c_str(), param);
        break;
    }
    case 15:
    {
        cbSave* save = static_cast<cbSave*>(data);
        // Forgets the previous load first, so a level whose type 3 never came cannot have its
        // script run for this one.
        m_bPendingLevelScript = false;
        m_sPendingLevelScript.Clear();
        const bool flag = s_pViewStateFlag ? s_pViewStateFlag() : false;
        // With the view state flag set no path is remembered and the next type 3 runs no companion
        // script.
        if (!flag && save)
        {
            m_bPendingLevelScript = true;
            m_sPendingLevelScript = save->GetPath();
        }
        // Added for any archive, whatever the flag says.
        if (save)
            save->AddPercent(10.0f);
        break;
    }
    case 16:
        // Other parameter values of this notification are ignored.
        if (param == 0)
        {
            oxString name(s_pLandscapeName && s_pLandscapeName() ? s_pLandscapeName() : "");
            name.MakeLower();
            RunLoadingText("LoadLandscape", "s", name.c_str());
        }
        break;
    case 22:
        RunLoadingText("BeginSaving", "s", path ? path : "");
        break;
    case 23:
        RunLoadingText("SavingProgress", "i", param);
        break;
    case 24:
        RunLoadingText("EndSaving", "si", path ? path : "", param);
        break;
    default:
        break;
    }
}
