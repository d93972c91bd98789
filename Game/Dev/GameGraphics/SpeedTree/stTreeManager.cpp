/*
 * Creates tree instances over shared models and draws the visible ones. CreateTreeInstance may
 * swap the requested model for a replacement, then reuses or loads it in m_Models. Each frame,
 * AddVisibleTree and AddVisibleForest fill the chosen table, PrepareRender turns the drawn table
 * into m_vRenderList with current LOD values, Render draws that list for the main or the shadow
 * pass, and EndFrame empties the drawn table. SetTreeLists picks which table plays each part.
 * Update advances the wind, whose matrices and leaf angles Render hands to the shaders.
 */
#include "stTreeManager.h"

#include <algorithm>
#include <cctype>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "SpeedTreeRT.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "SpeedWind.h"
#include "ggForest.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "rsManager.h"

using namespace WrapperDx11;

namespace
{
// Set by the constructor and cleared by the destructor; null while no manager exists.
stTreeManager* s_pTreeManager = nullptr;

std::string LowerPath(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// The tree policy's catalogue: the candidates of each family, and the models never replaced.
void FillCatalog(stTreeCatalog& catalog)
{
    // The order of the candidates counts: ApplyPolicy draws from the front of the list, so with
    // two entries a policy quality below 1 always gives the first.
    oxVString& cityTrees = catalog.GetCandidates(stTreeCatalog::E_CITY_TREES);
    cityTrees.push_back(oxString("Data/Gfx/Trees/Neighborhood/All/ElmStocky/ElmStocky_RT.spt"));
    cityTrees.push_back(oxString("Data/Gfx/Trees/Neighborhood/All/Sycamore/Sycamore_RT.spt"));
    for (const char* kept : {"Data/Gfx/Trees/Neighborhood/GemSki/Conifers01_Snow/Conifers01_RT_Snow.spt",
                             "Data/Gfx/Trees/Neighborhood/GemSki/Conifers02_Snow/Conifers02_RT_Snow.spt",
                             "Data/Gfx/Trees/Neighborhood/GemSki/Conifers03_Snow/Conifers03_RT_Snow.spt",
                             "Data/Gfx/Trees/Neighborhood/Eli/CurlyPalm/CurlyPalm_RT.spt",
                             "Data/Gfx/Trees/Neighborhood/Eli/QueenPalm/QueenPalm_RT.spt"})
        catalog.MarkKept(stTreeCatalog::E_CITY_TREES, kept);
    catalog.MarkKept(stTreeCatalog::E_CITY_TREES,
                     "Data/Gfx/Trees/Neighborhood/No_cultured_Tree/T_ChristmasTree/ChristmasTree.spt");
    // With four entries, a policy quality of 0.5 leaves only the first two to choose from.
    oxVString& bushes = catalog.GetCandidates(stTreeCatalog::E_BUSHES);
    for (const char* candidate :
         {"Data/Gfx/Trees/Forest/B_AmericanBoxwood/americanboxwood.spt", "Data/Gfx/Trees/Forest/B_Azalea/Azalea.spt",
          "Data/Gfx/Trees/Forest/B_JungleBrush/JungleBrush.spt",
          "Data/Gfx/Trees/Forest/B_NorthernRata/NorthernRata_RT.spt"})
        bushes.push_back(oxString(candidate));
    catalog.MarkKept(stTreeCatalog::E_BUSHES,
                     "Data/Gfx/Trees/Neighborhood/All/Bushes_AmericanBoxwood/AmericanBoxwood_RT.spt");
}
} // namespace

const char* stTreeManager::s_GetStatName(EStat which)
{
    // The names are indexed by EStat, so their order has to follow the enum.
    static const char* const s_aNames[E_STAT_COUNT] = {"Trees.Branches", "Trees.Fronds", "Trees.Leaves",
                                                       "Trees.HBillboards", "Trees.360Billboards"};
    return which < E_STAT_COUNT ? s_aNames[which] : "";
}

stTreeManager::stTreeManager() : m_pCatalog(std::make_unique<stTreeCatalog>())
{
    FillCatalog(*m_pCatalog);
    // The names are built once here, so CountDraw does not make a string for each draw.
    for (u32 i = 0; i < E_STAT_COUNT; ++i)
        m_aStatNames[i] = oxFixedString(s_GetStatName((EStat)i));
    CSpeedTreeRT::SetTextureFlip(true);
    OX_ASSERT_TEXT(s_pTreeManager == nullptr, "SpeedTree", "( ms_pInstance == NULL)",
                   "[stTreeManager] already instanciated.");
    s_pTreeManager = this;
}

stTreeManager::~stTreeManager()
{
    // The bound property set holds the addresses of this object's members, so they have to be
    // withdrawn before the object goes.
    UnbindSettings();
    m_vRenderList.clear();
    m_SharedTable.clear();
    m_TraversalTables.clear();
    // Only the registered manager clears the pointer; destroying another one leaves it alone.
    if (s_pTreeManager == this)
        s_pTreeManager = nullptr;
}

stTreeManager* stTreeManager::s_GetInstance() { return s_pTreeManager; }

// Can run again: the wind object is replaced and its arrays are rebuilt from the newly read
// configuration. A missing or unreadable wind file is logged and is not fatal: the arrays stay
// empty, Render then sends no wind, and new models are loaded without a wind object.
void stTreeManager::Init(const ggShaderSettingsPtr& settings, const char* windPath)
{
    m_pShaderSettings = settings;
    CSpeedTreeRT::SetHorzBillboardFadeAngles(30.f, 60.f);
    m_pWind = std::make_unique<CSpeedWind>();
    m_bWindLoaded = false;
    m_vfWindMatrices.clear();
    m_vfLeafAngles.clear();
    std::string text;
    if (oxFileFunc::ReadWholeFile(oxString(windPath), 0, text) && m_pWind->Load(text.data(), text.size()))
    {
        m_bWindLoaded = true;
        const float direction[3] = {1.f, 0.f, 0.f};
        m_pWind->SetWindStrengthAndDirection(0.f, direction);
        // Sixteen floats for each wind matrix and four for each leaf angle entry. Update fills the
        // first two of the four, so the other two stay at the zeros set here.
        m_vfWindMatrices.assign((size_t)m_pWind->GetNumWindMatrices() * 16, 0.f);
        m_vfLeafAngles.assign((size_t)m_pWind->GetNumLeafAngleMatrices() * 4, 0.f);
        m_pWind->Reset();
        // Still air until the first update: the matrices of time 0, not zeros.
        for (int i = 0; i < m_pWind->GetNumWindMatrices(); ++i)
            std::copy_n(m_pWind->GetWindMatrix(i), 16, m_vfWindMatrices.begin() + (size_t)i * 16);
    }
    else
        OX_LOG("SpeedTreeRT", oxLogType_ERROR, "stTreeManager::Init : Error loading wind default configuration");
    // One billboard quad: two triangles over the six corners of the quad stream.
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && engine->IsHardwareInstancingSupported())
    {
        // The indices simply count through the corners, so the indexed draw and the plain one in
        // DrawBillboards give the same triangles. Without instancing support no index buffer is
        // made here and the plain draw is used.
        const u16 indices[6] = {0, 1, 2, 3, 4, 5};
        m_pBillboardIndices = IndexBuffer::s_Create(6, indices, false, false, false);
    }
    // Stream 0 carries the quad's corners as three groups of three floats.
    m_pBillboardDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(2) VertexDeclaration());
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_POSITION, 0, false);
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_TEXCOORD, 0, false);
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_TEXCOORD, 1, false);
    // Stream 1 advances once per instance and takes seven floats: three for the position, then
    // four for scale, sine, cosine and fade. FillBillboards writes its records in this layout, so
    // the two have to change together.
    m_pBillboardDeclaration->AddStreamElement(1, VertexType_FLOAT3, VertexUsage_TEXCOORD, 2, true);
    m_pBillboardDeclaration->AddStreamElement(1, VertexType_FLOAT4, VertexUsage_TEXCOORD, 3, true);
}

VertexDeclaration* stTreeManager::GetBillboardDeclaration() const { return m_pBillboardDeclaration.Get(); }

void stTreeManager::BindSettings(mpPropertyTree& set, const char* prefix)
{
    // Withdraws an earlier binding first, while the old set and prefix are still known; they are
    // needed to rebuild the paths.
    UnbindSettings();
    m_pSettings = &set;
    m_sSettingsPrefix = prefix ? prefix : "";
    // The set receives the address of the member, so an edited value is seen by the next
    // PrepareRender or ApplyPolicy without a further call. The set has to stay alive until
    // UnbindSettings.
    set.AddVariable((m_sSettingsPrefix + "NearLod").c_str(), &m_fNearLod, mpEFlag_SAVABLE,
                    "Distance up to which trees are at full detail");
    set.AddVariable((m_sSettingsPrefix + "FarLod").c_str(), &m_fFarLod, mpEFlag_SAVABLE,
                    "Distance beyond which trees are not drawn");
    set.AddVariable((m_sSettingsPrefix + "PolicyQuality").c_str(), &m_fPolicyQuality, mpEFlag_SAVABLE,
                    "Share of the replacement models the tree policy may choose");
}

void stTreeManager::UnbindSettings()
{
    if (!m_pSettings)
        return;
    // These names have to match the ones BindSettings adds, or an entry would keep pointing at
    // this object.
    for (const char* name : {"NearLod", "FarLod", "PolicyQuality"})
        m_pSettings->RemovePath((m_sSettingsPrefix + name).c_str());
    // Makes a second call do nothing, which the member's Exit and destructor rely on.
    m_pSettings = nullptr;
}

void stTreeManager::Update(bool flag, f32 dt)
{
    m_fElapsed = dt;
    // Time also runs through the calls that return early, so the next computed wind is that of the
    // current time.
    m_fWindTime += dt;
    const bool first = m_bFirstUpdate;
    m_bFirstUpdate = false;
    // The first call computes the wind even with the flag set; later calls with the flag set keep
    // the last matrices.
    if ((flag && !first) || !m_bWindLoaded)
        return;
    float position[3], direction[3];
    // The camera is the one last given to the run time, which PrepareRender does when it receives
    // a direction.
    CSpeedTreeRT::GetCamera(position, direction);
    m_pWind->Advance(m_fWindTime, true, false, direction);
    for (int i = 0; i < m_pWind->GetNumWindMatrices(); ++i)
        std::copy_n(m_pWind->GetWindMatrix(i), 16, m_vfWindMatrices.begin() + (size_t)i * 16);
    const float* rock = m_pWind->GetRockAngles();
    const float* rustle = m_pWind->GetRustleAngles();
    constexpr f32 k_DegToRad = 3.14159265358979f / 180.f;
    for (int i = 0; i < m_pWind->GetNumLeafAngleMatrices(); ++i)
    {
        // The wind gives degrees and the effect array holds radians: 90 becomes about 1.571. Rock
        // goes into the first float of the entry and rustle into the second.
        m_vfLeafAngles[(size_t)i * 4] = rock[i] * k_DegToRad;
        m_vfLeafAngles[(size_t)i * 4 + 1] = rustle[i] * k_DegToRad;
    }
}

// Gives up the graphics resources. The visible lists go first, as they hold references to
// instances and models.
void stTreeManager::Shutdown()
{
    m_pBillboardIndices.reset();
    m_vRenderList.clear();
    m_SharedTable.clear();
    // The tables are emptied but not erased, because m_pDrawnTable and m_pChosenTable may point at
    // them.
    for (auto& [traversal, table] : m_TraversalTables)
        table.clear();
    // The capacities describe buffers of the models released below; without an entry,
    // FillBillboards creates a buffer again.
    m_BillboardCapacity.clear();
    m_HorzCapacity.clear();
    for (auto& [key, tree] : m_Models)
        tree->Release();
    m_pShaderSettings = nullptr;
    m_pBillboardDeclaration = oxRefPtr<VertexDeclaration>();
}

std::string stTreeManager::ModelKey(const std::string& path, const std::string& suffix) const
{
    // Keys are held in lower case whole, suffix included, as GetInstanceCount looks them up:
    // the replacement's count then reaches its variant.
    const size_t slash = path.find_last_of("/\\");
    // Only the file name counts, not its folders: "Data/Gfx/Trees/Forest/B_Azalea/Azalea.spt" with
    // "_REPLACEMENT" gives "azalea.spt_replacement". Without a slash the whole path is used.
    return LowerPath((slash == std::string::npos ? path : path.substr(slash + 1)) + suffix);
}

// Returns the path of the model to use, and in suffix the variant under which it is kept. An
// unchanged path comes back with an empty suffix, so an original and a replacement that use the
// same file have separate entries in m_Models.
std::string stTreeManager::ApplyPolicy(const std::string& path, std::string& suffix)
{
    suffix.clear();
    const ggRenderFlags* flags = ggGetRenderFlags();
    // Without a render flags object, m_bPolicyActive alone decides.
    if (!m_bPolicyActive || (flags && !flags->Get(ggERenderFlag_ApplyTreePolicy)))
        return path;
    OX_ASSERT_TEXT(m_pCatalog != nullptr, "CORE", "m_pCurrentTreePolicy != 0", "No tree policy defined");
    if (!m_pCatalog)
        return path;
    stTreeCatalog::EFamily family = stTreeCatalog::E_CITY_TREES;
    // Forest trees are left as they are, bushes are replaced by bushes, and other kinds take a
    // city tree.
    switch (stBaseTree::s_GetKind(path.c_str()))
    {
    case stETreeKind_FOREST:
        return path;
    case stETreeKind_BUSH:
        family = stTreeCatalog::E_BUSHES;
        break;
    default:
        break;
    }
    const oxVString& candidates = m_pCatalog->GetCandidates(family);
    if (m_pCatalog->IsKept(family, path.c_str()) || candidates.empty())
        return path;
    // The choice is remembered per original model, so its trees share one replacement until
    // PurgeUnusedModels clears the choices.
    oxStringHashMapOf<oxString>& choices = m_pCatalog->GetChoices(family);
    const oxString key = stTreeCatalog::s_Key(path.c_str());
    auto cached = choices.find(key);
    std::string replacement;
    if (cached != choices.end())
        replacement = cached->second.c_str();
    else
    {
        const u32 n = (u32)candidates.size();
        // The quality sets how many candidates, counted from the front, take part. With four
        // candidates and 0.5, c is 2; at 0 the clamp still leaves 1, and above 1 it stops at 4. A
        // negative quality is raised to 0 first, because converting a negative float to unsigned
        // is undefined.
        u32 c = (u32)(std::max(0.f, m_fPolicyQuality) * (f32)n);
        c = std::clamp<u32>(c, 1, n);
        // With c at 2, a random 0.7 gives 1.4 and so index 1. The minimum keeps a random value of
        // exactly 1 from reaching index 2.
        const u32 index = std::min<u32>((u32)(m_Random.GetUnitFloat() * (f32)c), c - 1);
        replacement = candidates[index].c_str();
        // Stored under the lower-cased original path, the same key the look-up above uses.
        choices[key] = candidates[index];
    }
    // PrepareRender draws at most E_MAX_TREES_PER_MODEL instances of one model. Once the LOD table
    // of the first variant holds that many, further trees go to a second variant with an entry of
    // its own.
    suffix = GetInstanceCount(ModelKey(replacement, "_REPLACEMENT")) < E_MAX_TREES_PER_MODEL ? "_REPLACEMENT"
                                                                                             : "_REPLACEMENT_2";
    return replacement;
}

// Returns an instance of the model, or a null pointer when the model cannot be loaded. Size and
// parameter take effect only when the model is first loaded; later instances under the same key
// share that model whatever they pass.
stTreeInstancePtr stTreeManager::CreateTreeInstance(const oxString& path, f32 size, u32 parameter)
{
    std::string suffix;
    const std::string used = ApplyPolicy(path.c_str(), suffix);
    const std::string key = ModelKey(used, suffix);
    auto found = m_Models.find(key);
    if (found == m_Models.end())
    {
        // The model is allocated with OX_NEW, so the shared pointer needs a deleter that calls
        // OX_DELETE in place of plain delete.
        stBaseTreePtr tree(OX_NEW(2) stBaseTree(), [](stBaseTree* p) { OX_DELETE(p); });
        // A failed load stores nothing in m_Models, so the next request for the model tries again.
        if (!tree->Load(oxString(LowerPath(used).c_str()), size, parameter, m_bWindLoaded ? m_pWind.get() : nullptr))
            return stTreeInstancePtr();
        found = m_Models.emplace(key, tree).first;
    }
    stTreeInstancePtr instance(OX_NEW(2) stTreeInstance(found->second));
    // The inner cast drops the fraction, so the offset is a whole number: 0.37 gives 3. Trees of
    // one model thus start from different wind matrices and do not sway in step.
    instance->SetWindMatrixOffset((f32)(u32)(m_Random.GetUnitFloat() * 10.f));
    return instance;
}

// Expects a key as ModelKey builds it, file name and suffix without folders, in any case. An
// unknown key counts as 0.
u32 stTreeManager::GetInstanceCount(const std::string& key) const
{
    auto found = m_Models.find(LowerPath(key));
    return found == m_Models.end() ? 0 : found->second->GetLodTable().GetCount();
}

void stTreeManager::PurgeUnusedModels()
{
    for (auto it = m_Models.begin(); it != m_Models.end();)
    {
        // A model in a visible list has a live instance there: the lists never hold a purged one.
        if (it->second->GetLodTable().GetCount() == 0)
            it = m_Models.erase(it);
        else
            ++it;
    }
    // With the choices forgotten, the next tree of each model draws its replacement anew.
    m_pCatalog->GetChoices(stTreeCatalog::E_CITY_TREES).clear();
    m_pCatalog->GetChoices(stTreeCatalog::E_BUSHES).clear();
}

void stTreeManager::SetTreeLists(const void* drawnTraversal, const void* chosenTraversal)
{
    // A null traversal stands for the shared table, and a new one gets its table on first use.
    // When the two arguments differ, one table can be filled while the other is drawn.
    m_pDrawnTable = drawnTraversal ? &m_TraversalTables[drawnTraversal] : &m_SharedTable;
    m_pChosenTable = chosenTraversal ? &m_TraversalTables[chosenTraversal] : &m_SharedTable;
}

// The culling job calls these: they read the instance's own model and never the model table,
// which the main thread changes meanwhile.
void stTreeManager::AddVisibleTree(const stTreeInstancePtr& instance)
{
    if (!instance || !instance->GetBaseTree())
        return;
    stVisibleModel& entry = (*m_pChosenTable)[instance->GetBaseTree().get()];
    // The table is keyed by the model's address, but the reference held here is what keeps the
    // model alive. EndFrame drops it and leaves the entry, so the first tree of each frame sets it
    // again.
    if (!entry.m_pTree)
        entry.m_pTree = instance->GetBaseTree();
    entry.Add(instance);
}

void stTreeManager::AddVisibleForest(const ggForest& forest)
{
    stVisibleTreeTable& table = *m_pChosenTable;
    // The forest hands over its instances grouped by model, so one table look-up serves a whole
    // group.
    forest.ForEachModel([&](const stBaseTreePtr& model, const std::vector<stTreeInstancePtr>& instances) {
        stVisibleModel& entry = table[model.get()];
        if (!entry.m_pTree)
            entry.m_pTree = model;
        for (const stTreeInstancePtr& instance : instances)
            entry.Add(instance);
    });
}

// Makes the instances fetch their levels again. The visible tables are emptied because the flags
// copied into them were taken before the mark set below; the next hand-over copies it.
void stTreeManager::PostReset()
{
    m_vRenderList.clear();
    m_SharedTable.clear();
    for (auto& [traversal, table] : m_TraversalTables)
        table.clear();
    for (auto& [key, tree] : m_Models)
    {
        stTreeLodTable& lods = tree->GetLodTable();
        for (u32 slot = 0; slot < lods.GetCount(); ++slot)
        {
            stTreeInstance* instance = lods.GetInstance(slot);
            instance->SetFlags(instance->GetFlags() | stTreeInstance::E_FLAG_LOD_RESET);
        }
    }
}

// Builds m_vRenderList from the drawn table: for each loaded model, the instances with a level
// above 0 and how many of them show a billboard. It runs after the tables are filled and before
// Render. The list holds bare pointers, and the references in the drawn table keep those instances
// alive, so Render has to come before EndFrame.
void stTreeManager::PrepareRender(const P3f& camera, const P3f* direction)
{
    // The lists of the last frame keep their room for this one.
    for (RenderEntry& old : m_vRenderList)
    {
        // clear keeps the allocated room, which then moves into the pool along with the vector.
        old.m_vVisible.clear();
        m_vVisiblePool.push_back(std::move(old.m_vVisible));
    }
    m_vRenderList.clear();
    // Without a direction, the run time keeps the camera it already has.
    if (direction)
    {
        const float position[3] = {camera.x, camera.y, camera.z}, along[3] = {direction->x, direction->y, direction->z};
        CSpeedTreeRT::SetCamera(position, along);
    }
    // A far distance below the near one is raised to it, so the range is never negative; a range
    // of 0 gives an inverse of 0 and avoids the division. With near 50 and far 250 the inverse is
    // 0.005, and a tree at distance 150 gets 1 - 100 * 0.005 = 0.5.
    const f32 nearDistance = m_fNearLod, farDistance = std::max(m_fFarLod, m_fNearLod);
    const f32 range = farDistance - nearDistance;
    const f32 inverseRange = range > 0.f ? 1.f / range : 0.f;
    // The squares let s_Lod settle trees inside near or beyond far without a square root.
    const f32 nearSquared = nearDistance * nearDistance, farSquared = farDistance * farDistance;
    // Locals: the level changes below call out, and would make these be read again each time.
    const f32 cx = camera.x, cy = camera.y, cz = camera.z, forced = m_fForcedLod;
    for (auto& [model, visible] : *m_pDrawnTable)
    {
        const std::vector<stTreeInstancePtr>& list = visible.m_vInstances;
        // EndFrame leaves emptied entries in the table, so a model without trees this frame is
        // normal here.
        if (list.empty() || !visible.m_pTree || !visible.m_pTree->IsLoaded())
            continue;
        const stBaseTreePtr& tree = visible.m_pTree;
        // Reported once per manager and not once per frame. The trees beyond the maximum are left
        // out of this frame's list.
        if (list.size() > E_MAX_TREES_PER_MODEL && !m_bTooManyReported)
        {
            m_bTooManyReported = true;
            OX_LOG("SpeedTree", oxLogType_ERROR,
                   "Too many trees for this level : %d. You must reduce trees to a maximum of %d for %s !",
                   (s32)list.size(), (s32)E_MAX_TREES_PER_MODEL, tree->GetPath().c_str());
        }
        RenderEntry entry;
        entry.m_pTree = tree;
        if (!m_vVisiblePool.empty())
        {
            // Swapping takes over the room of a pooled vector without copying.
            entry.m_vVisible.swap(m_vVisiblePool.back());
            m_vVisiblePool.pop_back();
        }
        const size_t drawn = std::min<size_t>(list.size(), E_MAX_TREES_PER_MODEL);
        // Written into room kept from frame to frame, then copied, so that no list is filled
        // with zeros first.
        if (m_vScratch.size() < drawn)
            m_vScratch.resize(drawn);
        stTreeInstance** out = m_vScratch.data();
        size_t visibleCount = 0;
        u32 billboards = 0;
        // Only the visible instances compute their levels, from the positions, levels and flags
        // taken at the hand-over, side by side; an instance's own record is read only when its
        // level changes or it was marked for a reset. Each instance is written out and kept only
        // when its level is above 0, without a branch.
        const f32* x = visible.m_vX.data();
        const f32* y = visible.m_vY.data();
        const f32* z = visible.m_vZ.data();
        const f32* stored = visible.m_vLod.data();
        const u8* flagsAt = visible.m_vFlags.data();
        for (size_t i = 0; i < drawn; ++i)
        {
            stTreeInstance* instance = list[i].Get();
            u8 flags = flagsAt[i];
            if (flags & stTreeInstance::E_FLAG_LOD_RESET)
            {
                // A marked tree is left out of this frame. Its level becomes 0, so at the next
                // hand-over a tree in range differs from the stored value and fetches its levels
                // anew.
                instance->SetLodValue(0.f);
                instance->SetFlags(instance->GetFlags() & ~stTreeInstance::E_FLAG_LOD_RESET);
                continue;
            }
            const f32 lod = stTreeInstance::s_Lod(x[i] - cx, y[i] - cy, z[i] - cz, nearDistance, nearSquared,
                                                  farSquared, inverseRange, forced);
            // Compared with the value copied at the hand-over; an unchanged level costs no call
            // into the instance.
            if (lod != stored[i])
            {
                instance->SetLodValue(lod);
                // SetLodValue can switch the billboard bit, so the copied flags are out of date
                // after it.
                flags = instance->GetFlags();
            }
            const u32 shown = lod > 0.f ? 1u : 0u;
            // The slot is written in any case, but the index moves on only for a visible tree. For
            // levels 0.5, 0 and 1 the third instance overwrites the second and the count ends at
            // 2. The index never passes i, so it stays within the scratch room.
            out[visibleCount] = instance;
            visibleCount += shown;
            billboards += shown & ((flags & stTreeInstance::E_FLAG_BILLBOARD_VISIBLE) ? 1u : 0u);
        }
        entry.m_vVisible.assign(out, out + visibleCount);
        entry.m_uBillboards = billboards;
        if (!entry.m_vVisible.empty())
            m_vRenderList.push_back(std::move(entry));
        else
            m_vVisiblePool.push_back(std::move(entry.m_vVisible));
    }
}

// Takes a snapshot for PrepareRender. The arrays have to grow together, since index i must name
// the same instance in each. A position changed after this call does not affect the level computed
// from the copy.
void stVisibleModel::Add(const stTreeInstancePtr& instance)
{
    const P3f& position = instance->GetPosition();
    m_vInstances.push_back(instance);
    m_vX.push_back(position.x);
    m_vY.push_back(position.y);
    m_vZ.push_back(position.z);
    m_vLod.push_back(instance->GetLodValue());
    m_vFlags.push_back(instance->GetFlags());
}

// Emptying the vectors keeps their room, while resetting the model pointer and the instance
// references lets go of objects nothing else holds.
void stVisibleModel::Clear()
{
    m_pTree.reset();
    m_vInstances.clear();
    m_vX.clear();
    m_vY.clear();
    m_vZ.clear();
    m_vLod.clear();
    m_vFlags.clear();
}

void stTreeManager::EndFrame()
{
    // Every list is emptied; the entries keep their room for the next frame and hold no model.
    for (auto& [model, visible] : *m_pDrawnTable)
        visible.Clear();
}

void stTreeManager::CountDraw(EStat which, u32 triangles) const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without an engine or its statistics the draw goes uncounted. Triangles are reported as three
    // vertices each.
    if (mgStats* stats = engine ? engine->GetStats() : nullptr)
        stats->AddPrimitive(m_aStatNames[which], triangles * 3);
}

// Draws one kind of geometry for a model's visible instances, one draw call per instance and
// level. The pass and buffers are set once, then each instance sends its own values to the effect.
// A negative pass means that the effect offers none for this kind, and nothing is drawn.
void stTreeManager::DrawGeometry(stBaseTree& tree, const RenderEntry& entry, stEGeometry kind, s32 pass)
{
    WrapperDx11::EffectPtr effect = tree.GetEffect();
    auto* context = mgDevCtx();
    if (pass < 0 || !effect || !context || !tree.IsPresent(kind) || !tree.GetVertexBuffer(kind))
        return;
    // For each LOD level, where its part of the buffer starts and how many indices or vertices it
    // has. The levels stored in the instances index both arrays.
    const std::vector<s32>& firsts = tree.GetLodFirsts(kind);
    const std::vector<s32>& counts = tree.GetLodCounts(kind);
    effect->BeginPass((u32)pass, tree.GetDeclaration(kind));
    context->SetVertexBuffer(0, *tree.GetVertexBuffer(kind), 0);
    // Branches and fronds are triangle strips, leaves are triangle lists.
    const bool strips = kind == stEGeometry_BRANCHES || kind == stEGeometry_FRONDS;
    // Leaf cards are drawn straight from the vertex buffer, so they bind no index buffer.
    if (kind != stEGeometry_LEAF_CARDS && tree.GetIndexBuffer(kind))
        context->SetIndexBuffer(*tree.GetIndexBuffer(kind), 0);
    context->SetPrimitiveTopology(strips ? D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP
                                         : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const EStat stat = kind == stEGeometry_BRANCHES ? E_STAT_BRANCHES
                       : kind == stEGeometry_FRONDS ? E_STAT_FRONDS
                                                    : E_STAT_LEAVES;
    const u8 flag = kind == stEGeometry_BRANCHES     ? stTreeInstance::E_FLAG_BRANCHES
                    : kind == stEGeometry_FRONDS     ? stTreeInstance::E_FLAG_FRONDS
                    : kind == stEGeometry_LEAF_CARDS ? stTreeInstance::E_FLAG_LEAF_CARDS
                                                     : stTreeInstance::E_FLAG_LEAF_MESHES;
    // In the shadow pass, only the instances that took the split being rendered.
    const bool splitFilter = m_bRenderingShadow && m_uShadowCascade != 255;
    for (stTreeInstance* instance : entry.m_vVisible)
    {
        if (!(instance->GetFlags() & flag) || (splitFilter && instance->GetShadowCascade() != m_uShadowCascade))
            continue;
        if (strips)
        {
            const s32 level =
                kind == stEGeometry_BRANCHES ? instance->GetBranchLodLevel() : instance->GetFrondLodLevel();
            // A strip needs three indices for its first triangle, so shorter levels are skipped
            // along with levels outside the array.
            if (level < 0 || (size_t)level >= counts.size() || counts[(size_t)level] < 3)
                continue;
            instance->SetInstanceParams(*effect, kind, 0);
            context->DrawIndexed((u32)counts[(size_t)level], (u32)firsts[(size_t)level], 0);
            // A strip of n indices holds n - 2 triangles: 10 indices count as 8.
            CountDraw(stat, (u32)counts[(size_t)level] - 2);
            continue;
        }
        // Either slot may be in use, each with its own level and alpha test, so a tree can need
        // two draws here.
        for (u32 slot = 0; slot < 2; ++slot)
        {
            const u8 level = instance->GetLeafLodLevel(slot);
            if (level == stTreeInstance::E_LEAF_NONE || level >= counts.size() || counts[level] <= 0)
                continue;
            instance->SetInstanceParams(*effect, kind, slot);
            if (kind == stEGeometry_LEAF_CARDS)
                context->Draw((u32)counts[level], (u32)firsts[level]);
            else
                context->DrawIndexed((u32)counts[level], (u32)firsts[level], 0);
            // In a list, three vertices make a triangle: 12 count as 4.
            CountDraw(stat, (u32)counts[level] / 3);
        }
    }
}

// Writes one record per visible billboard into the model's instance buffer, and returns false when
// the buffer cannot be created or mapped. The main and shadow passes refill the same buffer, each
// just before its draw.
bool stTreeManager::FillBillboards(stBaseTree& tree, const RenderEntry& entry, bool horizontal)
{
    const u32 count = std::min<u32>(entry.m_uBillboards, E_MAX_TREES_PER_MODEL);
    // A model seen for the first time starts at capacity 0, so its buffer is created.
    u32& capacity = (horizontal ? m_HorzCapacity : m_BillboardCapacity)[&tree];
    const auto& stream = horizontal ? tree.GetHorzBillboardInstances() : tree.GetVertBillboardInstances();
    // The buffer is only ever enlarged: after a frame with 40 billboards, one with 30 reuses it
    // and one with 50 creates it again.
    if (capacity < count || !stream)
    {
        if (!(horizontal ? tree.CreateHorzBillboardInstanceBuffer(count)
                         : tree.CreateVertBillboardInstanceBuffer(count)))
            return false;
        capacity = count;
    }
    WrapperDx11::VertexBuffer& instances =
        horizontal ? *tree.GetHorzBillboardInstances() : *tree.GetVertBillboardInstances();
    // Discarding gives fresh memory, so earlier draws still waiting on the GPU keep the data they
    // were issued with.
    f32* record = static_cast<f32*>(instances.Lock(D3D11_MAP_WRITE_DISCARD));
    if (!record)
        return false;
    u32 written = 0;
    for (stTreeInstance* instance : entry.m_vVisible)
    {
        // The second test keeps the writing inside the mapped buffer, which is only sure to hold
        // count records.
        if (!instance->IsBillboardVisible() || written == count)
            continue;
        const P3f& p = instance->GetPosition();
        const f32 values[7] = {p.x,
                               p.y,
                               p.z,
                               instance->GetScale(),
                               instance->GetRotationTrig()[0],
                               instance->GetRotationTrig()[1],
                               instance->GetBillboardFade()};
        // std::copy returns the position after the last float written, which is where the next
        // record starts.
        record = std::copy(values, values + 7, record);
        ++written;
    }
    instances.Unlock();
    return true;
}

void stTreeManager::DrawBillboards(stBaseTree& tree, const RenderEntry& entry, bool shadow, bool horizontal)
{
    WrapperDx11::EffectPtr effect = tree.GetEffect();
    auto* context = mgDevCtx();
    const u32 count = std::min<u32>(entry.m_uBillboards, E_MAX_TREES_PER_MODEL);
    const auto& quad = horizontal ? tree.GetHorzBillboardQuad() : tree.GetVertBillboardQuad();
    // FillBillboards stands last in the condition, so no buffer is created or mapped when the draw
    // cannot take place.
    if (!effect || !context || count == 0 || !quad || !FillBillboards(tree, entry, horizontal))
        return;
    // The light comes down the sun's direction; without shading settings, from above aside.
    P3f light(1.f, 0.f, -1.f);
    if (m_pShaderSettings && m_pShaderSettings->GetSunLight())
        light = m_pShaderSettings->GetSunLight()->m_Direction * -1.f;
    tree.SetBillboardParams(light, shadow);
    tree.SetBillboardFadeParams(1.f);
    // The 360-degree images are drawn as a pair of passes over the same instances, the image of
    // the camera's turn and the next one, each showing its share of the blend between them.
    const char* const vertical[2][2] = {{"Billboards1", "Billboards2"},
                                        {"Billboards1ShadowMap", "Billboards2ShadowMap"}};
    const char* const horizontalPass[2] = {"HorzBillboards", "HorzBillboardsShadowMap"};
    // The tree's own declaration serves when Init has not made the shared one.
    VertexDeclaration* declaration =
        m_pBillboardDeclaration ? m_pBillboardDeclaration.Get() : tree.GetBillboardDeclaration();
    const u32 passes = horizontal ? 1u : 2u;
    for (u32 i = 0; i < passes; ++i)
    {
        // The shadow flag serves as an array index, with false as 0 and true as 1. An effect that
        // lacks one of the passes still draws the other.
        const s32 pass = tree.SelectPass(horizontal ? horizontalPass[shadow] : vertical[shadow][i]);
        if (pass < 0)
            continue;
        effect->BeginPass((u32)pass, declaration);
        context->SetVertexBuffer(0, *quad, 0);
        // The buffer is fetched from the tree here because FillBillboards may just have replaced
        // it.
        context->SetVertexBuffer(1, horizontal ? *tree.GetHorzBillboardInstances() : *tree.GetVertBillboardInstances(),
                                 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        if (m_pBillboardIndices)
        {
            context->SetIndexBuffer(*m_pBillboardIndices, 0);
            context->DrawIndexedInstanced(6, count, 0, 0, 0);
        }
        else
            context->DrawInstanced(6, count, 0, 0);
        // Two triangles per billboard in each pass: 10 trees drawn in both vertical passes count
        // as 40.
        CountDraw(horizontal ? E_STAT_HBILLBOARDS : E_STAT_360BILLBOARDS, 2 * count);
    }
}

void stTreeManager::Render(u32 passId)
{
    // Other passes return before any render state is touched.
    if (passId != E_PASS_MAIN && passId != E_PASS_SHADOW)
        return;
    const bool shadow = passId == E_PASS_SHADOW;
    // DrawGeometry reads this to apply the shadow split filter; it is reset at the end, so code
    // outside the shadow pass never sees it set.
    m_bRenderingShadow = shadow;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The engine's rasterizer, blend and depth states around the trees: the tree passes set
    // their own, and whatever drew before or draws after finds the engine's.
    DeviceContext* context = engine ? mgDevCtx() : nullptr;
    if (context)
        context->ApplyRenderStates();
    for (const RenderEntry& entry : m_vRenderList)
    {
        stBaseTree& tree = *entry.m_pTree;
        WrapperDx11::EffectPtr effect = tree.GetEffect();
        if (!tree.GetShader() || !effect)
            continue;
        tree.GetShader()->ApplyParams(nullptr, false);
        if (engine)
            effect->SetMatrix("g_mModelViewProj", engine->GetViewProjMatrix().m);
        // The counts passed are vectors of four floats here and matrices of sixteen below. Both
        // arrays are empty when the wind file did not load, and the effect values are then left
        // alone.
        if (!m_vfLeafAngles.empty())
            effect->SetVectorArray("g_avLeafAngles", m_vfLeafAngles.data(), (u32)m_vfLeafAngles.size() / 4);
        if (!m_vfWindMatrices.empty())
            tree.SetLeafMapsAndWind(m_vfWindMatrices.data(), (u32)m_vfWindMatrices.size() / 16);
        // The argument is evaluated first: it sets the shared branch parameters and yields the
        // pass index, which DrawGeometry checks for being negative. The other kinds work the same
        // way.
        if (m_bDrawBranches)
            DrawGeometry(tree, entry, stEGeometry_BRANCHES, tree.SetBranchPassParams(shadow));
        if (m_bDrawFronds)
            DrawGeometry(tree, entry, stEGeometry_FRONDS, tree.SetFrondPassParams(shadow));
        if (m_bDrawLeafCards)
            DrawGeometry(tree, entry, stEGeometry_LEAF_CARDS, tree.SetLeafPassParams(stEGeometry_LEAF_CARDS, shadow));
        if (m_bDrawLeafMeshes)
            DrawGeometry(tree, entry, stEGeometry_LEAF_MESHES, tree.SetLeafPassParams(stEGeometry_LEAF_MESHES, shadow));
        // The count comes from PrepareRender; with no billboard in view, both kinds can be passed
        // over.
        if (entry.m_uBillboards == 0)
            continue;
        if (tree.HasVertBillboard() && m_bDraw360Billboards)
            DrawBillboards(tree, entry, shadow, false);
        CSpeedTreeRT* runtime = tree.GetSpeedTree();
        // Horizontal billboards are seen from above, and the run time's fade value follows the
        // camera angle. Below 0.01 they would be all but invisible, so the draw is saved.
        if (tree.HasHorzBillboard() && m_bDrawHorzBillboards && runtime &&
            runtime->GetHorzBillboardFadeValue() >= 0.01f)
            DrawBillboards(tree, entry, shadow, true);
    }
    if (context)
        context->ApplyRenderStates();
    m_bRenderingShadow = false;
}

ggMemberPtr stTreeMember::s_Make() { return ggMemberPtr(OX_NEW(2) stTreeMember()); }

// Creating the manager also registers it, so stTreeManager::s_GetInstance finds it before Init has
// run.
stTreeMember::stTreeMember() : m_pManager(OX_NEW(2) stTreeManager()) {}

// Covers a member destroyed without Exit; after Exit the call does nothing. It runs before the
// members are destroyed, while the settings are still held.
stTreeMember::~stTreeMember() { m_pManager->UnbindSettings(); }

void stTreeMember::Init(ggManager& root)
{
    // The manager is initialised even without a resource manager; its distances and quality then
    // keep their own values and are not bound to settings.
    m_pManager->Init(root.GetShaderSettings());
    m_pSettings = rsManager::s_GetInstance();
    if (m_pSettings)
        m_pManager->BindSettings(m_pSettings->GetProperties(), "SpeedTree/");
}

void stTreeMember::Exit()
{
    // Unbinding comes before the settings are let go, because it still removes paths from their
    // property set.
    m_pManager->UnbindSettings();
    m_pSettings = nullptr;
    m_pManager->Shutdown();
}
