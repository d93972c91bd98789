/*
 * Keeps a weighted list of vehicle brands read from XML and extends a query text with one brand
 * drawn from it. Loading fills m_vBrands in document order; component notifications then move each
 * brand's dealership count, and that count decides which of two weights the draw adds up. A load
 * builds new entries with counts of zero, so the brands have to be in place before the marked
 * entities arrive: dealerships counted earlier are not found again.
 */
#include "mktVehicleManager.h"

#include <cstring>
#include <string>

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "lmdLiveRandom.h"
#include "oxLog.h"
#include "oxXML.h"

mktVehicleManager::mktVehicleManager() : m_szListFile(s_szBrandFile) { m_sName = s_szInstanceName; }

mktVehicleManager::mktVehicleManager(const char* listFile) : m_szListFile(listFile) { m_sName = s_szInstanceName; }

mktVehicleManager::~mktVehicleManager() = default;

bool mktVehicleManager::Init()
{
    LoadBrandFile(m_szListFile);
    return ceComponentManager::Init();
}

bool mktVehicleManager::Exit()
{
    ceComponentManager::Exit();
    return true;
}

void mktVehicleManager::LoadBrandFile(const char* file)
{
    // Cleared before the null check, so a null path also leaves an empty list rather than the
    // previous brands.
    m_vBrands.clear();
    if (!file)
        return;
    oxXML xml;
    const bool bOk = xml.LoadFromFile(file);
    OX_ASSERT(bOk, s_szInstanceModule, "Could not load '%s'", file);
    if (bOk)
        ReadBrands(xml);
}

u32 mktVehicleManager::LoadBrands(const char* text, u32 length, const char* source)
{
    m_vBrands.clear();
    oxXML xml;
    const bool bOk = text && xml.ParseText(text, length, nullptr, nullptr);
    OX_ASSERT(bOk, s_szInstanceModule, "Could not load '%s'", source ? source : "");
    return bOk ? ReadBrands(xml) : 0;
}

u32 mktVehicleManager::ReadBrands(const oxXML& xml)
{
    for (u32 i = 0; i < xml.GetChildCount(); ++i)
    {
        const oxXMLElement* element = xml.GetChild(i);
        if (!element)
            continue;
        mktVehicleBrand brand;
        // Leaves out untouched when the child is missing, so an absent text stays empty.
        auto text = [element](const char* name, oxString& out) {
            const oxXMLElement* child = element->FindPath(name);
            if (child)
                out = child->GetData();
            return child != nullptr;
        };
        text("FileName", brand.m_sFileName);
        text("Brand", brand.m_sBrand);
        oxString weight;
        // The result must be tested because weight is shared by both reads: without the test, a
        // missing second element would reuse the first one's text. A missing element keeps the
        // default weight of 0.
        if (text("PDMWithoutCarDealer", weight))
            brand.m_fPDMWithoutCarDealer = std::strtof(weight.c_str(), nullptr);
        if (text("PDMWithCarDealer", weight))
            brand.m_fPDMWithCarDealer = std::strtof(weight.c_str(), nullptr);
        m_vBrands.push_back(brand);
    }
    return (u32)m_vBrands.size();
}

f32 mktVehicleManager::GetBrandWeight(const mktVehicleBrand& brand)
{
    return brand.m_iCarDealerCount != 0 ? brand.m_fPDMWithCarDealer : brand.m_fPDMWithoutCarDealer;
}

void mktVehicleManager::AddMarketingFilter(oxString& query)
{
    lmdLiveRandom* random = lmdLiveRandom::s_GetInstance();
    AddMarketingFilter(query, random ? random->RandomFloat(1.0f) : 1.0f);
}

void mktVehicleManager::AddMarketingFilter(oxString& query, f32 draw) const
{
    std::string text(query.c_str());
    text += ";/mkt==";
    f32 sum = 0.0f;
    for (const mktVehicleBrand& brand : m_vBrands)
    {
        sum += GetBrandWeight(brand);
        // Strictly greater, so a brand of weight 0 can't be drawn, even by a draw of 0. With
        // weights 0.5 and 0.5, a draw of 0.5 passes over the first (0.5) and takes the second
        // (1.0).
        if (sum > draw)
        {
            text += brand.m_sBrand.c_str();
            if (brand.m_iCarDealerCount == 0)
                text += ";/cardealer!=1";
            query = text.c_str();
            return;
        }
    }
    text += "none";
    query = text.c_str();
}

void mktVehicleManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_WORLD_RESET)
        return;
    for (mktVehicleBrand& brand : m_vBrands)
        brand.m_iCarDealerCount = 0;
}

void mktVehicleManager::CountDealer(ceEntity* entity, ceComponent* component, s32 step)
{
    if (!entity || !entity->GetPrototype())
        return;
    // The marker being added is not reachable through its entity yet: it counts by its own pool.
    const bool marker =
        (component && component->GetPool() && component->GetPool()->GetTypeId() == E_MARKER_COMPONENT) ||
        entity->GetComponentExact(E_MARKER_COMPONENT);
    if (!marker)
        return;
    const char* name = entity->GetPrototype()->GetFilename().c_str();
    // The empty check matters: strstr finds an empty text in every name, so a brand without a file
    // name would count every dealership. There is no break, since one building may serve several
    // brands.
    for (mktVehicleBrand& brand : m_vBrands)
        if (!brand.m_sFileName.IsEmpty() && std::strstr(name, brand.m_sFileName.c_str()))
            brand.m_iCarDealerCount += step;
}

void mktVehicleManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    CountDealer(entity, component, 1);
}

void mktVehicleManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    CountDealer(entity, component, -1);
}
