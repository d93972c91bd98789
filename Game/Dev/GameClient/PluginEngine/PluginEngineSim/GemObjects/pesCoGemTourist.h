#pragma once
// A tourist of a gem domain: six need gauges, the current action the domain
// script chose, the hotel it belongs to, its budget, its stay counted in days and
// steps (8 a day), its ski level, its satisfaction from the day's satisfying and
// unsatisfying actions, and the building types it visited (DejaVu). Its pool is
// "PESCOGEMTOURIST", listed by the gem tourist manager.
//
// Lua sees no address: the tourist and its hotel go to the script as the 32-bit
// handles of pesGemLuaHandle.h, and a building handle coming back is resolved
// to a tourism building or ignored.
#include <map>

#include "ceComponent.h"
#include "gtTouristAction.h"
#include "oxVector.h"
#include "pesESkiLevel.h"

class cbSerializeTag;
class ceEntityPrototype;
class pesCoGemTourismBuilding;

enum pesEGemTouristState : s32
{
    pesEGemTouristState_STAYING = 0,
    pesEGemTouristState_STAY_OVER = 1,
    pesEGemTouristState_EVICTED = 2,
    pesEGemTouristState_REFUSED = 3,
    pesEGemTouristState_STAYING_TOO = 4,
};

class pesCoGemTourist : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOGEMTOURIST";
    static constexpr u16 E_CHUNK_VERSION = 3;
    static constexpr u16 E_LEVEL_CHUNK_VERSION = 1;
    static constexpr u32 E_GAUGE_COUNT = 6;
    static constexpr u32 E_STEPS_PER_DAY = 8;
    // Gauges beyond the six kept in a save are read and dropped.
    static const char* const s_aGaugeNames[E_GAUGE_COUNT];

    pesCoGemTourist();
    ~pesCoGemTourist() override;

    void OnMessage(s32 code, const cmeMessage& message) override;
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // DejaVu emptied, the hotel left, and every building of the city that lists
    // the tourist (guest, served, ranked) forgets it.
    bool OnDestroy() override;
    // Chunk of version 3 with gauge, action and level chunks; the stay repaired on load.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // After a load's references are resolved: references of another class dropped.
    void PostLoad(cbSave* save) override;

    // The old hotel forgets the tourist, the new one (when not null) lists it.
    void SetHotel(pesCoGemTourismBuilding* hotel);
    pesCoGemTourismBuilding* GetHotel() const { return m_pHotel; }
    void SetProfileIndex(s32 index) { m_iProfileIndex = index; }
    s32 GetProfileIndex() const { return m_iProfileIndex; }
    // "StayDuration" and "MoneyPerTourist" of the table at index: the stay in days
    // and steps, the budget.
    void InitFromLua(lua_State* L, s32 table);
    void AddBudget(f32 amount) { m_fCurrentBudget += amount; }
    // Takes the amount when the budget holds it (a NaN amount is refused).
    bool Pay(f32 amount)
    {
        if (!(amount <= m_fCurrentBudget))
            return false;
        m_fCurrentBudget -= amount;
        return true;
    }
    // True the first time the read-back numbered readBack asks, false after: a
    // building's read-back serves each listed tourist once.
    bool FirstServedIn(u64 readBack)
    {
        if (m_uServedReadBack == readBack)
            return false;
        m_uServedReadBack = readBack;
        return true;
    }
    void SetState(pesEGemTouristState state) { m_eState = state; }
    pesEGemTouristState GetState() const { return m_eState; }
    bool IsLeaving() const
    {
        return m_eState != pesEGemTouristState_STAYING && m_eState != pesEGemTouristState_STAYING_TOO;
    }
    f32 GetSatisfaction() const { return m_fSatisfaction; }
    f32 GetOKCount() const { return m_fOK; }
    f32 GetKOCount() const { return m_fKO; }
    void SetSkiLevel(pesESkiLevel level) { m_eSkiLevel = level; }
    pesESkiLevel GetSkiLevel() const { return m_eSkiLevel; }
    const gtAction& GetAction() const { return m_Action; }
    gtAction& GetAction() { return m_Action; }
    oxVector<gtGauge>& GetGauges() { return m_vGauges; }
    const std::map<ceEntityPrototype*, s32>& GetDejaVu() const { return m_DejaVu; }
    f32 GetInitialBudget() const { return m_fInitialBudget; }
    f32 GetCurrentBudget() const { return m_fCurrentBudget; }
    const f32* GetBudgetAddress() const { return &m_fCurrentBudget; }
    u32 GetStayDuration() const { return m_uStayDuration; }
    u32 GetRemainingDays() const { return m_uRemainingDays; }
    u32 GetRemainingSteps() const { return m_uRemainingSteps; }
    s32 GetDecalTimer() const { return m_iDecalTimer; }
    s32 GetActionVisualIndex() const { return m_iActionVisualIndex; }
    const oxFixedString& GetVisualActionName() const { return m_VisualActionName; }

    // One step of the stay; at its end the state becomes stay over.
    void UpdateStep(u32 hour);
    // While days are left: one fewer, gauges times "GaugesMemory", OK and KO reset.
    void StartNewDay(lua_State* L, s32 reputationTable);
    // The tourist's entry for the script into the table at index; true.
    bool GetLuaInfo(lua_State* L, s32 table) const;
    // The script's choice read back from the tourist's entry (staying tourists only).
    void UpdateFromLuaInfo(lua_State* L, s32 table);

    // The decal timers of new tourists come from this seed on.
    static void s_SeedDecalTimers(u32 seed);

private:
    bool SerializeDejaVu(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag);

    oxVector<gtGauge> m_vGauges;
    std::map<ceEntityPrototype*, s32> m_DejaVu;
    // Beside the action: a building's read-back pays from the budget, marks
    // the tourist served, and ranks and comments from the action.
    f32 m_fCurrentBudget = 0.0f;
    // The last read-back that served the tourist (not saved).
    u64 m_uServedReadBack = 0;
    gtAction m_Action;
    pesESkiLevel m_eSkiLevel = pesESkiLevel_Green;
    oxFixedString m_VisualActionName;
    pesCoGemTourismBuilding* m_pHotel = nullptr;
    f32 m_fSatisfaction = 0.0f;
    f32 m_fInitialBudget = 0.0f;
    f32 m_fOK = 0.0f;
    f32 m_fKO = 0.0f;
    u32 m_uStayDuration = 0;
    u32 m_uRemainingDays = 0;
    u32 m_uRemainingSteps = 0;
    s32 m_iDecalTimer = 0;
    s32 m_iProfileIndex = 0;
    s32 m_iActionVisualIndex = 0;
    pesEGemTouristState m_eState = pesEGemTouristState_STAYING;
    // Loaded references until PostLoad checks their class.
    ceComponent* m_pLoadedHotel = nullptr;
    oxVector<std::pair<ceEntityPrototype*, s32>> m_vLoadedDejaVu;
};
