/*
 * Gathers the setting tables declared across the game into one list, finds a setting's declaration
 * in it by path, and holds the values given at start against those declarations. Two checks count
 * values whose text does not read as the declared type, one over a settings tree in memory and one
 * over a settings file, and a third counts tree values that nothing declares. These three only log
 * and return a count, so acting on the result is left to the caller. The list is built on first
 * use and does not change afterwards, so the calls need no particular order.
 */
#include "amaSettingTables.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "aenEntityManager.h"
#include "agGameCommandManager.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "amaLightFX.h"
#include "amaRenderBackend.h"
#include "amaSchedulerManager.h"
#include "ascInterfaceAPI.h"
#include "ascScriptManager.h"
#include "lavAvatarManager.h"
#include "lmdAmbianceManager.h"
#include "lsnBalloonManager.h"
#include "lsnMessageManager.h"
#include "lsmDBMission.h"
#include "lsmDBReport.h"
#include "vcmCommandCursorAvatar.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "oxXML.h"
#include "ccmCommandManager.h"
#include "dbBuildingConstructionManager.h"
#include "dbBuildingDisplayManager.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "dbScreenshotManager.h"
#include "dsfSurfaceManager.h"
#include "dlaLayerDisplayManager.h"
#include "dltLayoutVisibilityManager.h"
#include "dlvTerraformingManager.h"
#include "vplzZoningManager.h"
#include "doObjectManager.h"
#include "dsSceneManager.h"
#include "dtTransportManager.h"
#include "dtrTrackManager.h"
#include "ciKitStates.h"
#include "ciScaleformManager.h"
#include "cloLocalizationManager.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "pesManagerLayer.h"
#include "pesManagerPathfinding.h"
#include "pesNewManagerTourist.h"
#include "pesTurnReport.h"
#include "sbSceneManager.h"
#include "scBudgetManager.h"
#include "scTimer.h"
#include "sclCollisionManager.h"
#include "sdbListenerSettings.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSound3DObjectManager.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sltLayoutController.h"
#include "sltLayoutManager.h"
#include "splPlayerManager.h"
#include "ssfSurfaceManager.h"
#include "stHubManager.h"
#include "stPathfinder.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "strTrackManager.h"
#include "v3CameraManager.h"
#include "v3CursorManager.h"
#include "vbStateManager.h"
#include "vinInterfaceManager.h"
#include "vinSimInfoManager.h"

// A table left out of this list makes its settings undeclared for this file's checks: their values
// are not tested for type and are warned about as read by nobody. The order of the entries matters
// only if two tables declare the same path, since the lookup returns the first match.
const std::vector<amaOwnedSettingTable>& amaAllSettingTables()
{
    // A static inside the function is initialised when control first reaches it, so a caller
    // running during static initialisation elsewhere still finds the list built. It lives until
    // the program ends.
    static const std::vector<amaOwnedSettingTable> s_Tables = {
        {"ccmCommandManager", ccmCommandManager::s_GetSettings()},
        {"ciScaleformManager", ciScaleformManager::s_GetSettings()},
        {"vinInterfaceManager", vinInterfaceManager::s_GetSettings()},
        {"vinSimInfoManager", vinSimInfoManager::s_GetSettings()},
        {"vbStateManager", vbStateManager::s_GetSettings()},
        {"v3CursorManager", v3CursorManager::s_GetSettings()},
        {"v3CameraManager", v3CameraManager::s_GetSettings()},
        {"ciFileOpener", ciFileOpener::s_GetSettings()},
        {"cloLocalizationManager", cloLocalizationManager::s_GetSettings()},
        {"csLuaState", csLuaState::s_GetSettings()},
        {"csScriptGuard", csScriptGuard::s_GetSettings()},
        {"dbDisplayManager", dbDisplayManager::s_GetSettings()},
        {"dbCursorManager", dbCursorManager::s_GetSettings()},
        {"dbBuildingDisplayManager", dbBuildingDisplayManager::s_GetSettings()},
        {"dbBuildingConstructionManager", dbBuildingConstructionManager::s_GetSettings()},
        {"dbScreenshotManager", dbScreenshotManager::s_GetSettings()},
        {"dlvTerraformingManager", dlvTerraformingManager::s_GetSettings()},
        {"dlaLayerDisplayManager", dlaLayerDisplayManager::s_GetSettings()},
        {"dltLayoutVisibilityManager", dltLayoutVisibilityManager::s_GetSettings()},
        {"dsfSurfaceManager", dsfSurfaceManager::s_GetSettings()},
        {"vplzZoningManager", vplzZoningManager::s_GetSettings()},
        {"dsSceneManager", dsSceneManager::s_GetSettings()},
        {"dtTransportManager", dtTransportManager::s_GetSettings()},
        {"dtrTrackManager", dtrTrackManager::s_GetSettings()},
        {"doObjectManager", doObjectManager::s_GetSettings()},
        {"strTrackManager", strTrackManager::s_GetSettings()},
        {"stTransportManager", stTransportManager::s_GetSettings()},
        {"stPathfinder", stPathfinder::s_GetSettings()},
        {"stHubManager", stHubManager::s_GetSettings()},
        {"stTransportRouteManager", stTransportRouteManager::s_GetSettings()},
        {"sclCollisionManager", sclCollisionManager::s_GetSettings()},
        {"ssfSurfaceManager", ssfSurfaceManager::s_GetSettings()},
        {"sbSceneManager", sbSceneManager::s_GetSettings()},
        {"splPlayerManager", splPlayerManager::s_GetSettings()},
        {"sltLayoutManager", sltLayoutManager::s_GetSettings()},
        {"sltLayoutController", sltLayoutController::s_GetSettings()},
        {"scTimer", scTimer::s_GetSettings()},
        {"scBudgetManager", scBudgetManager::s_GetSettings()},
        {"pesManagerPathfinding", pesManagerPathfinding::s_GetSettings()},
        {"sdbSoundManager", sdbSoundManager::s_GetSettings()},
        {"sdbSound3DObjectManager", sdbSound3DObjectManager::s_GetSettings()},
        {"sdbSound2DObjectManager", sdbSound2DObjectManager::s_GetSettings()},
        {"sdbSoundStreamManager", sdbSoundStreamManager::s_GetSettings()},
        {"sdbListenerSettings", sdbListenerSettings::s_GetSettings()},
        {"lmdAmbianceManager", lmdAmbianceManager::s_GetSettings()},
        {"lavAvatarManager", lavAvatarManager::s_GetSettings()},
        {"vcmCommandCursorAvatar", vcmCommandCursorAvatar::s_GetSettings()},
        {"lsnMessageManager", lsnMessageManager::s_GetSettings()},
        {"lsnBalloonManager", lsnBalloonManager::s_GetSettings()},
        {"lsmDBMission", lsmDBMission::s_GetSettings()},
        {"lsmDBReport", lsmDBReport::s_GetSettings()},
        {"amaMainApplication", amaMainApplication::s_GetSettings()},
        {"amaRenderBackend", amaGetRenderBackendSettings()},
        {"amaLightFX", amaGetLightFXSettings()},
        {"amaSchedulerManager", amaSchedulerManager::s_GetSettings()},
        {"ascScriptManager", ascScriptManager::s_GetSettings()},
        {"ascInterfaceAPI", ascInterfaceAPI::s_GetSettings()},
        {"aenEntityManager", aenEntityManager::s_GetSettings()},
        {"agGameCommandManager", agGameCommandManager::s_GetSettings()},
        {"amaHeadlessRun", amaHeadlessRun::s_GetSettings()},
        {"pesTurnReport", pesTurnReport::s_GetSettings()},
        {"pesManagerLayer", pesManagerLayer::s_GetSettings()},
        {"pesNewManagerTourist", pesNewManagerTourist::s_GetSettings()},
    };
    return s_Tables;
}

// Scans the tables row by row and compares whole paths without regard to case, so
// "platform/window" and "Platform/Window" are the same setting. The separators must match exactly,
// so a path ending in "/" finds nothing. Null means undeclared, which the callers treat as a
// normal answer.
const cbSettingDecl* amaFindDeclaredSetting(const char* path)
{
    // strcasecmp must not be given a null pointer.
    if (!path)
        return nullptr;
    for (const amaOwnedSettingTable& owned : amaAllSettingTables())
        for (const cbSettingDecl& row : owned.m_Table)
            if (strcasecmp(row.m_szPath, path) == 0)
                return &row;
    return nullptr;
}

// Keeps these options out of the undeclared warning. Being listed here does not exempt a value
// from the type check: Platform/QuitAfterFrames is in this list and is still tested as a count by
// amaRefuseUnreadableSettings. A null name is no option.
bool amaIsProcessOption(const char* name)
{
    // Read straight from the process command line, never from the settings file: the log
    // configuration (before the settings exist), the window stand-in's two options and the
    // sound output the sound manager hands to the sound library.
    static const char* const s_aOptions[] = {"LogFilename", "Platform/QuitAfterFrames", "Platform/Window",
                                             "Platform/Sound"};
    for (const char* option : s_aOptions)
        if (name && strcasecmp(name, option) == 0)
            return true;
    return false;
}

namespace
{
// The path of a set's value without the closing separator the tree writes.
bool ValuePath(mpProperty& node, std::string& path)
{
    oxString text;
    // A node without a variable is only a group on the way to other values, so it has no text to
    // check. On false, path is left as the caller passed it.
    if (!node.GetRawVariable() || !node.GetPath(text))
        return false;
    path = text.c_str();
    // "Platform/Window/" becomes "Platform/Window", the form the declared rows are compared in.
    // The empty test comes first because back() on an empty string is undefined.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return true;
}

// Every node of the set, parents before children.
std::vector<mpProperty*> AllNodes(mpPropertyTree& set)
{
    std::vector<mpProperty*> nodes;
    // A stack on the heap replaces recursion, so the depth of the tree does not use up the call
    // stack.
    std::vector<mpProperty*> stack;
    if (mpProperty* root = set.GetRoot())
        stack.push_back(root);
    while (!stack.empty())
    {
        mpProperty* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        // Children are pushed last to first so that the first one is popped next. With children A
        // and B, B goes in and then A, and A's whole subtree is listed before B. The signed index
        // lets a node without children start at -1 and skip the loop.
        for (s32 i = node->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(node->GetChild(i));
    }
    return nodes;
}

// Whether text reads as the row's type, whatever the row's range.
bool ReadsAsType(const cbSettingDecl& row, const char* text)
{
    // The limits are widened on a copy, because the row belongs to the shared table that other
    // lookups return.
    cbSettingDecl probe = row;
    if (row.m_eType == cbESettingType_U32 || row.m_eType == cbESettingType_S32 || row.m_eType == cbESettingType_F32)
    {
        // A number outside the row's own range must not be refused here: with limits of 1 to 10,
        // "50" is still a readable number.
        probe.m_fMin = -cbSettingDecl::s_fNoLimit;
        probe.m_fMax = cbSettingDecl::s_fNoLimit;
    }
    else if (row.m_eType == cbESettingType_U8)
    {
        // A byte keeps the limits of its type, so "300" does not count as a U8 value even though
        // the row's narrower range is ignored.
        probe.m_fMin = 0.0;
        probe.m_fMax = 255.0;
    }
    // The number reader wraps a negative text into a large unsigned one.
    if ((row.m_eType == cbESettingType_U32 || row.m_eType == cbESettingType_U8) && text &&
        std::string(text).find('-') != std::string::npos)
        return false;
    // Unsigned rows get here only if the text has no minus sign anywhere, which rules out "1e-3"
    // as well as "-1". For S32 and F32 the sign is left to this call. Types not widened above are
    // tested with their row as declared.
    return cbSettingTextIsValid(probe, text);
}
} // namespace

// Goes through the whole set instead of stopping at the first bad value, so one start logs them
// all. The result is the number of values refused, and zero lets the start go on.
u32 amaRefuseUnreadableSettings(mpPropertyTree& set)
{
    // The frame bound is read by the window stand-in from the command line itself; it is a
    // count all the same.
    static constexpr cbSettingDecl s_QuitAfterFrames = cbSettingDecl::U32("Platform/QuitAfterFrames", "0");
    u32 refused = 0;
    for (mpProperty* node : AllNodes(set))
    {
        std::string path;
        if (!ValuePath(*node, path))
            continue;
        // The local row is tried before the tables, so it decides the type of this path whatever
        // they declare.
        const cbSettingDecl* row = strcasecmp(path.c_str(), s_QuitAfterFrames.m_szPath) == 0
                                       ? &s_QuitAfterFrames
                                       : amaFindDeclaredSetting(path.c_str());
        // A value without a declaration has no type to test; amaReportUndeclaredSettings deals
        // with it.
        if (!row)
            continue;
        oxString text;
        // The variable is known to exist, since ValuePath returns true only for a node that has
        // one.
        node->GetRawVariable()->ToString(text);
        if (ReadsAsType(*row, text.c_str()))
            continue;
        OX_ERROR("APPLI", "The setting \"%s\" is given \"%s\", which is no %s value: the game does not start",
                 path.c_str(), text.c_str(),
                 row->m_eType == cbESettingType_ENUM ? "value name" : cbSettingFileType(row->m_eType));
        ++refused;
    }
    return refused;
}

namespace
{
// Every value element below the root (one that holds no element of its own), with its path of
// element names joined by "/", in the file's order. Walked through a stack of its own, so that
// a file nested however deep costs no call depth.
void CollectFileValues(const oxXMLElement& root, std::vector<std::pair<std::string, const oxXMLElement*>>& values)
{
    std::vector<std::pair<std::string, const oxXMLElement*>> stack;
    // The root's own name is left out of the paths, so a Window element inside a Platform element
    // below the root gives "Platform/Window", as in the declarations.
    for (const oxXMLElement* child = root.GetFirstChild(); child; child = child->GetNextSibling())
        stack.emplace_back(child->GetName(), child);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty())
    {
        // The entry is copied, not referenced: pop_back destroys the original, and path is still
        // needed to build the children's paths.
        const auto [path, element] = stack.back();
        stack.pop_back();
        // An element with no content also ends up here and is listed as a value. Repeated elements
        // are each listed, so every occurrence in the file gets checked.
        if (!element->GetFirstChild())
        {
            values.emplace_back(path, element);
            continue;
        }
        const size_t first = stack.size();
        for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
            stack.emplace_back(path + "/" + child->GetName(), child);
        // Only the children just pushed are reversed; the siblings waiting beneath them keep their
        // order. With C waiting and children x and y, the stack goes from C, x, y to C, y, x, and
        // x is taken next.
        std::reverse(stack.begin() + (std::ptrdiff_t)first, stack.end());
    }
}
} // namespace

// Checks the text as the file holds it, apart from any settings tree. Zero means that nothing was
// refused, not that the file could be read.
u32 amaRefuseUnreadableSettingsFile(const char* file)
{
    oxXML document;
    if (!file || !document.LoadFromFile(file))
        return 0; // the settings reader reports a file it cannot read
    // The list holds pointers to elements of document, which therefore has to stay alive until the
    // loop below is done.
    std::vector<std::pair<std::string, const oxXMLElement*>> values;
    CollectFileValues(document, values);
    u32 refused = 0;
    for (const auto& [path, element] : values)
    {
        const cbSettingDecl* row = amaFindDeclaredSetting(path.c_str());
        if (!row || ReadsAsType(*row, element->GetData()))
            continue;
        OX_ERROR("APPLI", "The setting \"%s\" in \"%s\" holds \"%s\", which is no %s value: the game does not start",
                 path.c_str(), file, element->GetData(),
                 row->m_eType == cbESettingType_ENUM ? "value name" : cbSettingFileType(row->m_eType));
        ++refused;
    }
    return refused;
}

// Unlike the two checks above, this one raises only warnings and leaves the value in the set, so
// its count is no reason in itself to stop the start.
u32 amaReportUndeclaredSettings(mpPropertyTree& set)
{
    u32 reported = 0;
    for (mpProperty* node : AllNodes(set))
    {
        std::string path;
        if (!ValuePath(*node, path))
            continue;
        // Both lookups ignore case, so a name that differs from its declaration only in capitals
        // is not reported.
        if (amaIsProcessOption(path.c_str()) || amaFindDeclaredSetting(path.c_str()))
            continue;
        OX_WARNING("APPLI", "The setting \"%s\" is read by no part of the game (is it misspelt?); it is kept",
                   path.c_str());
        ++reported;
    }
    return reported;
}
