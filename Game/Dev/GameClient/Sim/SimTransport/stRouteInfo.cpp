/*
 * Resets a route record and hands out its path's nodes while that path is valid, otherwise the
 * pathfinder's empty list.
 */
#include "stRouteInfo.h"

#include "stPath.h"
#include "stPathfinder.h"

void stRouteInfo::Reset()
{
    m_uPathEntries = 0;
    m_spPath.reset();
    m_sVehicle.clear();
}

bool stRouteInfo::IsValid() const { return m_spPath && m_spPath->IsValid(); }

const oxVector<stPathNode2>& stRouteInfo::GetNodes() const
{
    if (!IsValid())
        return stPathfinder::s_GetEmptyNodes();
    return m_spPath->GetPath()->GetNodes(false);
}
