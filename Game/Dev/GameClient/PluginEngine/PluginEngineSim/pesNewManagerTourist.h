#pragma once
// The tourism manager of a gem domain as far as the domain's buildings and
// tourists call it: the domain's Lua table and its "Configuration", the hour of
// the domain's day, price and step-cost overrides, data-layer values at a
// building, the domain's money on its company account, the balloon settings and
// the generator of the balloons' delays.
#include <map>
#include <vector>

#include "cmBaseManager.h"
#include "gtbCoResource.h"
#include "oxRandom.h"

struct lua_State;
class gtbPsUpgrade;
class oxStreamIO;
class pesCoGemTourismBuilding;
class scBudgetAccount;

class pesNewManagerTourist : public cmBaseManager
{
public:
    static constexpr u32 E_HOURS_PER_DAY = 8;
    static constexpr u32 E_BALLOON_SEED = 1;

    pesNewManagerTourist();
    ~pesNewManagerTourist() override;

    // The domain's Lua table at index of state L, kept in the registry; a state
    // without table (or a null state) leaves the manager without domain.
    void SetDomain(lua_State* L, s32 table);
    lua_State* GetLuaState() const { return m_pLua; }
    // Pushes the domain table and true; pushes nothing and answers false without one.
    bool PushDomain() const;
    // Pushes the domain's "Configuration" table and true; nothing and false without one.
    bool GetConfiguration() const;
    // The number under key of "Configuration", truncated and saturated; fallback
    // when it is missing or no number.
    s32 GetConfigurationInteger(const char* key, s32 fallback) const;
    f64 GetConfigurationNumber(const char* key, f64 fallback) const;

    // The hour of the domain's day, 0 to 7, set by the domain's step.
    void SetHour(u32 hour) { m_uHour = hour % E_HOURS_PER_DAY; }
    u32 GetHour() const { return m_uHour; }

    // "PriceOverride"[building name][UpgradeLevel + 1]."PriceForTourist" or
    // ."StepCost"; fallback when any of them is missing.
    f32 GetPrice(pesCoGemTourismBuilding& building, f32 fallback) const;
    f32 GetStepCost(pesCoGemTourismBuilding& building, f32 fallback) const;
    // The data layer named key (or the name "Configuration" gives for key) at
    // the building's position, within [0, 100]; 0 without such a layer or position.
    f32 GetLayerValue(const pesCoGemTourismBuilding& building, const char* key) const;
    gtbPsUpgrade* GetCurrentUpgrade(const pesCoGemTourismBuilding& building) const;

    // The domain's company account (not owned); null: money goes nowhere.
    void SetAccount(scBudgetAccount* account) { m_pAccount = account; }
    scBudgetAccount* GetAccount() const { return m_pAccount; }
    // With an account: its money grows by amount, a negative amount is booked as
    // its absolute value on "UPKEEP", another on "SALES", and the day's cash flow
    // takes it. Without one nothing happens.
    void AddDomainMoney(f64 amount);
    f64 GetDailyCashFlow() const { return m_dDailyCashFlow; }
    void ResetDailyCashFlow() { m_dDailyCashFlow = 0.0; }

    // "BallonMessageLiveTime" (0 when missing) and "BallonMaxMessages" (0 when missing).
    f32 GetBalloonLifeTime() const;
    s32 GetBalloonMaxMessages() const;
    // The generator of the balloons' delays: seeded, so runs repeat.
    oxRandom& GetRandom() { return m_Random; }

    // A building or line opened or closed; counted, as the manager holds no
    // skier paths to evaluate again.
    void OnBuildingOpenChanged() { ++m_uOpenChanges; }
    u32 GetOpenChangeCount() const { return m_uOpenChanges; }

private:
    f32 GetOverride(pesCoGemTourismBuilding& building, const char* key, f32 fallback) const;
    void ReleaseDomain();

    lua_State* m_pLua = nullptr;
    s32 m_iDomainRef = -2;
    scBudgetAccount* m_pAccount = nullptr;
    oxRandom m_Random{E_BALLOON_SEED};
    f64 m_dDailyCashFlow = 0.0;
    u32 m_uHour = 0;
    u32 m_uOpenChanges = 0;

    // --- domain resources and categories ---
public:
    // The domain resource of the entry's Type and (normalised) Name; a new one
    // appended when there is none.
    gtbCoResource& FindOrAddResource(const gtbPsResource& entry);
    // The current upgrade's used consumption, then production entries added to
    // the resources; removal subtracts what the building added (its current
    // figures when it added nothing since loading), never below 0.
    void AddBuildingResources(pesCoGemTourismBuilding& building);
    void RemoveBuildingResources(pesCoGemTourismBuilding& building);
    // Every GEMSKIRESOURCE resource as a table at 1, 2, ... of the table at index.
    void WriteResources(lua_State* L, s32 table) const;
    const oxVector<gtbCoResource>& GetResources() const { return m_vResources; }
    void ClearResources();
    // Each "Categories" entry holding the building's type name: that count and
    // "Count" moved by one.
    void IncrementCategories(pesCoGemTourismBuilding& building);
    void DecrementCategories(pesCoGemTourismBuilding& building);
    // "Categories": count, then per category its name, entry count and entries
    // (name, signed 32-bit value), names in byte order. Counts the stream cannot
    // hold are refused; without a domain table the entries are read and dropped.
    bool SerializeCategories(oxStreamIO& stream);
    // Resource count and records; reading replaces the list.
    bool SerializeResources(oxStreamIO& stream);

private:
    struct ResourceShare
    {
        u32 m_uIndex;
        u32 m_uConsommation;
        u32 m_uProduction;
    };
    void MoveCategories(pesCoGemTourismBuilding& building, s32 step);

    oxVector<gtbCoResource> m_vResources;
    std::map<const pesCoGemTourismBuilding*, std::vector<ResourceShare>> m_ResourceShares;
};
