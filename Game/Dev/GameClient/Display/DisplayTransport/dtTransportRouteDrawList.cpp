/*
 * Gathers route pieces in ordered maps, so that entries added separately under equal keys end up
 * in one list. Stop keys are first moved to a common road section and station pairs are sorted on
 * construction, which makes different descriptions of one place compare equal. Components are
 * ordered by address, so the iteration order can differ between runs and carries no meaning.
 */
#include "dtTransportRouteDrawList.h"

#include <functional>

#include "ceComponent.h"
#include "stCoTransportLine.h"

namespace
{
// A fixed total order of components: their addresses through std::less, which is total even
// where the built-in comparison of unrelated pointers is not.
bool Before(const void* a, const void* b) { return std::less<const void*>()(a, b); }

// A key on a road line names the section beside the road that holds the stop: the line's section
// across the road, half its width from the middle of the key's section (its full array). A line
// without that section keeps the key's index.
dtTransportRouteStopKey Normalised(const dtTransportRouteStopKey& key)
{
    // A building anchor fails the cast and keeps its key as given.
    const auto* line = dynamic_cast<const stCoTransportLine*>(key.m_pAnchor);
    if (!line || key.m_iIndex < 0)
        return key;
    dtTransportRouteStopKey out = key;
    // On a road 8 wide, the section is looked up 4 from the middle.
    const s32 across = line->FindSectionAcross(key.m_iIndex, 0.5f * line->GetRoadWidth(), true);
    if (across >= 0)
        out.m_iIndex = across;
    return out;
}
} // namespace

bool dtTransportRouteStopKey::operator<(const dtTransportRouteStopKey& other) const
{
    if (m_pAnchor != other.m_pAnchor)
        return Before(m_pAnchor, other.m_pAnchor);
    if (m_iIndex != other.m_iIndex)
        return m_iIndex < other.m_iIndex;
    return Before(m_pSide, other.m_pSide);
}

bool dtTransportRoutePathKey::operator<(const dtTransportRoutePathKey& other) const
{
    if (m_pLine != other.m_pLine)
        return Before(m_pLine, other.m_pLine);
    return m_uSide < other.m_uSide;
}

// With b at the lower address, both (a, b) and (b, a) store b as low and a as high.
dtTransportRouteStationPair::dtTransportRouteStationPair(const ceComponent* a, const ceComponent* b)
    : m_pLow(Before(b, a) ? b : a)
    , m_pHigh(Before(b, a) ? a : b)
{}

bool dtTransportRouteStationPair::operator<(const dtTransportRouteStationPair& other) const
{
    // The high station decides first, so iteration groups links by it.
    if (m_pHigh != other.m_pHigh)
        return Before(m_pHigh, other.m_pHigh);
    return Before(m_pLow, other.m_pLow);
}

bool dtTransportRouteConnection::IsComplete() const
{
    // Exact comparison works because the marker is assigned, not computed; one coordinate left
    // unset makes the connection incomplete.
    return m_Start.x != s_fUnset && m_Start.y != s_fUnset && m_Start.z != s_fUnset && m_End.x != s_fUnset &&
           m_End.y != s_fUnset && m_End.z != s_fUnset;
}

void dtTransportRouteDrawList::Clear()
{
    m_mServedBuildings.clear();
    m_mStopIcons.clear();
    m_mBusPaths.clear();
    m_vConnections.clear();
    m_mMetroLinks.clear();
}

oxVector<dtTransportRouteStopEntry>* dtTransportRouteDrawList::GetStopEntries(const dtTransportRouteStopKey& key)
{
    if (!key.IsUsable())
        return nullptr;
    // Map entries don't move on insertion, so the pointer holds until the entry is erased, as
    // Clear does.
    return &m_mStopIcons[Normalised(key)];
}

void dtTransportRouteDrawList::AddStop(const dtTransportRouteStopKey& key, const dtTransportRouteStopEntry& entry)
{
    if (oxVector<dtTransportRouteStopEntry>* entries = GetStopEntries(key))
        entries->push_back(entry);
}

void dtTransportRouteDrawList::AddBusPiece(const dtTransportRoutePathKey& key, const dtTransportRoutePiece& piece)
{
    if (key.m_pLine)
        m_mBusPaths[key].push_back(piece);
}

void dtTransportRouteDrawList::AddMetroPiece(const dtTransportRouteStationPair& key, const dtTransportRoutePiece& piece)
{
    if (key.GetFirst() && key.GetSecond())
        m_mMetroLinks[key].push_back(piece);
}

s32 dtTransportRouteDrawList::AddConnection(const stCoTransportRoute* route)
{
    m_vConnections.emplace_back();
    m_vConnections.back().m_pRoute = route;
    // An index survives later additions, whereas a pointer into the vector could dangle once it
    // grows.
    return (s32)m_vConnections.size() - 1;
}

dtTransportRouteServedBuilding& dtTransportRouteDrawList::GetServedBuilding(const ceComponent* building)
{
    dtTransportRouteServedBuilding& entry = m_mServedBuildings[building];
    // Stored while the building is at hand, so that ForgetEntity can match entries without
    // dereferencing their keys.
    if (!entry.m_pEntity && building)
        entry.m_pEntity = building->GetEntity();
    return entry;
}

void dtTransportRouteDrawList::ForgetEntity(const ceEntity* entity)
{
    // Erasing invalidates the current iterator, so the loop continues from the one erase returns.
    for (auto it = m_mServedBuildings.begin(); it != m_mServedBuildings.end();)
        it = it->second.m_pEntity == entity ? m_mServedBuildings.erase(it) : std::next(it);
}
