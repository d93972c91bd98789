#pragma once
// A tourist: its profile, its stay (arrival, planned days, money, hotel, the days
// started with their booked activities, the park entrances it went through and
// the stay satisfaction) and, once it leaves, why.
#include "ceComponent.h"
#include "stoETouristLeavingCause.h"
#include "stoStay.h"
#include "stoTouristProfile.h"

struct lua_State;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class stoCoParkEntrance;
class stoCoTouristActivity;
class stoCoTouristHotel;
class stoDayHoliday;

class stoCoTourist : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 46, // STOCOTOURIST
        E_MESSAGE_HOTEL_SET = 4,
        E_MESSAGE_PARK_ENTRANCE_ADDED = 5,
        // A trip path is set up for the entity; its payload is an smtSpawnMessage.
        E_MESSAGE_PATH = 6,
        E_HOURS_PER_DAY = 24,
    };
    static constexpr u16 E_CHUNK_VERSION = 3;

    stoCoTourist();
    ~stoCoTourist() override;

    // The profile's paths below "Profile", the stay's below "Stay".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoTourist>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoTourist>& set);
    static mpPropertySet<stoCoTourist>* ms_pPropertySet;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Channel 0, message 6 with a path and a trip table: the trip's "culture" is the
    // culture of the tourist's richness, then the gem manager of the first park
    // entrance's company adds its entries.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // A tourist that goes while lodged leaves its hotel's list.
    bool OnDestroy() override;
    // One chunk: creation step, a reserved word, from version 1 the profile and the
    // stay, from 2 the creation turn, from 3 the preferred attractiveness and the
    // matching activity count.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    u32 GetRichnessId() const { return m_Profile.m_uRichnessId; }
    // Checked by the profile (an id outside the levels is reported).
    void SetRichness(u32 richnessId) { m_Profile.SetRichness(richnessId); }
    stoTouristProfile& GetProfile() { return m_Profile; }
    const stoTouristProfile& GetProfile() const { return m_Profile; }
    stoStaySatisfaction& GetSatisfaction() { return m_Stay.m_Satisfaction; }
    f32 GetStaySatisfaction() const { return m_Stay.m_Satisfaction.m_fStay; }
    f32 GetHotelSatisfaction() const { return m_Stay.m_Satisfaction.m_fHotel; }
    void SetSatisfaction(f32 stay, f32 hotel)
    {
        m_Stay.m_Satisfaction.m_fStay = stay;
        m_Stay.m_Satisfaction.m_fHotel = hotel;
    }
    stoStay& GetStay() { return m_Stay; }
    const stoStay& GetStay() const { return m_Stay; }
    // The hotel of the stay (not owned; null before one is given).
    stoCoTouristHotel* GetHotel() const { return m_Stay.m_pHotel; }
    // The old hotel checks the tourist out, the new one checks it in; then message
    // 4 (the tourist's entity, the new hotel first) is sent, also when nothing changed.
    void SetHotel(stoCoTouristHotel* hotel);
    // The hotel is going: the stay forgets it when it is the stay's.
    void OnHotelRemoved(const stoCoTouristHotel* hotel);
    void SetLeavingCause(stoETouristLeavingCause cause) { m_eLeavingCause = cause; }
    void GetLeavingCause(stoETouristLeavingCause& out) const { out = m_eLeavingCause; }
    stoETouristLeavingCause GetLeavingCause() const { return m_eLeavingCause; }
    // More days started than planned.
    bool IsStayOver() const { return m_Stay.m_Planning.GetNbDaysPassed() > m_Stay.m_uStayDayDuration; }
    // A richness id of 0, no entity, or an entity the entity manager does not list
    // (checked only while there is an entity manager).
    bool IsCorrupted() const;
    // Corrupted, stay over, no hotel, no money: the first that holds is stored as the
    // cause and answers true.
    bool IsLeaving();

    // A new day (number of days started + 1); the first two take the hotel's satisfaction.
    void StartNewDay();
    // Folds the day into the stay satisfaction (running averages, then the weighted Stay).
    void ProcessDaySatisfaction(stoDayHoliday& day);
    // The share of the current day's budget spent by each hour.
    void GetDaySpendingCurve(f32 (&out)[E_HOURS_PER_DAY]) const;

    bool HasVisitedParkEntrance(const stoCoParkEntrance* entrance) const;
    // Appended with message 5 when new; nothing when listed already.
    void AddParkEntrance(stoCoParkEntrance* entrance);
    // Every occurrence goes, and the bookings made through it forget it.
    void RemoveParkEntrance(stoCoParkEntrance* entrance);
    // The bookings at that activity forget it.
    void ForgetActivity(const stoCoTouristActivity* activity);
    // The entrance is going: it leaves the known entrances, and the bookings of
    // every day made through it forget it.
    void ForgetParkEntrance(const stoCoParkEntrance* entrance);
    // The hotel and the park entrances let the tourist go; the pointers stay.
    void LeaveAll();

    // The tourist's table for the scripts' "GetDomainTouristInfo": "Profile", "Stay",
    // "Satisfaction" and "Gauge" sub-tables and the position, as whole numbers.
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;
    // The record of the tourism information's "Tourists" list: "GemTourist" with
    // "ID", "Profile", "Stay", "HotelID" and the position.
    void GetGemTouristLuaInfo(lua_State* L, s32 tableIndex) const;

    u32 m_uCreationTurn = 0;
    u32 m_uCreationStep = 0;
    stoETouristAttractiveness m_ePreferredAttractiveness = stoETouristAttractiveness_Consumer;
    u32 m_uMatchingActivityCount = 0;

private:
    // "X", "Y", "Z" of the hotel's entity, or of the last booking's activity when it
    // still exists; nothing without a position.
    void SetPositionLuaInfo(lua_State* L, s32 table) const;
    // Reports a zero divisor once per tourist.
    void ReportZeroDivisor(const char* what);

    stoTouristProfile m_Profile;
    stoStay m_Stay;
    stoETouristLeavingCause m_eLeavingCause = stoETouristLeavingCause_Unknown;
    bool m_bReportedZeroDivisor = false;
};
