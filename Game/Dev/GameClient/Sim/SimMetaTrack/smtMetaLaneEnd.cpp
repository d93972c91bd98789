/*
 * Answers vehicle access for a lane end from its junction's list; without a junction, nothing
 * passes.
 */
#include "smtMetaLaneEnd.h"

#include "strPsJunction.h"

bool smtMetaLaneEnd::AllowsVehicleType(u32 vehicleType) const
{
    if (!m_pJunction)
        return false;
    for (u32 allowed : m_pJunction->GetAllowedVehicles())
        if (allowed == vehicleType)
            return true;
    return false;
}
