// The billboards of the Display table: an atlas image over an entity's display node, at its
// displayed height (a 3D one half its size higher), registered under an exact name; up-and-down
// effects bob it, each call adding one more.
#include <string>

#include "ascDisplayAPI.h"
#include "ascEntAPI.h"
#include "dbDisplayUtils.h"
#include "dgBillboardManager.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sgNode.h"

namespace
{
void EndEffects(std::unordered_map<std::string, std::vector<fxEffectPtr>>& all, const std::string name)
{
    auto it = all.find(name);
    if (it == all.end())
        return;
    if (fxEffectManager* effects = fxEffectManager::GetInstance())
        for (const fxEffectPtr& effect : it->second)
            effects->Remove(effect.Get());
    all.erase(it);
}
} // namespace

void ascDisplayAPI::CreateBillboard(const char* name, void* entity, const char* texture, const char* region, f32 size,
                                    bool is3D)
{
    DestroyBillboard(name);
    ceEntity* checked = entity ? ascEntAPI::s_CheckEntity(entity) : nullptr;
    dgBillboardManager* billboards = dgBillboardManager::s_GetInstance();
    if (!name || !checked || !billboards || !texture || !region)
        return;
    oxRefPtr<sgNode> display = dbDisplayUtils::s_GetDisplayObject(checked);
    if (!display)
        return;
    // The atlas is read from the install folder only.
    if (!oxIsConfinedPath(texture))
    {
        OX_ERROR("SCRIPTAPI", "ascDisplayAPI::CreateBillboard: \"%s\" is not a relative path below the install folder",
                 texture);
        return;
    }
    oxRefPtr<ggBillboard> billboard;
    if (!billboards->CreateBillboard(billboard, texture, size, region, is3D) || !billboard)
        return;
    const f32 height = dbDisplayUtils::s_GetDisplayHeight(checked) + (is3D ? size * 0.5f : 0.f);
    mmTransform transform = billboard->GetLocalTransform();
    transform.m_Position = P3f(0.f, 0.f, height);
    billboard->SetLocalTransformRaw(transform);
    display->AddChild(sgNodePtr(billboard.Get()));
    m_Billboards[name] = billboard;
}

void ascDisplayAPI::DestroyBillboard(const char* name)
{
    auto it = m_Billboards.find(name ? name : "");
    if (it == m_Billboards.end())
        return;
    it->second->DetachFromParent();
    m_Billboards.erase(it);
    EndEffects(m_BillboardEffects, name);
}

void ascDisplayAPI::DestroyAllBillboards()
{
    for (auto& it : m_Billboards)
        it.second->DetachFromParent();
    m_Billboards.clear();
    while (!m_BillboardEffects.empty())
        EndEffects(m_BillboardEffects, m_BillboardEffects.begin()->first);
}

bool ascDisplayAPI::HasBillboard(const char* name) { return m_Billboards.count(name ? name : "") != 0; }

void ascDisplayAPI::SetBillboardUpDownEffect(const char* name, f32 amplitude)
{
    auto it = m_Billboards.find(name ? name : "");
    fxGameEffectFactory* factory = fxGameEffectFactory::s_GetInstance();
    fxEffectManager* effects = fxEffectManager::GetInstance();
    if (it == m_Billboards.end() || !factory || !effects)
        return;
    // Each call adds one more effect; they have no end of their own and end when the billboard
    // is destroyed, so their number stays bounded by the script's calls on live billboards.
    if (fxEffectPtr effect = factory->Create(sgNodePtr(it->second.Get()), amplitude, 1.f, -1.f))
    {
        effects->Add(effect);
        m_BillboardEffects[it->first].push_back(effect);
    }
}
