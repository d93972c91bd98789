#pragma once
// The city's bonuses: keeps the bonus components of the buildings (in order of
// arrival), adds up the bonuses of those in service into city-wide tables, hands
// the price bonuses to the resource types and answers the satisfaction, resource
// and firm rules. Its resource tables hold percents keyed by lower-case resource
// name.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"
#include "scBonusTable.h"

struct sbSimManagerLinks;
class scCoBonus;
struct lua_State;

class scBonusManager : public ceComponentManager, public cmManagerInstance<scBonusManager>
{
public:
    static constexpr const char* s_szInstanceName = "scBonusManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    enum : s32
    {
        E_NOTIFY_LOADED = 14,
        E_PROPERTY_BONUSES = 100, // components shown in the property set
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    explicit scBonusManager(sbSimManagerLinks* links = nullptr);
    ~scBonusManager() override;

    // "CityBonus/01" to "CityBonus/100" (the components of the list, empty past its
    // end) and "CityBonus/CitizenGlobalSatRichness".
    CM_DECLARE_MANAGER_PROPERTIES(scBonusManager)

    // Notification 14 (a loaded city's references are fixed): drops the entries
    // that name no live bonus component, then recomputes.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Chunk version 1: the count and one component reference per entry.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Both empty the list.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Adds up the bonuses of the list into the tables and sets the price bonuses of
    // every resource type.
    void ComputeCityBonus();

    // The global satisfaction bonus of a richness id from 1; an id of 0 or past the
    // cultures is reported and gives 0.
    f32 GetCitizenGlobalSat(u32 richness) const;
    // The value of the first entry whose name equals the given one without regard to
    // case; 0 when there is none.
    f32 GetServiceBonus(const char* name) const { return m_mServiceSat.GetNoCase(name); }
    f32 GetCityConsumptionBonus(const char* name) const { return m_mCityConsumption.GetNoCase(name); }
    f32 GetFirmConsumptionBonus(const char* name) const { return m_mFirmConsumption.GetNoCase(name); }
    f32 GetFirmProductionBonus(const char* name) const { return m_mFirmProduction.GetNoCase(name); }
    f32 GetFirmBuyPriceBonus(const char* name) const { return m_mFirmBuyPrice.GetNoCase(name); }
    f32 GetFirmSellPriceBonus(const char* name) const { return m_mFirmSellPrice.GetNoCase(name); }
    f32 GetTokens(const char* name) const { return m_mTokens.GetNoCase(name); }

    // Fills the caller's "Bonus" table (at tableIndex) with the city-wide values.
    void FillLuaTable(lua_State* state, s32 tableIndex) const;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    const oxVector<scCoBonus*>& GetBonuses() const { return m_vpBonuses; }
    scCoBonus* GetBonus(u32 index) const { return index < m_vpBonuses.size() ? m_vpBonuses[index] : nullptr; }
    const oxVector<f32>& GetCitizenGlobalSatList() const { return m_vCitizenGlobalSat; }

    using ResourceBonus = scBonusTable::Entry;
    scBonusTable m_mCityConsumption;
    scBonusTable m_mFirmConsumption;
    scBonusTable m_mFirmProduction;
    scBonusTable m_mFirmBuyPrice;
    scBonusTable m_mFirmSellPrice;
    scBonusTable m_mServiceSat;
    scBonusTable m_mTokens;

private:
    void PushPriceBonuses();

    oxString m_sKey;
    oxVector<f32> m_vCitizenGlobalSat;
    sbSimManagerLinks* m_pSimLinks;
    oxVector<scCoBonus*> m_vpBonuses;
};
