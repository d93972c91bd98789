#pragma once
// A tourist as the tourism set counts it: its richness id and the stay and
// hotel satisfaction of its stay.
#include "ceComponent.h"

class stoCoTourist : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 46, // STOCOTOURIST
    };

    stoCoTourist();
    ~stoCoTourist() override;

    u32 GetRichnessId() const { return m_uRichnessId; }
    void SetRichness(u32 richnessId) { m_uRichnessId = richnessId; }
    f32 GetStaySatisfaction() const { return m_fStaySatisfaction; }
    f32 GetHotelSatisfaction() const { return m_fHotelSatisfaction; }
    void SetSatisfaction(f32 stay, f32 hotel)
    {
        m_fStaySatisfaction = stay;
        m_fHotelSatisfaction = hotel;
    }
    // The hotel of the stay (not owned; null before one is given).
    ceComponent* GetHotel() const { return m_pHotel; }
    void SetHotel(ceComponent* hotel) { m_pHotel = hotel; }
    // A richness id of 0, or no entity: the tourist cannot stay.
    bool IsCorrupted() const { return m_uRichnessId == 0 || !GetEntity(); }

private:
    u32 m_uRichnessId = 1;
    f32 m_fStaySatisfaction = 0.0f;
    f32 m_fHotelSatisfaction = 0.0f;
    ceComponent* m_pHotel = nullptr;
};
