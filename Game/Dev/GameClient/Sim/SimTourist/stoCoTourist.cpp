#include "stoCoTourist.h"

#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "stoCoTouristHotel.h"

stoCoTourist::stoCoTourist() { BindPool("STOCOTOURIST"); }

stoCoTourist::~stoCoTourist() = default;

bool stoCoTourist::OnDestroy()
{
    if (m_Stay.m_pHotel)
        m_Stay.m_pHotel->RemoveTourist(this);
    m_Stay.SetHotel(nullptr);
    return ceComponent::OnDestroy();
}

void stoCoTourist::SetHotel(stoCoTouristHotel* hotel)
{
    if (m_Stay.m_pHotel)
        m_Stay.m_pHotel->RemoveTourist(this);
    m_Stay.SetHotel(hotel);
    if (hotel)
        hotel->AddTourist(this);
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (messenger && GetEntity())
    {
        cmeMessage message(E_MESSAGE_HOTEL_SET, GetEntity());
        message.SetParam<stoCoTouristHotel*>(0, hotel);
        messenger->SendToEntity(message);
    }
}

void stoCoTourist::OnHotelRemoved(const stoCoTouristHotel* hotel)
{
    if (hotel && hotel == m_Stay.m_pHotel)
        m_Stay.SetHotel(nullptr);
}
