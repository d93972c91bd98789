#pragma once
// A tourism building of a gem domain: a component of its own pool, listed by the
// tourism-building manager. Its design is the prototype's GEMTOURISMBUILDING
// section at the current upgrade level; it holds the running state: open and
// active, the tourists it lodges or serves, comments, the day budgets and
// named counters. Without a section (OnCreate failed) its operations do nothing.
#include <map>
#include <string>

#include "ceComponent.h"
#include "gtbCoRecords.h"
#include "oxVector.h"

class gtAction;
class gtbPsUpgrade;
class mpIterator;
class mpProperty;
class pesCoGemTourist;
class pesNewManagerTourist;
class pesPsGemTourismBuilding;
template <class Class>
class mpPropertySet;

class pesCoGemTourismBuilding : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOGEMTOURISMBUILDING";
    static constexpr u16 E_CHUNK_VERSION = 3;
    static constexpr u32 E_UPGRADE_COUNT = 4;

    // Message type of the script's entity-information request; its data is the Lua table to fill.
    static constexpr s32 E_MESSAGE_SCRIPT_TABLE = 13;

    pesCoGemTourismBuilding();
    ~pesCoGemTourismBuilding() override;

    // "Base", "Activity", "Hotel", the three budgets, "UpgradeLevel" and the
    // prototype section under "Prototype", all read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<pesCoGemTourismBuilding>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<pesCoGemTourismBuilding>& set);
    static mpPropertySet<pesCoGemTourismBuilding>* ms_pPropertySet;

    // Type 13 with a table: its sub-table "GemTourismBuilding" filled by GetLuaInfo.
    void OnMessage(s32 code, const cmeMessage& message) override;

    // The prototype's GEMTOURISMBUILDING section (or the pool's default); false without one.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Every listed tourist is evicted (state 2) and detached, whichever hotel it
    // names, then the tourist, ranked and comment lists are empty and the balloons gone.
    bool OnDestroy() override;
    // Chunk of version 3 with the records' chunks; an upgrade level above 3 is
    // refused (logged) and 0 used.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    void PostLoad(cbSave* save) override;

    // The records' owner becomes this building.
    void SetOwners();
    // The manager kept (not owned) and the records' owner set; the manager.
    pesNewManagerTourist* SetManager(pesNewManagerTourist* manager);
    // The domain's note of what this building added to its resources (0: none).
    u32 GetResourceSlot() const { return m_uResourceSlot; }
    void SetResourceSlot(u32 slot) { m_uResourceSlot = slot; }
    pesNewManagerTourist* GetManager() const { return m_pManager; }
    pesPsGemTourismBuilding* GetPrototypeSection() const { return m_pPrototype; }
    pesPsGemTourismBuilding* GetPrototype() const { return m_pPrototype; }
    u32 GetUpgradeLevel() const { return m_uUpgradeLevel; }
    // The current upgrade record; null without a section.
    gtbPsUpgrade* GetCurrentUpgrade() const;

    // A changed value is stored and told to the manager.
    void SetOpen(bool open);
    bool IsOpen() const { return m_Base.m_bOpen; }
    // Open, active, fewer tourists than the step capacity, no resource problem,
    // maintenance above 0.
    bool CanAcceptTourist() const;
    // A tourist is listed at most once; the occupancy follows the list.
    void AddTourist(pesCoGemTourist* tourist);
    void RemoveTourist(pesCoGemTourist* tourist);
    // Every trace of a tourist that goes: tourist and ranked lists.
    void ForgetTourist(pesCoGemTourist* tourist);
    const oxVector<pesCoGemTourist*>& GetTourists() const { return m_Activity.m_vpTourists; }

    // Counters by name (a missing one reads 0 and is made); wrap-around arithmetic.
    s32 GetCounter(const char* name);
    s32 IncCounter(const char* name, s32 amount);
    s32 DecCounter(const char* name, s32 amount);
    const std::map<std::string, s32>& GetCounters() const { return m_Counters; }

    // The day closed into the previous and total budgets, then the wages of the
    // workers of the current upgrade at the reputation table's salaries.
    void StartNewDay(lua_State* L, s32 reputationTable);
    // The step cost booked, the sleep quality copied, the resource problem
    // cleared, comments aged; an activity that is no hotel forgets its visitors.
    void UpdateStep(u32 hour);

    // The building's entry for the domain script into the table at index; true.
    // Tourists, the building and its entity go as handles (pesGemLuaHandle.h).
    bool GetLuaInfo(lua_State* L, s32 table);
    // The script's results from the building's entry at index: state, sales to the
    // listed tourists, served tourists, ranking, comments, advice, maintenance,
    // then the balloons.
    void UpdateFromLuaInfo(lua_State* L, s32 table, u32 hour);
    // The unkept balloons replaced by those of the ranked tourists acting here at
    // this hour, up to the domain's maximum. Without a container nothing happens.
    void UpdateBalloons(u32 hour);
    // Every balloon of a known container removed.
    void ClearBalloons();

    gtbCoBase m_Base;
    gtbCoActivity m_Activity;
    gtbCoHotel m_Hotel;
    gtbCoBudget m_CurrentBudgetTurn;
    gtbCoBudget m_PreviousBudgetTotal;
    gtbCoBudget m_BudgetTotal;
    oxVector<gtAction*> m_vpActions;

private:
    void UpdateOccupancy();
    // A comment of each of the count actions at that hour, in order; the oldest
    // go so that at most five are listed.
    void AddComments(const gtAction* const* actions, u32 count, u32 hour, s32 lifeTime);
    // The money operation of the manager, when set.
    void AddDomainMoney(f64 amount);

    // The three fields the domain reads of every building it adds or removes,
    // side by side so that they most often share one cache line.
    pesPsGemTourismBuilding* m_pPrototype = nullptr;
    u32 m_uUpgradeLevel = 0;
    u32 m_uResourceSlot = 0;
    std::map<std::string, s32> m_Counters;
    ceEntityPrototype* m_pEntityPrototype = nullptr;
    pesNewManagerTourist* m_pManager = nullptr;
    void* m_pBalloonContainer = nullptr;
};
