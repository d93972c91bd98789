/*
 * Keeps a catalogue of tree models per forest kind and a list of the forest display components,
 * and refreshes those displays when their entity moves or a city has loaded. SetModel is where a
 * kind gets its model: it records the path and a bounding sphere, and swaps the model on trees
 * already standing. SceneSerialize carries the kind paths and then the component list, and
 * rebuilds the kinds through SetModel on load. The path and sphere vectors are indexed by kind,
 * while the component list holds plain pointers that the add and remove callbacks maintain.
 */
#include "dlvForestManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <boost/signals2/connection.hpp>

#include "cbSave.h"
#include "cbSavePointerList.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "dbDisplayOptions.h"
#include "dlvCoForestDisplay.h"
#include "doModelObject.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggTree.h"
#include "gsSceneGrid.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "slvForestManager.h"
#include "stTreeManager.h"

namespace
{

// The pool's type id decides, and the static casts to the display type rely on it. A null
// component or one without a pool counts as no forest display.
bool IsForestDisplay(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool && pool->GetTypeId() == dlvCoForestDisplay::E_COMPONENT_TYPE;
}

// The game scene's tree grid; null while there is no display scene.
ggZoneManager* ForestTreeGrid()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    gsSceneGrid* grid = scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
    return grid ? &grid->GetTreeGrid() : nullptr;
}

lndLandscape* ForestLandscape()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

// Accepts both separators, so "data/trees\oak.spt" gives "oak.spt"; a path without a separator
// comes back whole.
std::string ForestFileName(const oxString& path)
{
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}
} // namespace

// The scoped connection disconnects when it is destroyed, so the callback, which captures the
// manager's pointer, cannot outlive this object.
struct dlvForestManager::MoveConnection
{
    boost::signals2::scoped_connection m_Moves;
};

dlvForestManager::dlvForestManager() : m_pMoveConnection(std::make_unique<MoveConnection>())
{
    m_sName = "dlvForestManager";
}

// Defaulted here because the unique_ptr needs the complete MoveConnection type to delete it.
dlvForestManager::~dlvForestManager() = default;

bool dlvForestManager::Register()
{
    const bool manager = cmBaseManager::Register();
    // The second base is called on the left of &&, so it registers even when the first one failed;
    // the result is true only if both succeeded.
    return ceComponentManager::Register() && manager;
}

bool dlvForestManager::Unregister()
{
    const bool manager = cmBaseManager::Unregister();
    return ceComponentManager::Unregister() && manager;
}

bool dlvForestManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // Dropped before the lookup, so that a repeated Ignite which finds no grid manager does not
    // keep the earlier connection.
    m_pMoveConnection->m_Moves.disconnect();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pMoveConnection->m_Moves = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    return result;
}

bool dlvForestManager::Stop()
{
    m_pMoveConnection->m_Moves.disconnect();
    return ceComponentManager::Stop();
}

bool dlvForestManager::Exit()
{
    m_pMoveConnection->m_Moves.disconnect();
    return ceComponentManager::Exit();
}

// Entities without a forest display are ignored. What the move was does not matter, as the display
// is refreshed as a whole.
void dlvForestManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    auto* display =
        entity ? static_cast<dlvCoForestDisplay*>(entity->GetComponent(dlvCoForestDisplay::E_COMPONENT_TYPE)) : nullptr;
    if (display)
        display->Refresh();
}

void dlvForestManager::OnNotify(s32 type, s32, void* data)
{
    if (type == E_NOTIFY_SCENE_DESTROYED)
    {
        if (stTreeManager* trees = stTreeManager::s_GetInstance())
            trees->PurgeUnusedModels();
        if (ggZoneManager* grid = ForestTreeGrid())
            grid->Flush();
    }
    else if (type == E_NOTIFY_DISPLAY_OPTIONS)
    {
        if (stTreeManager* trees = stTreeManager::s_GetInstance())
            trees->SetPolicyActive(dbDisplayOptions::s_Get().IsTreePolicyOn());
    }
    else if (type == E_NOTIFY_POST_LOAD)
    {
        RefreshAll();
        // The loading progress the post-load notification carries.
        if (data)
            static_cast<cbSave*>(data)->AddPercent(10.0f);
    }
}

bool dlvForestManager::CanSave(s32 sceneType)
{
    if (sceneType == 0)
        ClearKinds();
    return true;
}

// Leaves the vectors at size zero, unlike ClearKinds, which keeps one empty entry per kind. Code
// that indexes by kind must therefore check the size first.
bool dlvForestManager::Reset(s32 sceneType)
{
    if (sceneType == 0)
    {
        m_vModelPaths.clear();
        m_vModelSpheres.clear();
        m_vpCoForest.clear();
    }
    return true;
}

void dlvForestManager::ClearKinds()
{
    m_vModelPaths.assign(E_KIND_COUNT, oxString());
    m_vModelSpheres.assign(E_KIND_COUNT, mmSphere());
}

void dlvForestManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (!IsForestDisplay(component))
        return;
    m_vpCoForest.push_back(static_cast<dlvCoForestDisplay*>(component));
    const slvForestManager* forests = slvForestManager::s_FindInstance();
    // Without a simulation manager the count is 0, so the check below fails for the first display.
    // The new display is already in the list when the sizes are compared.
    const u32 simCount = forests ? forests->GetNumForestEntities() : 0;
    OX_ASSERT_TEXT(m_vpCoForest.size() <= simCount, "CORE",
                   "m_vpCoForest.size() <= slvForestManager::s_GetInstance()->GetNumForestEntities()", "%s",
                   "Error number display entities exceeds number of sim entities");
}

void dlvForestManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (!IsForestDisplay(component))
        return;
    auto found = std::find(m_vpCoForest.begin(), m_vpCoForest.end(), component);
    // A component that is not listed is no error; Reset, for one, empties the list without
    // removing any component.
    if (found != m_vpCoForest.end())
        m_vpCoForest.erase(found);
}

oxString dlvForestManager::s_LowerSlashed(const oxString& path)
{
    std::string text = path.c_str();
    for (char& c : text)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return oxString(text.c_str());
}

// Cuts everything before the first "/data/" of the directory: "D:\Game\Data\Trees\Oak.spt" becomes
// "data/trees/oak.spt". Without such a part the full text is kept and only lower-cased and
// slashed.
oxString dlvForestManager::s_NormaliseSavedPath(const oxString& path)
{
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    std::string directory = slash == std::string::npos ? std::string(".") : text.substr(0, slash);
    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    directory = s_LowerSlashed(oxString(directory.c_str())).c_str();
    std::string stored = text;
    const size_t data = directory.find("/data/");
    if (data != std::string::npos)
        stored = directory.substr(data + 1) + "/" + file;
    // Lower case and '/' whether or not the model loads, so that the saved path never keeps the
    // drive or the separators of the machine that wrote it.
    return s_LowerSlashed(oxString(stored.c_str()));
}

// Sinks the height further the steeper the ground, given the z of its unit normal. Flat ground (nz
// 1) gives h - 0.1, nz 0.75 gives h - 0.6, and nz 0.5 or less gives the limit of h - 1.1.
f32 dlvForestManager::s_GroundHeight(f32 h, f32 nz)
{
    const f32 d = std::min(std::max(2.0f * (nz - 0.5f), 0.0f), 1.0f);
    return h - (1.0f - d) - 0.1f;
}

// Without a landscape the result is that of flat ground at height 0, which is -0.1. A landscape
// without a height map is treated as flat too.
f32 dlvForestManager::GetGroundHeight(f32 x, f32 y) const
{
    const lndLandscape* landscape = ForestLandscape();
    if (!landscape)
        return s_GroundHeight(0.0f, 1.0f);
    const f32 nz = landscape->GetHeightMap() ? landscape->GetHeightMap()->GetNormalAt(x, y).z : 1.0f;
    return s_GroundHeight(landscape->GetHeight(x, y), nz);
}

void dlvForestManager::SetTreePolicyActive(bool active)
{
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
        trees->SetPolicyActive(active);
}

// Looks up by file name alone, so two kinds whose files share a name in different directories
// report the same count.
u32 dlvForestManager::GetModelInstanceCount(u32 kind) const
{
    const stTreeManager* trees = stTreeManager::s_GetInstance();
    if (!trees || kind >= m_vModelPaths.size() || m_vModelPaths[kind].IsEmpty())
        return 0;
    return trees->GetInstanceCount(ForestFileName(m_vModelPaths[kind]));
}

void dlvForestManager::RefreshAll()
{
    for (dlvCoForestDisplay* display : m_vpCoForest)
        if (display)
            display->Refresh();
}

bool dlvForestManager::SetModel(u32 kind, const oxString& path)
{
    if (kind >= E_KIND_COUNT)
        return false;
    ggTreePtr model(OX_NEW(0) ggTree());
    // Loading comes before any change, so a model that fails to load leaves the kind's path,
    // sphere and trees as they were.
    if (!model->LoadModel(path))
        return false;
    if (m_vModelPaths.size() < E_KIND_COUNT)
        m_vModelPaths.resize(E_KIND_COUNT);
    if (m_vModelSpheres.size() < E_KIND_COUNT)
        m_vModelSpheres.resize(E_KIND_COUNT);
    const oxString stored = s_LowerSlashed(path);
    // Copied before the overwrite, since the comparison below needs the previous path. A kind that
    // had no path, or the same one, skips the swap.
    const oxString old = m_vModelPaths[kind];
    m_vModelPaths[kind] = stored;
    if (!old.IsEmpty() && old.DiffersNoCase(stored))
    {
        ggZoneManager* grid = ForestTreeGrid();
        const stBaseTreePtr base = model->GetInstance() ? model->GetInstance()->GetBaseTree() : stBaseTreePtr();
        for (dlvCoForestDisplay* display : m_vpCoForest)
        {
            if (!display)
                continue;
            auto trees = display->GetTreesByKind()->find((s32)kind);
            if (trees == display->GetTreesByKind()->end())
                continue;
            for (doTree* tree : trees->second)
            {
                // This reference keeps the node alive between its removal from the grid and its
                // return.
                const sgNodePtr node = tree ? tree->GetNodePtr() : sgNodePtr();
                if (!node)
                    continue;
                // The node leaves the grid before its model changes and is added again afterwards,
                // so the grid takes it in with the new model.
                if (grid)
                    grid->Remove(node.Get());
                if (node->IsClassCompatible(ggEClassID_TREE))
                    static_cast<ggTree&>(*node).SetModel(base);
                if (grid)
                    grid->Add(node);
            }
        }
    }
    const mmAABB& box = model->GetBoundingBox();
    // The largest horizontal distance from the origin along either axis; height is ignored. A box
    // from (-2, -3) to (4, 1) gives 4.
    const f32 radius = std::max(std::max(std::fabs(box.p0.x), std::fabs(box.p0.y)),
                                std::max(std::fabs(box.p1.x), std::fabs(box.p1.y)));
    m_vModelSpheres[kind].Set(P3f(0.0f, 0.0f, 0.0f), radius);
    return true;
}

bool dlvForestManager::SerializeList(oxStreamIO& stream, cbSave& save)
{
    return cbSerializePointerList(stream, save, m_vpCoForest, (u32)dlvCoForestDisplay::E_COMPONENT_TYPE,
                                  cbSerializeTag::E_SIZE_UNKNOWN, "DISPLAY", "dlvForestManager", "forest display");
}

bool dlvForestManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("DISPLAY", "dlvForestManager: the forest display chunk is broken");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "dlvForestManager: chunk version %u is newer than %u, not read", (u32)version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // Only a save with header id 0 carries forest data. For others the tag is still opened, but
    // nothing is written into it.
    if (save.GetHeaderId() != 0)
    {
        if (loading)
            tag.Skip();
        return true;
    }
    if (version == 0)
    {
        ClearKinds();
        return true;
    }
    if (loading)
    {
        oxVString paths;
        // More paths than kinds would index past the vectors that ClearKinds sizes, so such a list
        // is refused before the current kinds are touched.
        if (!paths.Serialize(stream) || paths.size() > E_KIND_COUNT)
        {
            OX_ERROR("DISPLAY", "dlvForestManager: the saved forest kinds are broken");
            tag.Skip();
            return false;
        }
        ClearKinds();
        for (u32 i = 0; i < paths.size(); ++i)
        {
            // The position in the list is the kind, so empty entries are passed over without
            // shifting the later ones.
            if (paths[i].IsEmpty())
                continue;
            // Stored before SetModel, so the path survives into the next save even if its model
            // cannot be loaded. SetModel then sees an unchanged path and swaps no trees.
            m_vModelPaths[i] = s_NormaliseSavedPath(paths[i]);
            SetModel(i, m_vModelPaths[i]);
        }
    }
    else if (!m_vModelPaths.Serialize(stream))
        return false;
    const bool ok = SerializeList(stream, save);
    if (loading && !ok)
    {
        // A partly read list is dropped, so RefreshAll cannot walk it later. The kinds read before
        // it stay.
        m_vpCoForest.clear();
        tag.Skip();
    }
    return ok;
}
