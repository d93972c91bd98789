#include "smtMetaLaneEnd.h"

#include "mmPnt.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "strPsJunction.h"

stConnectorLine* smtMetaLaneEnd::GetLineConnector() const
{
    stConnectorBase* owner = m_pMetaTrack ? m_pMetaTrack->GetOwner() : nullptr;
    return owner && owner->IsKindOf(stEConnectorKind_LINE) ? static_cast<stConnectorLine*>(owner) : nullptr;
}

void smtMetaLaneEnd::GetPosition(P3f& out) const
{
    stConnectorBase* owner = m_pMetaTrack ? m_pMetaTrack->GetOwner() : nullptr;
    if (!m_pJunction || !owner)
    {
        out = P3f(0.0f, 0.0f, 0.0f);
        return;
    }
    owner->ToWorldPosition(out, m_pJunction->GetLocalPos(), m_iSection, m_pJunction->GetDocking());
}

bool smtMetaLaneEnd::AllowsVehicleType(u32 vehicleType) const
{
    if (!m_pJunction)
        return false;
    for (u32 allowed : m_pJunction->GetAllowedVehicles())
        if (allowed == vehicleType)
            return true;
    return false;
}
