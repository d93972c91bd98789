#pragma once
// A hotel that lodges tourists of one richness: its beds in service, price per
// night and incomes, the satisfaction terms and coverages the tourism rules set,
// and the sim-info messages and alert it shows.
#include "ceComponent.h"
#include "oxString.h"
#include "oxVector.h"
#include "stoStaySatisfaction.h"

struct lua_State;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class saCoSimAlert;
class scnCoConstructionState;
class stoCoTourist;
class stoPsTouristHotel;

class stoCoTouristHotel : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 47, // STOCOTOURISTHOTEL
    };
    static constexpr u16 E_CHUNK_VERSION = 5;

    stoCoTouristHotel();
    ~stoCoTouristHotel() override;

    // "Hotel/Tourist01" to "Hotel/Tourist30" (the lodged tourists, null past the
    // last), the counts, the budget and the satisfaction paths.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoTouristHotel>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoTouristHotel>& set);
    static mpPropertySet<stoCoTouristHotel>* ms_pPropertySet;
    enum : u32
    {
        E_TOURIST_PATHS = 30,
    };

    // Binds the entity's TOURISTHOTEL section and takes its default price.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Its tourists let go of it first.
    bool OnDestroy() override;
    // Type 2: the sim-info pass of the active turn; type 13: the "GemHotel" table
    // into the Lua state the message carries (its table on top of the stack).
    void OnMessage(s32 code, const cmeMessage& message) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // After a load its tourists' references are resolved: the mean may be kept again.
    void PostLoad(cbSave* save) override;

    // Check-in and check-out, with their floating icons.
    void AddTourist(stoCoTourist* tourist);
    void RemoveTourist(stoCoTourist* tourist);
    // Every lodged tourist forgets this hotel, then the list empties.
    void ReleaseTourists();
    const oxVector<stoCoTourist*>& GetTourists() const { return m_vpTourists; }
    u32 GetNbTourists() const { return (u32)m_vpTourists.size(); }
    bool HasTourist(const stoCoTourist* tourist) const;

    // The section's beds and richness (0 without a section).
    u32 GetMaxTourist() const;
    u32 GetRichness() const;
    // A richness of 1 to 4: a hotel outside them lodges nobody.
    bool HasValidRichness() const;
    stoPsTouristHotel* GetPrototype() const { return m_pPrototype; }
    oxString GetPrototypeName() const;

    f64 GetPriceForTourist() const { return m_dPriceForTourist; }
    void SetPriceForTourist(f64 price) { m_dPriceForTourist = price; }
    u32 GetNbMaxTouristBeds() const { return m_uNbMaxTouristBeds; }
    void SetNbMaxTouristBeds(u32 beds) { m_uNbMaxTouristBeds = beds; }
    // The beds in service, and the beds left, while both coverages are full; else 0.
    u32 GetNbAvailableBeds() const;
    u32 GetNbFreeBeds() const;

    // 0 before the first computation or while a coverage is not full.
    f32 GetSatisfaction() const;
    // Mean stay satisfaction of the lodged tourists; 100 when there is none. The
    // mean is kept while no tourist checks in or out and none of the lodged
    // tourists' stay satisfaction is written (each lodged tourist's figure counts
    // toward this hotel's mean only; while one counts toward another hotel's, as
    // a tourist listed by two hotels may, or from a load until PostLoad, the mean
    // is taken each time).
    f32 GetAverageTouristSatisfaction() const;
    f32 GetSatisfactionGlobalHotel() const { return m_fSatisfactionGlobalHotel; }
    f32 GetSatisfactionEntertainment() const { return m_fSatisfactionEntertainment; }
    f32 GetSatisfactionGreenery() const { return m_fSatisfactionGreenery; }
    f32 GetSatisfactionHealthServices() const { return m_fSatisfactionHealthServices; }
    f32 GetSatisfactionSecurity() const { return m_fSatisfactionSecurity; }
    f32 GetSatisfactionSupply() const { return m_fSatisfactionSupply; }
    f32 GetElecCoverage() const { return m_fElecCoverage; }
    f32 GetWasteCoverage() const { return m_fWasteCoverage; }
    // Stored as its whole part, clamped to 0 to 100 (NaN gives 0).
    void SetSatisfactionGlobalHotel(f32 value);
    void SetSatisfactionEntertainment(f32 value) { m_fSatisfactionEntertainment = value; }
    void SetSatisfactionGreenery(f32 value) { m_fSatisfactionGreenery = value; }
    void SetSatisfactionHealthServices(f32 value) { m_fSatisfactionHealthServices = value; }
    void SetSatisfactionSecurity(f32 value) { m_fSatisfactionSecurity = value; }
    void SetSatisfactionSupply(f32 value) { m_fSatisfactionSupply = value; }
    void SetElecCoverage(f32 value) { m_fElecCoverage = value; }
    void SetWasteCoverage(f32 value) { m_fWasteCoverage = value; }

    void AddIncome(f64 income);
    // Price times lodged tourists booked as income; the number of tourists.
    u32 UpdateDailyIncome();
    f64 GetIncomeToBeCashed() const { return m_dIncomeToBeCashed; }
    f64 GetIncomeYesterday() const { return m_dIncomeYesterday; }
    f64 GetIncomeSinceStart() const { return m_dIncomeSinceStart; }
    void ClearIncomeToBeCashed() { m_dIncomeToBeCashed = 0.0; }

    // Rebuilds the messages and the alert for the turn (null: turn 0).
    void UpdateSimInfo(const u32* turn);
    s32 GetNoMoneyDepartureStep() const { return m_iNoMoneyDepartureStep; }
    s32 GetLowSatisfactionDepartureStep() const { return m_iLowSatisfactionDepartureStep; }
    const oxString& GetShownAlert() const { return m_strShownAlert; }

    // The "GemHotel" table in the table at tableIndex.
    // Each tourist's entry holds its "RichnessId" and its "Stay" table.
    void FillLuaInfo(lua_State* L, s32 tableIndex) const;
    void FillSatisfactionLuaInfo(lua_State* L, s32 tableIndex) const;

private:
    void IgnoreCount(u32) {}
    ceEntity* FindTownHall() const;
    static void ShowIcon(ceEntity* target, const char* icon);
    void ClearShownAlert();
    void SetAlert(const char* name, bool on);
    saCoSimAlert* FindAlert();
    void UpdateOperatingMessages(ceComponent* simInfo, const scnCoConstructionState& state, u32 turn, bool& needWorker);
    void UpdateDepartureMessages(ceComponent* simInfo, u32 step);

    stoPsTouristHotel* m_pPrototype = nullptr;
    f32 m_fSatisfactionGlobalHotel = -1.0f;
    f32 m_fSatisfactionEntertainment = -1.0f;
    f32 m_fSatisfactionGreenery = -1.0f;
    f32 m_fSatisfactionHealthServices = -1.0f;
    f32 m_fSatisfactionSecurity = -1.0f;
    f32 m_fSatisfactionSupply = -1.0f;
    f32 m_fElecCoverage = -1.0f;
    f32 m_fWasteCoverage = -1.0f;
    f64 m_dPriceForTourist = 0.0;
    f64 m_dIncomeToBeCashed = 0.0;
    f64 m_dIncomeYesterday = 0.0;
    f64 m_dIncomeSinceStart = 0.0;
    u32 m_uNbMaxTouristBeds = 0;
    oxString m_strShownAlert;
    saCoSimAlert* m_pAlert = nullptr;
    s32 m_iLowSatisfactionDepartureStep = -1;
    s32 m_iNoMoneyDepartureStep = -1;
    oxVector<stoCoTourist*> m_vpTourists;
    // The kept mean, marked stale by a write of a figure that counts toward it.
    void ForgetMean() { m_Mean.m_bKept = false; }
    // The tourist's figure counts toward this hotel's mean (another hotel's that
    // it counted toward is marked stale), or, when it does, no longer.
    void CountTowardMean(stoCoTourist* tourist);
    void StopCountingTowardMean(stoCoTourist* tourist);
    mutable stoStayMean m_Mean;
    bool m_bMeanKeepable = true;
};
