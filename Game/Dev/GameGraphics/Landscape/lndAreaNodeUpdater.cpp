/*
 * Hands the shared update to each terrain node a walk visits. A mesh takes the new update number
 * only after Regenerate has succeeded, so a mesh that failed still shows its older number.
 */
#include "lndAreaNodeUpdater.h"

#include "lndGeometry.h"
#include "lndHeightMap.h"
#include "lndNode.h"

bool lndUpdateNodeItem(lndGeometry& item, u32 parameter, const oxRefPtr<lndNodeUpdate>& update)
{
    if (!update)
        return false;
    if (!item.Regenerate(update->GetMap().GetFloatMap(), update->GetBuffers(), update->m_fMin, update->m_fMax))
        return false;
    item.SetUpdateNumber(parameter);
    return true;
}

bool lndAreaNodeUpdater::Visit(const sgNodePtr& node)
{
    if (node->IsClassCompatible(ggEClassID_LANDSCAPE_NODE) && m_pUpdate)
    {
        static_cast<lndNode&>(*node).ApplyUpdate(m_uParameter, m_pUpdate);
        ++m_uUpdated;
    }
    return true;
}
