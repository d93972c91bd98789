#include "stCoTransportRoute.h"

#include <algorithm>

void stCoTransportRoute::AddStop(stRouteStop* stop)
{
    m_vpStop.push_back(stop);
    m_bDirty = true;
}

void stCoTransportRoute::RemoveStop(stRouteStop* stop)
{
    auto last = std::remove(m_vpStop.begin(), m_vpStop.end(), stop);
    if (last == m_vpStop.end())
        return;
    m_vpStop.erase(last, m_vpStop.end());
    m_bDirty = true;
}

void stCoTransportRoute::ClearStops()
{
    m_vpStop.clear();
    m_bDirty = true;
}

s32 stCoTransportRoute::IndexOfStop(const stRouteStop* stop) const
{
    for (u32 i = 0; i < m_vpStop.size(); ++i)
        if (m_vpStop[i] == stop)
            return (s32)i;
    return -1;
}
