#pragma once
// A home as the data layers read it: residents and capacity.
#include "ceComponent.h"

class sczCoCitizenHome : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 4, // SCZCOCITIZENHOME
    };

    sczCoCitizenHome();
    ~sczCoCitizenHome() override;

    // Residents divided by capacity; 0 for a home without room.
    f32 GetOccupancy() const { return m_uCapacity ? (f32)m_uResidents / (f32)m_uCapacity : 0.0f; }

    u32 m_uResidents = 0;
    u32 m_uCapacity = 0;
};
