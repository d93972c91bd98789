/*
 * Answers questions about a position through the nearest live metro. FindNearest is the common
 * step of the near check and of the people counts, and it drops dead entries as it walks, so even
 * a query changes the list. The counting itself is passed to lsnBusRegistry with the metro's
 * current station and line.
 */
#include "lsnMetroRegistry.h"

#include "lsnBusRegistry.h"

void lsnMetroRegistry::Add(const lsnMetroStationClientPtr& metro)
{
    if (metro)
        m_vMetros.push_back(metro);
}

void lsnMetroRegistry::Remove(const lsnMetroStationClientWeakPtr& metro)
{
    const lsnMetroStationClientPtr wanted = metro.lock();
    for (u32 i = 0; i < m_vMetros.size(); ++i)
        if (m_vMetros[i].lock() == wanted)
        {
            m_vMetros.erase(m_vMetros.begin() + i);
            return;
        }
}

lsnMetroStationClientPtr lsnMetroRegistry::FindNearest(const P3f& position)
{
    lsnMetroStationClientPtr best;
    f32 bestDistance = 0.0f;
    for (u32 i = 0; i < m_vMetros.size();)
    {
        lsnMetroStationClientPtr metro = m_vMetros[i].lock();
        if (!metro)
        {
            m_vMetros.erase(m_vMetros.begin() + i);
            // The index stays put, since the erase has moved the next entry into this place.
            continue;
        }
        const f32 distance = P3f::Distance(metro->GetMetroPosition(), position);
        // The first live metro is taken at whatever distance, so the starting value of 0 is never
        // compared.
        if (!best || distance < bestDistance)
        {
            best = metro;
            bestDistance = distance;
        }
        ++i;
    }
    return best;
}

bool lsnMetroRegistry::IsNearStation(const P3f& position)
{
    const lsnMetroStationClientPtr metro = FindNearest(position);
    return metro && P3f::Distance(metro->GetMetroPosition(), position) < s_fNearDistance;
}

u32 lsnMetroRegistry::CountAtStation(const P3f& position, bool boarding)
{
    const lsnMetroStationClientPtr metro = FindNearest(position);
    if (!metro)
        return 0;
    const u32 index = metro->GetCurrentStationIndex();
    if (index >= metro->GetStationCount())
        return 0;
    return lsnBusRegistry::s_CountLinePeople(metro->GetStation(index), metro->GetMetroLine(), boarding);
}

u32 lsnMetroRegistry::GetBoardingPeopleNumber(const P3f& position) { return CountAtStation(position, true); }

u32 lsnMetroRegistry::GetDetrainingPeopleNumber(const P3f& position) { return CountAtStation(position, false); }
