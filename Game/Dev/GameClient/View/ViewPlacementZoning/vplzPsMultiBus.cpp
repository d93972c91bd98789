/*
 * Turns the result categories of a placing-zone section into a bus stop prototype and size-ordered
 * groups of terminal buildings. InitFromPlacingZone picks a selector, fills it, reads the options
 * and ends in ParseResults, which hands the buildings on to AddBuildingPrototype. Grouping and
 * lookup go through the static list helpers of vplzPsMultiLines, so keys match and sort by the
 * same rules as there. The selector pointer is shared state: the parse and GetCompany both work on
 * the one picked last.
 */
#include "vplzPsMultiBus.h"

#include <strings.h>

#include "ceEntityPrototype.h"
#include "sbPsEntityPosition.h"
#include "vplPsPlacingZone.h"
#include "vplzResultList.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzZoningManager.h"

void vplzPsMultiBus::Clear()
{
    m_LineGroups.clear();
    m_BeginGroups.clear();
}

bool vplzPsMultiBus::InitFromPlacingZone(vplPsPlacingZone& section)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    m_pEntitySelector = zoning ? zoning->GetEntitySelector(true) : nullptr;
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    section.FillAllResults(m_pEntitySelector->GetResults());
    m_bForceEndOnStart = vplzReadBool(section, "ForceEndOnStart", false);
    // Reset first, so that a section without the value gets 20 and not what an earlier build read.
    m_uSnapDistance = s_uDefaultSnapDistance;
    vplzReadU32(section, "SnapDistance", m_uSnapDistance);
    return ParseResults();
}

bool vplzPsMultiBus::ParseResults()
{
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    for (const vplzCoZonePrototypeResult& category : m_pEntitySelector->GetResults().GetCategories())
    {
        const char* name = category.m_sCategory.c_str();
        for (ceEntityPrototype* prototype : category.m_vpPrototypes)
        {
            // The category name alone decides the role; prototypes of a category with another name
            // are passed over.
            if (strcasecmp(name, "End") == 0)
                AddBuildingPrototype(prototype, true);
            else if (strcasecmp(name, "Begin") == 0)
                AddBuildingPrototype(prototype, false);
            else if (strcasecmp(name, "BusStop") == 0)
                m_pBusStopPrototype = prototype;
        }
    }
    return true;
}

bool vplzPsMultiBus::AddBuildingPrototype(ceEntityPrototype* prototype, bool end)
{
    const auto* section =
        prototype
            ? dynamic_cast<const sbPsEntityPosition*>(prototype->GetSection(sbPsEntityPosition::E_SECTION_TYPE, false))
            : nullptr;
    if (!section)
        return false;
    return vplzPsMultiLines::AddToList(end ? m_EndGroups : m_BeginGroups, prototype, section->GetDimension(),
                                       vplzMultiLinesGroup::E_KIND_BUILDING);
}

vplzMultiLinesGroup* vplzPsMultiBus::FindBuildingGroup(const P2f& key, bool end, bool atLeast) const
{
    return vplzPsMultiLines::FindInList(end ? m_EndGroups : m_BeginGroups, key, atLeast);
}

ceEntity* vplzPsMultiBus::GetCompany() const { return m_pEntitySelector ? m_pEntitySelector->GetCompany() : nullptr; }
