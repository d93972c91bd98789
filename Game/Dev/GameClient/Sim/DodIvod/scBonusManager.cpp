/*
 * Gathers the bonuses of the city's components into totals that other systems query. Adding or
 * removing a bonus component, and the notification after a load, run ComputeCityBonus, which
 * rebuilds the totals from nothing and ends by handing the price percents to the resource types.
 * SceneSerialize restores just the list, so the totals wait for that notification. The list holds
 * plain pointers and owns no component, so entries must be dropped before their component goes
 * away. Ignite sizes the richness totals and has to run before they can be filled.
 */
#include "scBonusManager.h"

#include <cstdio>

#include <lua.h>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceSaveTag.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "scBonusLua.h"
#include "scCoBonus.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczLiveComponents.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
constexpr const char* kBonusModule = "SIM";

// The index-th bonus component of the list; null past its end.
class scBonusSlotAccess : public mpAggregationAccessMethod<scBonusManager, scCoBonus>
{
public:
    explicit scBonusSlotAccess(u32 index) : m_uIndex(index) {}
    // The slot is looked up at each access, so a path shows whichever component holds that
    // position at the time.
    scCoBonus* GetMember(scBonusManager* owner) const override { return owner ? owner->GetBonus(m_uIndex) : nullptr; }

private:
    u32 m_uIndex;
};

// The citizen parameters' services, in their order (none without a citizen manager).
const oxVector<sczCitizenService>* Services()
{
    // The pointer leads into the citizen manager's own parameters, so callers use it at once and
    // do not keep it.
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    return citizens ? &citizens->GetParams().ServiceList : nullptr;
}

// (a + 100) x (b + 100) x 0.01 - 100: two percents applied one after the other.
f32 CombinePercents(f32 a, f32 b) { return (a + 100.0f) * (b + 100.0f) * 0.01f - 100.0f; }
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scBonusManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scBonusManager)

void scBonusManager::s_FillPropertySet(mpPropertySet<scBonusManager>& set)
{
    if (mpPropertySet<scCoBonus>* bonuses = sbGetClassPropertySet<scCoBonus>())
        for (u32 n = 1; n <= E_PROPERTY_BONUSES; ++n)
        {
            // Paths count from 1 and the list from 0: CityBonus/01 reaches entry 0 and
            // CityBonus/100 entry 99.
            char path[24];
            std::snprintf(path, sizeof(path), "CityBonus/%02u", n);
            // The node itself reaches the component, also while its set shows nothing.
            const mpAccessMethodPtr access = mpMakeAccessMethod<scBonusSlotAccess>(n - 1);
            set.ResolveAggregatedPath(path, access);
            set.Aggregate(bonuses, access, path);
        }
    set.AddVariable("CityBonus/CitizenGlobalSatRichness", &scBonusManager::m_vCitizenGlobalSat, mpEFlag_READONLY);
}

scBonusManager::scBonusManager(sbSimManagerLinks* links) : m_pSimLinks(links)
{
    m_sName = "scBonusManager";
    // Scratch key for the lower-case names, reserved once so that the loops over entries and
    // resource types can reuse its storage.
    m_sKey.Reserve(1024);
}

scBonusManager::~scBonusManager() = default;

void scBonusManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_LOADED)
        return;
    // The purge comes first because ComputeCityBonus calls into each entry that is not null.
    sczLiveComponents("SCCOBONUS").Purge(m_vpBonuses);
    ComputeCityBonus();
}

bool scBonusManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // One slot per culture. ComputeCityBonus fills the slots it finds and adds none, so without a
    // culture manager the list stays empty and GetCitizenGlobalSat answers 0.
    m_vCitizenGlobalSat.resize(cultures ? cultures->GetNbCultures() : 0, 0.0f);
    m_vpBonuses.reserve(128);
    return result;
}

bool scBonusManager::Stop()
{
    m_vpBonuses.clear();
    return ceComponentManager::Stop();
}

bool scBonusManager::CanSave(s32)
{
    m_vpBonuses.clear();
    return true;
}

bool scBonusManager::Reset(s32)
{
    // Just the list is emptied; the totals keep their last values until ComputeCityBonus runs
    // again.
    m_vpBonuses.clear();
    return true;
}

bool scBonusManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool loading = stream.IsLoading();
    // Version 0 is the empty chunk of a manager base: no list.
    if (loading && tag.GetVersion() == 0)
        return true;
    u32 count = (u32)m_vpBonuses.size();
    // The version is tested before the count is read, so a chunk of another version has none of
    // its bytes taken as a count.
    bool ok = (!loading || tag.GetVersion() == E_CHUNK_VERSION) && stream.SerializeU32(count) == 1;
    if (ok && loading)
    {
        const u32 left = tag.GetBytesLeft();
        // Each reference takes at least four bytes, so a count of 1000 needs 4000 bytes left. The
        // product is taken in 64 bits, as 0x40000000 x 4 would wrap to 0 in 32 bits and pass. The
        // test stands before the assign so that a damaged count cannot cause a huge allocation.
        ok = left == cbSerializeTag::E_SIZE_UNKNOWN || (u64)count * 4u <= left;
        if (ok)
            m_vpBonuses.assign(count, nullptr);
    }
    // The count taken before the loop shows afterwards whether one of these references was left
    // waiting.
    const u32 pending = save.GetPendingCount();
    for (u32 i = 0; ok && i < count; ++i)
        save.SerializePointer(m_vpBonuses[i], ceSaveTag::E_COMPONENT);
    if (!loading)
        return ok;
    // Components are read before the managers: an id still unknown names nothing,
    // and its slot must not wait for a fixup (the list may grow before the end).
    if (save.GetPendingCount() != pending)
    {
        // A pending fixup is known by the address of its slot. All slots are cancelled before the
        // list is cleared or purged, since both can move or release that storage.
        for (scCoBonus*& slot : m_vpBonuses)
            save.CancelPending(&slot);
        OX_ERROR(kBonusModule, "scBonusManager::SceneSerialize : a saved bonus component is unknown");
    }
    if (!ok)
    {
        OX_ERROR(kBonusModule, "scBonusManager::SceneSerialize : damaged bonus list (version %u)",
                 (u32)tag.GetVersion());
        // A partly read list is dropped whole, so a failed load leaves no entries behind.
        m_vpBonuses.clear();
        tag.Skip();
        return false;
    }
    // Entries that name no bonus component (another kind, or none) go.
    sczLiveComponents("SCCOBONUS").Purge(m_vpBonuses);
    return true;
}

void scBonusManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // The type test is what makes the static_cast below valid. No check for duplicates is made: a
    // component announced twice would be counted twice.
    if (component && component->IsKindOf(scCoBonus::E_COMPONENT_TYPE))
    {
        m_vpBonuses.push_back(static_cast<scCoBonus*>(component));
        ComputeCityBonus();
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void scBonusManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(scCoBonus::E_COMPONENT_TYPE))
        return;
    for (u32 i = 0; i < m_vpBonuses.size(); ++i)
        if (m_vpBonuses[i] == component)
        {
            // Erasing keeps the order of the others, so those after it move down one CityBonus
            // slot. The search stops here because the erase shifts the indices; one call removes
            // one entry.
            m_vpBonuses.erase(m_vpBonuses.begin() + i);
            break;
        }
    ComputeCityBonus();
}

void scBonusManager::ComputeCityBonus()
{
    // Satisfaction is asked of every component in the list that is not null; the section and
    // IsActive tests apply to the tables further down.
    for (u32 r = 0; r < m_vCitizenGlobalSat.size(); ++r)
    {
        f32 total = 0.0f;
        for (const scCoBonus* bonus : m_vpBonuses)
            if (bonus)
                total += bonus->GetGlobalSat(r);
        m_vCitizenGlobalSat[r] = total;
    }
    // With no components the table stays empty, and GetServiceBonus then answers 0 for any name.
    m_mServiceSat.Clear();
    if (!m_vpBonuses.empty())
        if (const oxVector<sczCitizenService>* services = Services())
            for (const sczCitizenService& service : *services)
            {
                f32 total = 0.0f;
                for (const scCoBonus* bonus : m_vpBonuses)
                    if (bonus)
                        total += bonus->GetServiceSat(service.ServiceName.c_str());
                m_mServiceSat.Set(service.ServiceName.c_str(), total);
            }
    m_mTokens.Clear();
    m_mCityConsumption.Clear();
    m_mFirmProduction.Clear();
    m_mFirmConsumption.Clear();
    m_mFirmBuyPrice.Clear();
    m_mFirmSellPrice.Clear();
    // Adds one component's table to a city total. Names are lowered first, so "Wood" and "wood"
    // share an entry. The first value is stored as it is; later ones are compounded when combine
    // is set and added otherwise: 10 then 20 gives 32 or 30.
    const auto fold = [this](scBonusTable& total, const scBonusTable* table, bool combine) {
        if (!table)
            return;
        for (const scBonusTable::Entry& entry : *table)
        {
            m_sKey = entry.m_Name;
            m_sKey.MakeLower();
            const f32* present = total.Find(m_sKey.c_str());
            if (!present)
                total.Set(m_sKey.c_str(), entry.m_fValue);
            else
                total.Set(m_sKey.c_str(),
                          combine ? CombinePercents(*present, entry.m_fValue) : *present + entry.m_fValue);
        }
    };
    for (const scCoBonus* bonus : m_vpBonuses)
    {
        // The section test also guards the token loop, which dereferences GetTokens() without a
        // null check of its own.
        if (!bonus || !bonus->GetSection() || !bonus->IsActive())
            continue;
        for (const scBonusTable::Entry& token : *bonus->GetTokens())
        {
            // Tokens are totalled under their exact spelling, unlike the resource tables.
            const f32* present = m_mTokens.Find(token.m_Name.c_str());
            m_mTokens.Set(token.m_Name.c_str(), present ? *present + token.m_fValue : token.m_fValue);
        }
        fold(m_mCityConsumption, bonus->GetCityConsumption(), true);
        fold(m_mFirmProduction, bonus->GetFirmProduction(), true);
        fold(m_mFirmConsumption, bonus->GetFirmConsumption(), true);
        fold(m_mFirmBuyPrice, bonus->GetFirmBuyPrice(), false);
        fold(m_mFirmSellPrice, bonus->GetFirmSellPrice(), false);
    }
    // This comes last because it reads the finished price tables.
    PushPriceBonuses();
}

void scBonusManager::PushPriceBonuses()
{
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    if (!resources)
        return;
    for (srsResourceType* type : resources->GetResourceTypes())
    {
        if (!type)
            continue;
        m_sKey = type->GetName().c_str();
        m_sKey.MakeLower();
        const f32* sell = m_mFirmSellPrice.Find(m_sKey.c_str());
        const f32* buy = m_mFirmBuyPrice.Find(m_sKey.c_str());
        // A resource without an entry is set to 0, which wipes the percent left by a component
        // that has since gone.
        type->GetState().m_fSellBonusPercent = sell ? *sell : 0.0f;
        type->GetState().m_fBuyBonusPercent = buy ? *buy : 0.0f;
    }
}

f32 scBonusManager::GetCitizenGlobalSat(u32 richness) const
{
    const u32 uRichnessIndex = richness - 1; // an id of 0 wraps past the end
    OX_ASSERT_TEXT(uRichnessIndex < m_vCitizenGlobalSat.size(), kBonusModule,
                   "uRichnessIndex < m_vCitizenGlobalSat.size()", "index out of range");
    return uRichnessIndex < m_vCitizenGlobalSat.size() ? m_vCitizenGlobalSat[uRichnessIndex] : 0.0f;
}

void scBonusManager::FillLuaTable(lua_State* state, s32 tableIndex) const
{
    if (!state)
        return;
    // The fill pushes values, which would shift a relative index: with five values on the stack,
    // -1 becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, are not stack positions and
    // pass unchanged.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(state) + tableIndex + 1;
    // One entry per service of the citizen parameters, 0 when absent.
    scBonusTable services;
    if (const oxVector<sczCitizenService>* list = Services())
        for (const sczCitizenService& service : *list)
        {
            const f32* value = m_mServiceSat.Find(service.ServiceName.c_str());
            services.Set(service.ServiceName.c_str(), value ? *value : 0.0f);
        }
    // The struct holds pointers only, so the local services table must live until the fill
    // returns.
    scBonusLuaValues values;
    values.m_pTokens = &m_mTokens;
    values.m_bTokensAlways = true;
    values.m_pGlobal = &m_vCitizenGlobalSat;
    values.m_pServices = &services;
    values.m_pFirmBuyPrice = &m_mFirmBuyPrice;
    values.m_pFirmSellPrice = &m_mFirmSellPrice;
    values.m_pCityConsumption = &m_mCityConsumption;
    values.m_pFirmProduction = &m_mFirmProduction;
    values.m_pFirmConsumption = &m_mFirmConsumption;
    scFillBonusLua(state, tableIndex, values);
}
