/*
 * Keeps the guests lodged in a building and evicts them when it is destroyed. The list does not
 * own its tourists: removing one drops the pointer and leaves the tourist alive.
 */
#include "pesCoGemTourismBuilding.h"

#include <algorithm>

#include "pesCoGemTourist.h"

pesCoGemTourismBuilding::pesCoGemTourismBuilding() { BindPool(s_szPoolName); }

pesCoGemTourismBuilding::~pesCoGemTourismBuilding() = default;

bool pesCoGemTourismBuilding::OnDestroy()
{
    // A copy: detaching a guest changes the list, and a guest of another hotel
    // would never leave it.
    const oxVector<pesCoGemTourist*> guests = m_vpTourists;
    // Emptied before the loop, so a RemoveTourist call made while a guest is being detached finds
    // nothing to erase.
    m_vpTourists.clear();
    for (pesCoGemTourist* guest : guests)
    {
        guest->SetState(pesEGemTouristState_EVICTED);
        if (guest->GetHotel() == this)
            guest->SetHotel(nullptr);
    }
    return true;
}

void pesCoGemTourismBuilding::AddTourist(pesCoGemTourist* tourist)
{
    // Null and already listed tourists are ignored; with no duplicates, a single RemoveTourist
    // clears every trace in the list.
    if (tourist && std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) == m_vpTourists.end())
        m_vpTourists.push_back(tourist);
}

void pesCoGemTourismBuilding::RemoveTourist(pesCoGemTourist* tourist)
{
    auto it = std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist);
    if (it != m_vpTourists.end())
        m_vpTourists.erase(it);
}
