#pragma once
// A tourist: its richness id, its stay (hotel, planned days, the days started,
// the stay and hotel satisfaction) and, once it leaves, why.
#include "ceComponent.h"
#include "stoETouristLeavingCause.h"
#include "stoStay.h"

class stoCoTouristHotel;

class stoCoTourist : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 46, // STOCOTOURIST
        E_MESSAGE_HOTEL_SET = 4,
    };

    stoCoTourist();
    ~stoCoTourist() override;
    // A tourist that goes while lodged leaves its hotel's list.
    bool OnDestroy() override;

    u32 GetRichnessId() const { return m_uRichnessId; }
    void SetRichness(u32 richnessId) { m_uRichnessId = richnessId; }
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
    // A richness id of 0, or no entity: the tourist cannot stay.
    bool IsCorrupted() const { return m_uRichnessId == 0 || !GetEntity(); }

private:
    u32 m_uRichnessId = 1;
    stoStay m_Stay;
    stoETouristLeavingCause m_eLeavingCause = stoETouristLeavingCause_Unknown;
};
