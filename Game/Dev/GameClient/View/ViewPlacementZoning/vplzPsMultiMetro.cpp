/*
 * Turns the result categories of a placing-zone section into a metro route prototype and
 * size-ordered groups of roads and stations. InitFromPlacingZone picks and fills a selector, reads
 * the options and then runs ParseResults, which sends each prototype to an adder by its category
 * name. The adders and finders share the static list helpers of vplzPsMultiLines, so the grouping
 * and order rules are kept there. The default station and road are read from the front of the
 * resulting lists.
 */
#include "vplzPsMultiMetro.h"

#include <strings.h>

#include "ceEntityPrototype.h"
#include "sbPsEntityPosition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplPsPlacingZone.h"
#include "vplzResultList.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzZoningManager.h"

namespace
{
ceEntityPrototype* MmFirstOf(const vplzPsMultiMetro::GroupList& groups)
{
    // Groups without prototypes are skipped, so index 0 is valid where it is used. As the lists
    // run from largest to smallest, the result comes from the largest group that holds anything.
    for (const auto& group : groups)
        if (group && !group->GetPrototypes().empty())
            return group->GetPrototypes()[0];
    return nullptr;
}
} // namespace

void vplzPsMultiMetro::Clear()
{
    m_LineGroups.clear();
    m_BeginGroups.clear();
}

bool vplzPsMultiMetro::InitFromPlacingZone(vplPsPlacingZone& section)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    m_pEntitySelector = zoning ? zoning->GetEntitySelector(true) : nullptr;
    // From here on the pointer is set, either to the manager's selector or to the object's own, so
    // the results can be filled without another check.
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    section.FillAllResults(m_pEntitySelector->GetResults());
    m_bForceEndOnStart = vplzReadBool(section, "ForceEndOnStart", false);
    m_uSnapDistance = s_uDefaultSnapDistance;
    vplzReadU32(section, "SnapDistance", m_uSnapDistance);
    // Each limit is put back to its default before the read, so a section that omits it gets 300
    // here and 100 below, not the values of an earlier build.
    m_fMaxTimeToBuilding = s_fDefaultMaxTimeToBuilding;
    vplzReadFloat(section, "MaxTimeToBuilding", m_fMaxTimeToBuilding);
    m_fMaxTimeToConnexion = s_fDefaultMaxTimeToConnexion;
    vplzReadFloat(section, "MaxTimeToConnexion", m_fMaxTimeToConnexion);
    ParseResults();
    return true;
}

bool vplzPsMultiMetro::ParseResults()
{
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    for (const vplzCoZonePrototypeResult& category : m_pEntitySelector->GetResults().GetCategories())
    {
        const char* name = category.m_sCategory.c_str();
        for (ceEntityPrototype* prototype : category.m_vpPrototypes)
        {
            // Stations are filed in the begin list, which is the one GetDefaultStation reads.
            if (strcasecmp(name, "MetroStation") == 0)
                AddBuildingPrototype(prototype, false);
            else if (strcasecmp(name, "MetroRoad") == 0)
                AddLinePrototype(prototype);
            else if (strcasecmp(name, "MetroLine") == 0)
                m_pMetroLinePrototype = prototype;
        }
    }
    return true;
}

bool vplzPsMultiMetro::AddLinePrototype(ceEntityPrototype* prototype)
{
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    if (!section)
        return false;
    // Only the group list is updated; no overall range of line dimensions is kept here, unlike in
    // vplzPsMultiLines.
    return vplzPsMultiLines::AddToList(m_LineGroups, prototype, section->GetDimension(),
                                       vplzMultiLinesGroup::E_KIND_LINE);
}

bool vplzPsMultiMetro::AddBuildingPrototype(ceEntityPrototype* prototype, bool end)
{
    const auto* section =
        prototype
            ? dynamic_cast<const sbPsEntityPosition*>(prototype->GetSection(sbPsEntityPosition::E_SECTION_TYPE, false))
            : nullptr;
    if (!section)
        return false;
    // The footprint is used as it is, x and y unswapped, so a 20 by 30 station and a 30 by 20 one
    // land in different groups.
    return vplzPsMultiLines::AddToList(end ? m_EndGroups : m_BeginGroups, prototype, section->GetDimension(),
                                       vplzMultiLinesGroup::E_KIND_BUILDING);
}

vplzMultiLinesGroup* vplzPsMultiMetro::FindLineGroup(const P2f& key, bool atLeast) const
{
    return vplzPsMultiLines::FindInList(m_LineGroups, key, atLeast);
}

vplzMultiLinesGroup* vplzPsMultiMetro::FindBuildingGroup(const P2f& key, bool end, bool atLeast) const
{
    return vplzPsMultiLines::FindInList(end ? m_EndGroups : m_BeginGroups, key, atLeast);
}

ceEntity* vplzPsMultiMetro::GetCompany() const { return m_pEntitySelector ? m_pEntitySelector->GetCompany() : nullptr; }

ceEntityPrototype* vplzPsMultiMetro::GetDefaultStation() const { return MmFirstOf(m_BeginGroups); }

ceEntityPrototype* vplzPsMultiMetro::GetDefaultRoad() const { return MmFirstOf(m_LineGroups); }
