#include "dsSceneUtils.h"

#include "dsDisplayMode.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "oxLog.h"
#include "oxPath.h"

namespace
{
const char k_Module[] = "DISPLAYSCENE";

// A name that is not a relative path below the data root is refused with an Error and then
// counts as missing.
bool Confined(const oxString& file)
{
    if (file.IsEmpty() || oxIsConfinedPath(std::string_view(file.c_str())))
        return true;
    OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: refused file name <%s>", file.c_str());
    return false;
}

// Whether the file may be looked up and exists; an empty name never is.
bool Usable(dsSceneManager& scenes, const oxString& file, bool confined)
{
    return confined && !file.IsEmpty() && scenes.FileExists(file);
}

// The tier placeholder of a name: the first marker of the order t1, t2, t3 it holds decides.
oxString TierPlaceholder(const oxString& name)
{
    oxString candidate = name;
    static const char* const k_Markers[3] = {"t1", "t2", "t3"};
    for (u32 i = 0; i < 3; ++i)
        if (candidate.Find(oxString(k_Markers[i])) >= 0)
            candidate = dsSceneUtils::k_TierPlaceholders[i];
    return candidate;
}
} // namespace

bool dsSceneUtils::s_LoadGraphicObject(const sgNodePtr& parent, const oxString& resourceFile,
                                       const oxString& placeholderFile, bool loadNow)
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    if (!parent || !scenes)
    {
        OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: no %s for <%s>", parent ? "scene manager" : "parent",
                 resourceFile.c_str());
        return false;
    }
    const dbEDisplayMode mode = dsDisplayMode::s_Current();

    const bool resourceConfined = Confined(resourceFile);
    const bool placeholderConfined = Confined(placeholderFile);
    oxString candidate = resourceFile;
    bool found = mode == dbEDisplayMode_NORMAL && Usable(*scenes, candidate, resourceConfined);
    if (!found)
    {
        candidate = placeholderFile;
        found = Usable(*scenes, candidate, placeholderConfined);
    }
    if (!found)
    {
        candidate = resourceFile;
        found = Usable(*scenes, candidate, resourceConfined);
    }
    if (!found)
    {
        // The tier files hold no marker, so the candidate is the resource name or a tier file.
        candidate = TierPlaceholder(candidate);
        if (candidate != resourceFile && Usable(*scenes, candidate, true))
            OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: missing file <%s> using placeholder <%s>",
                     resourceFile.c_str(), candidate.c_str());
        else
        {
            OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: missing file <%s> and no placeholder found !",
                     resourceFile.c_str());
            return false;
        }
    }
    else if (candidate != resourceFile && mode == dbEDisplayMode_NORMAL && !resourceFile.IsEmpty() && resourceConfined)
        OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: missing file <%s> using placeholder <%s>",
                 resourceFile.c_str(), candidate.c_str());

    sgGraphEnginePtr engine = scenes->GetGraphEngine();
    sgNodePtr root = engine ? engine->LoadGraph(candidate, loadNow, false) : sgNodePtr();
    // A damaged model is shown as the placeholder, if there is one that loads.
    if ((!root || root->GetNbChild() == 0) && engine && candidate != placeholderFile &&
        Usable(*scenes, placeholderFile, placeholderConfined))
    {
        OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: <%s> gave no node, using placeholder <%s>",
                 candidate.c_str(), placeholderFile.c_str());
        candidate = placeholderFile;
        root = engine->LoadGraph(candidate, loadNow, false);
    }
    // A file that gives no node is a failure, not a success with nothing attached.
    if (!root || root->GetNbChild() == 0)
    {
        OX_ERROR(k_Module, "dsSceneUtils::s_LoadGraphicObject: <%s> gave no node", candidate.c_str());
        return false;
    }
    while (root->GetNbChild() > 0)
        parent->AddChild(root->GetChild(0));
    return true;
}

dsNodeUserData* dsSceneUtils::s_FindOwnerRecord(const sgNodePtr& node)
{
    for (const sgNode* n = node.Get(); n; n = n->GetParent())
        if (void* record = n->GetUserData())
            return static_cast<dsNodeUserData*>(record);
    return nullptr;
}
