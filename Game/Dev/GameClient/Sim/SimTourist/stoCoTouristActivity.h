#pragma once
// An activity that tourists book in its time slots: its price, the tourists one
// slot takes now, the money earned and the slot upkeep spent, and the daily and
// monthly visitor figures.
#include "ceComponent.h"
#include "oxString.h"
#include "oxVector.h"
#include "stTimeSlot.h"
#include "stoTouristProfile.h"

class cmeMessage;
class mpIterator;
class mpProperty;
class saCoSimAlert;
template <class Class>
class mpPropertySet;
class stoCoGemDomain;
struct lua_State;
class stoPsDynamicActivityParameters;
class stoPsTouristActivity;

// One slot of an activity's day with its bookings.
class stoTimeSlotActivity : public stTimeSlot
{
public:
    stoTimeSlotActivity() = default;
    explicit stoTimeSlotActivity(const stTimeSlot& slot) : stTimeSlot(slot) {}

    static constexpr u16 E_CHUNK_VERSION = 5;

    // One chunk of version 5; the object lists of versions 1 and 2 are read and
    // dropped. False for a damaged chunk.
    bool Serialize(oxStreamIO& stream) override;
    // "StartTime", "EndTime", "Closed", "Unlocked", "UpkeepCost" read and write;
    // "TouristToday", "TouristPreviousDay", "AlwaysLocked", "UnlockCost" read-only.
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<stoTimeSlotActivity>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoTimeSlotActivity>& set);
    static mpPropertySet<stoTimeSlotActivity>* ms_pPropertySet;

    bool IsOpen() const { return !m_bAlwaysLocked && m_bUnlocked && !m_bClosed; }
    bool Matches(const stTimeSlot& slot) const
    {
        return m_uStartTime == slot.m_uStartTime && m_uEndTime == slot.m_uEndTime;
    }
    bool Covers(u32 hour) const { return m_uStartTime <= hour && hour <= m_uEndTime; }
    // The day closes: today's count becomes the previous day's.
    void OnNewDay()
    {
        m_uTouristPreviousDay = m_uTouristToday;
        m_uTouristToday = 0;
        m_bWasOpenYesterday = IsOpen();
    }
    u32 GetTouristToday() const { return m_uTouristToday; }
    u32 GetTouristPreviousDay() const { return m_uTouristPreviousDay; }
    void AddTourist() { ++m_uTouristToday; }

    u32 m_uTouristToday = 0;
    u32 m_uTouristPreviousDay = 0;
    bool m_bWasOpenYesterday = false;
};

class stoCoTouristActivity : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 60, // STOCOTOURISTACTIVITY
    };
    enum : u32
    {
        E_RICHNESS_COUNT = 4,
        E_DAYS_PER_MONTH = 30,
    };

    static constexpr u16 E_CHUNK_VERSION = 15;

    // Bound to its pool by the pool's name.
    stoCoTouristActivity() { BindPool("STOCOTOURISTACTIVITY"); }

    // "Activity/TimeSlot1" to "Activity/TimeSlot8", the "Activity/..." figures (all
    // read-only but the price, written through SetPrice) and every path of the section.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoTouristActivity>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoTouristActivity>& set);
    static mpPropertySet<stoCoTouristActivity>* ms_pPropertySet;
    oxString GetPrototypeName() const;

    // Binds the TOURISTACTIVITY section, takes its price and copies its slots.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Destroyed while still listed (its entity destroyed enabled), it leaves its set.
    bool OnDestroy() override;
    // After a load: the slots' open state, today's clients, the parent domain, the
    // price within the section's range, and the section's locking of each slot.
    void Refresh();
    // The tourism set's relink pass after a load.
    void PostLoad(cbSave* save) override;
    // One chunk of version 15; a chunk of version 0 is skipped. False for a damaged chunk.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The slots take the section's costs while their hours agree; at the first
    // difference they are rebuilt from the section.
    void SyncSlotsWithPrototype();

    // The section's fun points and main taste; without a section the values set here.
    u32 GetEntertainmentPoints() const;
    stoETouristAttractiveness GetMainAttractiveness() const;

    stoPsTouristActivity* GetSection() const { return m_pSection; }
    const oxVector<stoTimeSlotActivity>& GetTimeSlots() const { return m_vTimeSlots; }

    // Slot queries: the first slot in order decides; a member of a gem domain asks
    // its domain's activity too.
    stoTimeSlotActivity* FindSlot(const stTimeSlot& slot, bool forced);
    stoTimeSlotActivity* FindSlotAtTime(u32 hour, bool forced);
    bool IsSlotUnlocked(const stTimeSlot& slot) const;
    bool IsSlotClosed(const stTimeSlot& slot, bool includeLocked) const;
    bool IsTimeClosed(u32 hour, bool includeLocked) const;
    bool IsSlotAvailable(const stTimeSlot& slot) const;
    // For a choice among a section's slots: the first of slots starting at or after hour
    // that IsSlotUnlocked and not IsSlotClosed(slot, false), null when none, with the gate
    // and the parent activity looked up once for all of them. own is then the activity's
    // slot that decided (FindSlot's for it), so that HasRoomInSlot's answer for it is
    // own->m_uTouristToday < GetEffectiveMaxClients() while nothing changes.
    const stTimeSlot* FindFirstUsableSlot(const oxVector<stTimeSlot>& slots, u32 hour,
                                          const stoTimeSlotActivity*& own) const;
    // Unlocks the first locked slot of those hours (when the parent domain has it
    // unlocked), paid from the company's account; without company or account it is
    // logged and unlocked free.
    void UnlockTimeSlot(const stTimeSlot& slot);
    // Opens or closes an unlocked slot; the month's capacity follows the rest of the
    // turn. True unless a slot was opened.
    bool SetSlotClosed(const stTimeSlot& slot, bool closed);

    // Booking.
    bool HasRoomInSlot(const stTimeSlot& slot);
    bool HasRoomAtTime(u32 hour);
    bool SubscribeTourist(const stTimeSlot& slot, u32 richnessId, bool forced);
    // A tourist passing a domain's activity at that hour (all bits set: no hour)
    // visits when it needs what the activity gives and can pay: its gauges change,
    // its money is charged and the slot starting at that hour is booked.
    bool TryVisit(oxVector<f32>& gauges, f32& money, u32 richnessId, u32 hour);

    // Capacity and price.
    u32 GetEffectiveMaxClients() const;
    void SetNbMaxClients(u32 count);
    u32 GetNbMaxClients() const { return m_uNbMaxClients; }
    void SetCapacity(u32 capacity) { m_uCapacity = capacity; }
    u32 GetCapacity() const { return m_uCapacity; }
    // The capacity from the section, the dynamic parameters and the staff; a staff
    // whose weighted maximum is 0 leaves the full capacity.
    void UpdateCapacity();
    void SetDynamicParameters(stoPsDynamicActivityParameters* parameters) { m_pDynamicParameters = parameters; }
    stoPsDynamicActivityParameters* GetDynamicParameters() const { return m_pDynamicParameters; }
    // Ignored outside the section's price range.
    void SetPrice(f64 price);
    f64 GetPrice() const { return m_dPrice; }
    f32 GetPricePercent() const { return m_fPricePercent; }
    void SetPricePercent(f32 percent) { m_fPricePercent = percent; }

    // Money.
    void AddIncome(f64 amount);
    f64 GetIncomeToBeCashed() const { return m_dIncomeToBeCashed; }
    void ResetIncomeToBeCashed() { m_dIncomeToBeCashed = 0.0; }
    f64 GetIncomeYesterday() const { return m_dIncomeYesterday; }
    void AddUpkeep(f64 amount);
    f64 GetUpkeepToBePaid() const { return m_dUpkeepToBePaid; }
    void ResetUpkeepToBePaid() { m_dUpkeepToBePaid = 0.0; }
    f64 GetUpkeepYesterday() const { return m_dUpkeepYesterday; }
    f64 GetOpenSlotsUpkeep() const;

    // Days and statistics.
    void OnNewDay(bool newMonth);
    void AddSatisfaction(f32 satisfaction);
    f32 GetSatisfaction() const { return m_fSatisfaction; }
    f32 GetSatisfactionLastMonth() const { return m_fSatisfactionLastMonth; }
    u32 GetTouristCapacityPerDay() const;
    u32 GetMaxTouristCapacityPerDay() const;
    f32 GetAvgTouristsPerDayLastMonth() const;
    u32 GetAvgTouristPerSlotToday() const;
    // Today's bookings of the open slot starting at that hour, in percent of the
    // section's capacity; 0 for a capacity of 0.
    f32 GetSlotFillRate(u32 startHour) const;
    u32 GetNumberOfClientsToday() const { return m_uClientsToday; }
    u32 GetNumberOfClientsYesterday() const { return m_uClientsYesterday; }
    u32 GetTotalTouristsThisMonth() const { return m_uTouristsThisMonth; }
    u32 GetTotalTouristsLastMonth() const { return m_uTouristsLastMonth; }
    u32 GetMonthlyCapacity() const { return m_uMonthlyCapacity; }
    f32 GetCustomerPercentage() const { return m_fCustomerPercentage; }
    u32 GetClientsOfRichness(u32 richnessId) const;
    f64 GetIncomeOfRichness(u32 richnessId) const;

    // Services.
    // Members of a domain take their domain activity's coverage (0 without one).
    void SetElecCoverage(f32 coverage);
    void SetWasteCoverage(f32 coverage);
    void SetHealthCoverage(f32 coverage);
    void SetSecurityCoverage(f32 coverage);
    f32 GetElecCoverage() const { return m_fElecCoverage; }
    f32 GetWasteCoverage() const { return m_fWasteCoverage; }
    f32 GetHealthCoverage() const { return m_fHealthCoverage; }
    f32 GetSecurityCoverage() const { return m_fSecurityCoverage; }

    // Messages and alerts. 2 rebuilds them (UpdateAlerts with the active turn), 13
    // fills the request's table (FillLuaInfo).
    void OnMessage(s32 code, const cmeMessage& message) override;
    // The sim-info messages of the turn rebuilt, and at most one of the alerts
    // "GemNeedElectricity", "GemNeedWasteTreatment", "GemNeedWorker" shown.
    void UpdateAlerts(u32 turn);
    void ClearCurrentAlert();
    // Raised: shown when no alert is (the first raised wins); else removed.
    void SetAlert(bool raise, const char* id);
    const oxString& GetCurrentAlert() const { return m_strCurrentAlert; }
    // The table "GemActivity" with the slots, the section's values and the figures.
    void FillLuaInfo(lua_State* L, s32 tableIndex) const;

    // The domain this activity belongs to, and that domain's own activity.
    stoCoGemDomain* GetParentDomain() const { return m_pParentDomain; }
    void SetParentDomain(stoCoGemDomain* domain) { m_pParentDomain = domain; }
    void ClearParentDomain() { m_pParentDomain = nullptr; }
    stoCoTouristActivity* GetParentActivity() const;

    u32 m_uEntertainmentPoints = 0;
    stoETouristAttractiveness m_eMainAttractiveness = stoETouristAttractiveness_COUNT;

private:
    // True when the activity belongs to a domain whose activity is missing: every
    // gated query gives its negative answer.
    bool IsGatedOut() const;
    bool IsDomainEnabled() const;
    u32 CountOpenSlots() const;
    void IgnoreCount(u32) {}
    void IgnoreRate(f32) {}
    void IgnoreName(const oxString&) {}
    void RebuildSlots();
    void UpdatePricePercent();
    f32 DomainCoverage(f32 coverage, f32 stoCoTouristActivity::*field) const;
    void CheckSlotCounts(const char* who) const;
    saCoSimAlert* FindAlert();
    void PostBusinessMessages(ceComponent* simInfo, u32 turn, u32 completionTurn) const;
    void PostDomainMessages(ceComponent* simInfo) const;
    void FillLuaSlots(lua_State* L, s32 table) const;
    void FillLuaProto(lua_State* L, s32 table) const;

    f64 m_dPrice = 0.0;
    f64 m_dIncomeToBeCashed = 0.0;
    f64 m_dIncomeYesterday = 0.0;
    f64 m_dIncomeSinceStart = 0.0;
    f64 m_dUpkeepToBePaid = 0.0;
    f64 m_dUpkeepSinceStart = 0.0;
    f64 m_dUpkeepYesterday = 0.0;
    f32 m_fElecCoverage = -1.0f;
    f32 m_fWasteCoverage = -1.0f;
    f32 m_fHealthCoverage = -1.0f;
    f32 m_fSecurityCoverage = -1.0f;
    u32 m_uClientsToday = 0;
    u32 m_uClientsYesterday = 0;
    u32 m_uTouristsThisMonth = 0;
    u32 m_auClientsByRichness[E_RICHNESS_COUNT] = {0, 0, 0, 0};
    u32 m_uMonthlyCapacity = 0;
    f64 m_adIncomeByRichness[E_RICHNESS_COUNT] = {0.0, 0.0, 0.0, 0.0};
    u32 m_uTouristsLastMonth = 0;
    u32 m_uNbMaxClients = 0;
    u32 m_uCapacity = 0;
    f32 m_fCustomerPercentage = 0.0f;
    f32 m_fPricePercent = 0.0f;
    u32 m_uOpenSlotsYesterday = 0;
    stoPsTouristActivity* m_pSection = nullptr;
    oxVector<stoTimeSlotActivity> m_vTimeSlots;
    stoCoGemDomain* m_pParentDomain = nullptr;
    stoPsDynamicActivityParameters* m_pDynamicParameters = nullptr;
    f32 m_fSatisfaction = 0.0f;
    f32 m_fSatisfactionSumToday = 0.0f;
    f32 m_fSatisfactionReportsToday = 0.0f;
    f32 m_fSatisfactionLastMonth = 0.0f;
    f32 m_fSatisfactionMonthSum = 0.0f;
    oxString m_strCurrentAlert;
    saCoSimAlert* m_pAlert = nullptr;
};
