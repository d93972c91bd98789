#include "stTreeManager.h"

#include <algorithm>
#include <cctype>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "SpeedTreeRT.h"
#include "VertexBuffer.h"
#include "SpeedWind.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
stTreeManager* s_pTreeManager = nullptr;

std::string LowerPath(std::string text)
{
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

bool IsListed(const std::vector<std::string>& list, const std::string& path)
{
    const std::string lower = LowerPath(path);
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return LowerPath(entry) == lower; });
}
} // namespace

stTreePolicy::stTreePolicy()
{
    m_CityTrees.m_vCandidates = {"Data/Gfx/Trees/Neighborhood/All/ElmStocky/ElmStocky_RT.spt",
                                 "Data/Gfx/Trees/Neighborhood/All/Sycamore/Sycamore_RT.spt"};
    m_CityTrees.m_vNeverReplaced = {"Data/Gfx/Trees/Neighborhood/GemSki/Conifers01_Snow/Conifers01_RT_Snow.spt",
                                    "Data/Gfx/Trees/Neighborhood/GemSki/Conifers02_Snow/Conifers02_RT_Snow.spt",
                                    "Data/Gfx/Trees/Neighborhood/GemSki/Conifers03_Snow/Conifers03_RT_Snow.spt",
                                    "Data/Gfx/Trees/Neighborhood/Eli/CurlyPalm/CurlyPalm_RT.spt",
                                    "Data/Gfx/Trees/Neighborhood/Eli/QueenPalm/QueenPalm_RT.spt",
                                    "Data/Gfx/Trees/Neighborhood/No_cultured_Tree/T_ChristmasTree/ChristmasTree.spt"};
    m_Bushes.m_vCandidates = {"Data/Gfx/Trees/Forest/B_AmericanBoxwood/americanboxwood.spt",
                              "Data/Gfx/Trees/Forest/B_Azalea/Azalea.spt",
                              "Data/Gfx/Trees/Forest/B_JungleBrush/JungleBrush.spt",
                              "Data/Gfx/Trees/Forest/B_NorthernRata/NorthernRata_RT.spt"};
    m_Bushes.m_vNeverReplaced = {"Data/Gfx/Trees/Neighborhood/All/Bushes_AmericanBoxwood/AmericanBoxwood_RT.spt"};
}

stTreeManager::stTreeManager() : m_pPolicy(std::make_unique<stTreePolicy>())
{
    CSpeedTreeRT::SetTextureFlip(true);
    OX_ASSERT_TEXT(s_pTreeManager == nullptr, "SpeedTree", "( ms_pInstance == NULL)",
                   "[stTreeManager] already instanciated.");
    s_pTreeManager = this;
}

stTreeManager::~stTreeManager()
{
    m_Visible.clear();
    m_vRenderList.clear();
    if (s_pTreeManager == this)
        s_pTreeManager = nullptr;
}

stTreeManager* stTreeManager::s_GetInstance() { return s_pTreeManager; }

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
        m_vfWindMatrices.assign((size_t)m_pWind->GetNumWindMatrices() * 16, 0.f);
        m_vfLeafAngles.assign((size_t)m_pWind->GetNumLeafAngleMatrices() * 4, 0.f);
        m_pWind->Reset();
        // Still air until the first update: the matrices of time 0, not zeros.
        for (int i = 0; i < m_pWind->GetNumWindMatrices(); ++i)
            std::copy_n(m_pWind->GetWindMatrix(i), 16, m_vfWindMatrices.begin() + (size_t)i * 16);
    }
    else
        OX_LOG("SpeedTreeRT", oxLogType_ERROR, "stTreeManager::Init : Error loading wind default configuration");
}

void stTreeManager::Update(bool flag, f32 dt)
{
    m_fElapsed = dt;
    m_fWindTime += dt;
    const bool first = m_bFirstUpdate;
    m_bFirstUpdate = false;
    if ((flag && !first) || !m_bWindLoaded)
        return;
    float position[3], direction[3];
    CSpeedTreeRT::GetCamera(position, direction);
    m_pWind->Advance(m_fWindTime, true, false, direction);
    for (int i = 0; i < m_pWind->GetNumWindMatrices(); ++i)
        std::copy_n(m_pWind->GetWindMatrix(i), 16, m_vfWindMatrices.begin() + (size_t)i * 16);
    const float* rock = m_pWind->GetRockAngles();
    const float* rustle = m_pWind->GetRustleAngles();
    constexpr f32 k_DegToRad = 3.14159265358979f / 180.f;
    for (int i = 0; i < m_pWind->GetNumLeafAngleMatrices(); ++i)
    {
        m_vfLeafAngles[(size_t)i * 4] = rock[i] * k_DegToRad;
        m_vfLeafAngles[(size_t)i * 4 + 1] = rustle[i] * k_DegToRad;
    }
}

void stTreeManager::Shutdown()
{
    m_Visible.clear();
    m_vRenderList.clear();
    for (auto& [key, tree] : m_Models)
        tree->Release();
    m_pShaderSettings = nullptr;
}

std::string stTreeManager::ModelKey(const std::string& path, const std::string& suffix) const
{
    const size_t slash = path.find_last_of("/\\");
    return LowerPath(slash == std::string::npos ? path : path.substr(slash + 1)) + suffix;
}

std::string stTreeManager::ApplyPolicy(const std::string& path, std::string& suffix)
{
    suffix.clear();
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (!m_bPolicyActive || (flags && !flags->Get(ggERenderFlag_ApplyTreePolicy)))
        return path;
    OX_ASSERT_TEXT(m_pPolicy != nullptr, "CORE", "m_pCurrentTreePolicy != 0", "No tree policy defined");
    if (!m_pPolicy)
        return path;
    stTreePolicyFamily* family = nullptr;
    switch (stBaseTree::s_GetKind(path.c_str()))
    {
    case stETreeKind_FOREST:
        return path;
    case stETreeKind_BUSH:
        family = &m_pPolicy->m_Bushes;
        break;
    default:
        family = &m_pPolicy->m_CityTrees;
        break;
    }
    if (IsListed(family->m_vNeverReplaced, path) || family->m_vCandidates.empty())
        return path;
    const std::string lower = LowerPath(path);
    auto cached = family->m_Cache.find(lower);
    std::string replacement;
    if (cached != family->m_Cache.end())
        replacement = cached->second;
    else
    {
        const u32 n = (u32)family->m_vCandidates.size();
        u32 c = (u32)(std::max(0.f, m_fPolicyQuality) * (f32)n);
        c = std::clamp<u32>(c, 1, n);
        const u32 index = std::min<u32>((u32)(m_Random.GetUnitFloat() * (f32)c), c - 1);
        replacement = family->m_vCandidates[index];
        family->m_Cache[lower] = replacement;
    }
    suffix = GetInstanceCount(ModelKey(replacement, "_REPLACEMENT")) < E_MAX_TREES_PER_MODEL ? "_REPLACEMENT"
                                                                                             : "_REPLACEMENT_2";
    return replacement;
}

stTreeInstancePtr stTreeManager::CreateTreeInstance(const oxString& path, f32 size, u32 parameter)
{
    std::string suffix;
    const std::string used = ApplyPolicy(path.c_str(), suffix);
    const std::string key = ModelKey(used, suffix);
    auto found = m_Models.find(key);
    if (found == m_Models.end())
    {
        stBaseTreePtr tree(OX_NEW(2) stBaseTree(), [](stBaseTree* p) { OX_DELETE(p); });
        if (!tree->Load(oxString(LowerPath(used).c_str()), size, parameter, m_bWindLoaded ? m_pWind.get() : nullptr))
            return stTreeInstancePtr();
        found = m_Models.emplace(key, tree).first;
    }
    stTreeInstancePtr instance(OX_NEW(2) stTreeInstance(found->second));
    instance->SetWindMatrixOffset((f32)(u32)(m_Random.GetUnitFloat() * 10.f));
    return instance;
}

u32 stTreeManager::GetInstanceCount(const std::string& key) const
{
    auto found = m_Models.find(LowerPath(key));
    return found == m_Models.end() ? 0 : found->second->GetLodTable().GetCount();
}

void stTreeManager::PurgeUnusedModels()
{
    for (auto it = m_Models.begin(); it != m_Models.end();)
    {
        if (it->second->GetLodTable().GetCount() == 0)
        {
            m_Visible.erase(it->first);
            it = m_Models.erase(it);
        }
        else
            ++it;
    }
    m_pPolicy->m_CityTrees.m_Cache.clear();
    m_pPolicy->m_Bushes.m_Cache.clear();
}

void stTreeManager::AddVisibleTree(const stTreeInstancePtr& instance)
{
    if (!instance || !instance->GetBaseTree())
        return;
    for (const auto& [key, tree] : m_Models)
        if (tree == instance->GetBaseTree())
        {
            m_Visible[key].push_back(instance);
            return;
        }
}

void stTreeManager::PrepareRender(const P3f& camera)
{
    m_vRenderList.clear();
    const f32 nearDistance = m_fNearLod, farDistance = std::max(m_fFarLod, m_fNearLod);
    const f32 range = farDistance - nearDistance;
    const f32 inverseRange = range > 0.f ? 1.f / range : 0.f;
    for (auto& [key, list] : m_Visible)
    {
        auto model = m_Models.find(key);
        if (list.empty() || model == m_Models.end() || !model->second->IsLoaded())
            continue;
        const stBaseTreePtr& tree = model->second;
        if (list.size() > E_MAX_TREES_PER_MODEL && !m_bTooManyReported)
        {
            m_bTooManyReported = true;
            OX_LOG("SpeedTree", oxLogType_ERROR,
                   "Too many trees for this level : %d. You must reduce trees to a maximum of %d for %s !",
                   (s32)list.size(), (s32)E_MAX_TREES_PER_MODEL, tree->GetPath().c_str());
        }
        tree->GetLodTable().ComputeLods(camera, nearDistance, nearDistance * nearDistance, farDistance * farDistance,
                                        inverseRange, m_fForcedLod);
        RenderEntry entry;
        entry.m_pTree = tree;
        const size_t drawn = std::min<size_t>(list.size(), E_MAX_TREES_PER_MODEL);
        for (size_t i = 0; i < drawn; ++i)
        {
            stTreeInstance* instance = list[i].Get();
            if (instance->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET)
            {
                instance->SetLodValue(0.f);
                instance->SetFlags(instance->GetFlags() & ~stTreeInstance::E_FLAG_LOD_RESET);
                continue;
            }
            if (instance->GetLodValue() <= 0.f)
                continue;
            entry.m_vVisible.push_back(instance);
            if (instance->IsBillboardVisible())
                ++entry.m_uBillboards;
        }
        if (!entry.m_vVisible.empty())
            m_vRenderList.push_back(std::move(entry));
    }
}

void stTreeManager::EndFrame()
{
    for (auto& [key, list] : m_Visible)
        list.clear();
    m_Visible.clear();
}

void stTreeManager::DrawGeometry(stBaseTree& tree, const RenderEntry& entry, stEGeometry kind, s32 pass)
{
    WrapperDx11::EffectPtr effect = tree.GetEffect();
    auto* context = mgDevCtx();
    if (pass < 0 || !effect || !context || !tree.IsPresent(kind) || !tree.GetVertexBuffer(kind))
        return;
    const std::vector<s32>& firsts = tree.GetLodFirsts(kind);
    const std::vector<s32>& counts = tree.GetLodCounts(kind);
    effect->BeginPass((u32)pass, tree.GetDeclaration(kind));
    context->SetVertexBuffer(0, *tree.GetVertexBuffer(kind), 0);
    const bool strips = kind == stEGeometry_BRANCHES || kind == stEGeometry_FRONDS;
    if (kind != stEGeometry_LEAF_CARDS && tree.GetIndexBuffer(kind))
        context->SetIndexBuffer(*tree.GetIndexBuffer(kind), 0);
    context->SetPrimitiveTopology(strips ? D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP
                                         : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    for (stTreeInstance* instance : entry.m_vVisible)
    {
        const u8 flag = kind == stEGeometry_BRANCHES     ? stTreeInstance::E_FLAG_BRANCHES
                        : kind == stEGeometry_FRONDS     ? stTreeInstance::E_FLAG_FRONDS
                        : kind == stEGeometry_LEAF_CARDS ? stTreeInstance::E_FLAG_LEAF_CARDS
                                                         : stTreeInstance::E_FLAG_LEAF_MESHES;
        if (!(instance->GetFlags() & flag))
            continue;
        if (strips)
        {
            const s32 level =
                kind == stEGeometry_BRANCHES ? instance->GetBranchLodLevel() : instance->GetFrondLodLevel();
            if (level < 0 || (size_t)level >= counts.size() || counts[(size_t)level] < 3)
                continue;
            instance->SetInstanceParams(*effect, kind, 0);
            context->DrawIndexed((u32)counts[(size_t)level], (u32)firsts[(size_t)level], 0);
            continue;
        }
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
        }
    }
}

void stTreeManager::DrawBillboards(stBaseTree& tree, const RenderEntry& entry, bool shadow)
{
    WrapperDx11::EffectPtr effect = tree.GetEffect();
    auto* context = mgDevCtx();
    const u32 count = std::min<u32>(entry.m_uBillboards, E_MAX_TREES_PER_MODEL);
    if (!effect || !context || count == 0 || !tree.HasVertBillboard() || !m_bDraw360Billboards ||
        !tree.GetVertBillboardQuad())
        return;
    u32& capacity = m_BillboardCapacity[&tree];
    if (capacity < count || !tree.GetVertBillboardInstances())
    {
        if (!tree.CreateVertBillboardInstanceBuffer(count))
            return;
        capacity = count;
    }
    WrapperDx11::VertexBuffer& instances = *tree.GetVertBillboardInstances();
    f32* record = static_cast<f32*>(instances.Lock(D3D11_MAP_WRITE_DISCARD));
    if (!record)
        return;
    for (stTreeInstance* instance : entry.m_vVisible)
    {
        if (!instance->IsBillboardVisible())
            continue;
        const P3f& p = instance->GetPosition();
        const f32 values[7] = {p.x,
                               p.y,
                               p.z,
                               instance->GetScale(),
                               instance->GetRotationTrig()[0],
                               instance->GetRotationTrig()[1],
                               instance->GetBillboardFade()};
        record = std::copy(values, values + 7, record);
    }
    instances.Unlock();
    // The light comes down the sun's direction; without shading settings, from above aside.
    P3f light(1.f, 0.f, -1.f);
    if (m_pShaderSettings && m_pShaderSettings->GetSunLight())
        light = m_pShaderSettings->GetSunLight()->m_Direction * -1.f;
    tree.SetBillboardParams(light, shadow);
    tree.SetBillboardFadeParams(1.f);
    const s32 pass = tree.SelectPass(shadow ? "VertBillboardsShadowMap" : "VertBillboards");
    if (pass < 0)
        return;
    effect->BeginPass((u32)pass, tree.GetBillboardDeclaration());
    context->SetVertexBuffer(0, *tree.GetVertBillboardQuad(), 0);
    context->SetVertexBuffer(1, instances, 0);
    context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->DrawInstanced(6, count, 0, 0);
}

void stTreeManager::Render(u32 passId)
{
    if (passId != E_PASS_MAIN && passId != E_PASS_SHADOW)
        return;
    const bool shadow = passId == E_PASS_SHADOW;
    for (const RenderEntry& entry : m_vRenderList)
    {
        stBaseTree& tree = *entry.m_pTree;
        if (!tree.GetShader() || !tree.GetEffect())
            continue;
        tree.GetShader()->ApplyParams(nullptr, false);
        if (!m_vfWindMatrices.empty())
            tree.SetLeafMapsAndWind(m_vfWindMatrices.data(), (u32)m_vfWindMatrices.size() / 16);
        if (m_bDrawBranches)
            DrawGeometry(tree, entry, stEGeometry_BRANCHES, tree.SetBranchPassParams(shadow));
        if (m_bDrawFronds)
            DrawGeometry(tree, entry, stEGeometry_FRONDS, tree.SetFrondPassParams(shadow));
        if (m_bDrawLeafCards)
            DrawGeometry(tree, entry, stEGeometry_LEAF_CARDS, tree.SetLeafPassParams(stEGeometry_LEAF_CARDS, shadow));
        if (m_bDrawLeafMeshes)
            DrawGeometry(tree, entry, stEGeometry_LEAF_MESHES, tree.SetLeafPassParams(stEGeometry_LEAF_MESHES, shadow));
        DrawBillboards(tree, entry, shadow);
    }
}

ggMemberPtr stTreeMember::s_Make() { return ggMemberPtr(OX_NEW(2) stTreeMember()); }

stTreeMember::stTreeMember() : m_pManager(OX_NEW(2) stTreeManager()) {}
