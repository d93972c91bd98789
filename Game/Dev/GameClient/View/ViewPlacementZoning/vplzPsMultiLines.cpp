/*
 * Sorts the prototypes of a multi-lines zone into owned lists of groups, one group per exact size,
 * and answers size lookups on them. Two ways fill the lists: InitFromPlacingZone goes through a
 * selector and ParseResults, while InitFromPrototype reads a prototype's section or searches by
 * its tags. Both end in AddLinePrototype and AddBuildingPrototype, which take the size from the
 * matching prototype section and pass it to AddToList. AddToList and FindInList depend on each
 * other, since a lookup is right only while insertion keeps the order of s_IsBefore.
 */
#include "vplzPsMultiLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "mpBaseVariable.h"
#include "oxLog.h"
#include "oxString.h"
#include "sbEPrototypeSection.h"
#include "sbPsEntityPosition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplPsPlacingZone.h"
#include "vplzResultList.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* k_MultiLinesModule = "VIEWPLACEMENTZONING";
} // namespace

void vplzPsMultiLines::ResetRange()
{
    // The bounds start inverted so that the first line sets all four: a first dimension of (8, 50)
    // makes both x bounds 8 and both y bounds 50. While no line has been added, each maximum lies
    // below its minimum.
    m_fLineMaxY = -FLT_MAX;
    m_fLineMinY = FLT_MAX;
    m_fLineMaxX = -FLT_MAX;
    m_fLineMinX = FLT_MAX;
}

void vplzPsMultiLines::Clear()
{
    ResetRange();
    // The lists own their groups, so group pointers handed out earlier by FindLineGroup, or by
    // FindBuildingGroup for the begin list, dangle from here on.
    m_LineGroups.clear();
    m_BeginGroups.clear();
}

bool vplzPsMultiLines::s_IsBefore(const vplzMultiLinesGroup& a, const vplzMultiLinesGroup& b)
{
    const P2f& ka = a.GetKey();
    const P2f& kb = b.GetKey();
    // Ys closer than 0.01 count as one row and x decides, so (12, 20) stands before (10, 20.005)
    // although its y is smaller. Equal keys are not before each other in either direction.
    if (std::fabs(ka.y - kb.y) < 0.01f)
        return kb.x < ka.x;
    return kb.y < ka.y;
}

vplzMultiLinesGroup* vplzPsMultiLines::FindInList(const GroupList& list, const P2f& key, bool atLeast)
{
    // The list is kept in group order: the last one that fits is the smallest.
    vplzMultiLinesGroup* found = nullptr;
    // The walk cannot stop at the first fit, because later groups are smaller. With keys (30, 40),
    // (20, 40), (20, 20), an at-least search for (15, 30) passes the first, settles on (20, 40)
    // and rejects (20, 20) for its y.
    for (const std::unique_ptr<vplzMultiLinesGroup>& group : list)
    {
        const P2f& k = group->GetKey();
        if (atLeast ? (k.x >= key.x && k.y >= key.y) : (k.x <= key.x && k.y <= key.y))
            found = group.get();
    }
    return found;
}

bool vplzPsMultiLines::AddToList(GroupList& list, ceEntityPrototype* prototype, const P2f& key,
                                 vplzMultiLinesGroup::EKind kind)
{
    vplzMultiLinesGroup* group = FindInList(list, key, true);
    // The lookup gives only the nearest group that is large enough, so its key must still be
    // compared. The comparison is exact: sizes 20 and 20.005 get separate groups, although the
    // ordering treats them as one row.
    if (group && group->GetKey().x == key.x && group->GetKey().y == key.y)
    {
        group->AddPrototype(prototype);
        return true;
    }
    auto created = std::make_unique<vplzMultiLinesGroup>(kind);
    // The key has to be set before the search for a position, since s_IsBefore reads it.
    created->Init(key);
    created->AddPrototype(prototype);
    // Right after the last group that stands before it, else at the front.
    size_t at = 0;
    // Adding (10, 40) to (30, 40), (20, 20) puts it at index 1: the first stands before it by its
    // larger x, the second does not.
    for (size_t i = 0; i < list.size(); ++i)
        if (s_IsBefore(*list[i], *created))
            at = i + 1;
    list.insert(list.begin() + (std::ptrdiff_t)at, std::move(created));
    return true;
}

bool vplzPsMultiLines::AddLinePrototype(ceEntityPrototype* prototype)
{
    // The cast also yields null when the section is missing, so a prototype that is no line is
    // turned away before the range or the groups change.
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    if (!section)
        return false;
    const P2f key = section->GetDimension();
    // The coordinates are tracked apart, so the bounds need not belong to one prototype: (8, 50)
    // and (12, 30) give x from 8 to 12 and y from 30 to 50.
    m_fLineMaxX = std::max(m_fLineMaxX, key.x);
    m_fLineMinX = std::min(m_fLineMinX, key.x);
    m_fLineMaxY = std::max(m_fLineMaxY, key.y);
    m_fLineMinY = std::min(m_fLineMinY, key.y);
    return AddToList(m_LineGroups, prototype, key, vplzMultiLinesGroup::E_KIND_LINE);
}

bool vplzPsMultiLines::AddBuildingPrototype(ceEntityPrototype* prototype, bool end)
{
    const auto* section =
        prototype
            ? dynamic_cast<const sbPsEntityPosition*>(prototype->GetSection(sbPsEntityPosition::E_SECTION_TYPE, false))
            : nullptr;
    if (!section)
        return false;
    return AddToList(end ? m_EndGroups : m_BeginGroups, prototype, section->GetDimension(),
                     vplzMultiLinesGroup::E_KIND_BUILDING);
}

vplzMultiLinesGroup* vplzPsMultiLines::FindLineGroup(const P2f& key, bool atLeast) const
{
    return FindInList(m_LineGroups, key, atLeast);
}

vplzMultiLinesGroup* vplzPsMultiLines::FindBuildingGroup(const P2f& key, bool end, bool atLeast) const
{
    return FindInList(end ? m_EndGroups : m_BeginGroups, key, atLeast);
}

void vplzPsMultiLines::RemovePrototype(ceEntityPrototype* prototype)
{
    // Only the group's contents change. The group itself keeps its place and key, so lookups can
    // still return it, and the line range does not shrink.
    for (GroupList* list : {&m_LineGroups, &m_BeginGroups})
        for (const std::unique_ptr<vplzMultiLinesGroup>& group : *list)
            group->RemovePrototype(prototype);
}

bool vplzPsMultiLines::ContainsPrototype(const ceEntityPrototype* prototype) const
{
    for (const GroupList* list : {&m_LineGroups, &m_BeginGroups})
        for (const std::unique_ptr<vplzMultiLinesGroup>& group : *list)
        {
            const oxVector<ceEntityPrototype*>& prototypes = group->GetPrototypes();
            if (std::find(prototypes.begin(), prototypes.end(), prototype) != prototypes.end())
                return true;
        }
    return false;
}

// The line range is not reset on this path, unlike in ParseResults. Call Clear first, or the
// initial zeros and earlier lines count towards the bounds.
bool vplzPsMultiLines::InitFromPrototype(ceEntityPrototype* prototype)
{
    if (!prototype)
        return false;
    if (auto* section = static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false)))
    {
        vplzResultList results;
        section->FillAllResults(results);
        // Each prototype is offered as a line and as a begin building; the adder whose section it
        // lacks refuses it, so the return values can be ignored.
        for (ceEntityPrototype* listed : results.GetPrototypes("", false))
        {
            AddLinePrototype(listed);
            AddBuildingPrototype(listed, false);
        }
        // A section settles the matter: even when it yields no line, the tags below are not tried.
        return !m_LineGroups.empty();
    }
    ctTagContainer tags;
    if (mpBaseVariable* property = prototype->GetProperty("Zone/Lines"))
    {
        oxString text;
        if (!property->ToString(text))
        {
            OX_ERROR(k_MultiLinesModule, "The \"Zone/Lines\" tags of \"%s\" cannot be read",
                     prototype->GetFilename().c_str());
            return false;
        }
        tags.SetTagsFromText(text.c_str());
    }
    ctTagSearch search;
    for (ctTag* tag : tags.GetTags())
        if (tag)
            search.AddRequest(tag->GetName().c_str(), ctTagRequest::ctETagMode_INCLUDE, true);
    search.Sort();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (entities && entities->SearchPrototypeVector(search))
        for (ceEntityPrototype* found : search.GetResults())
        {
            AddLinePrototype(found);
            AddBuildingPrototype(found, false);
        }
    // Unlike the section path, a search that finds nothing, or a missing entity manager, still
    // counts as success.
    return true;
}

bool vplzPsMultiLines::InitFromPlacingZone(vplPsPlacingZone& section)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    m_pEntitySelector = zoning ? zoning->GetEntitySelector(true) : nullptr;
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    section.FillAllResults(m_pEntitySelector->GetResults());

    // These two options fall back to their current value, so a section without them keeps the
    // earlier setting, while the later two fall back to false.
    m_bHideInvalidBuildings = vplzReadBool(section, "HideInvalidBuildings", m_bHideInvalidBuildings);
    m_bTrySnapToBorder = vplzReadBool(section, "TrySnapToBorder", m_bTrySnapToBorder);
    m_SnapToBorderDist = P2f(-1.0f, 1.0f);
    oxString text;
    if (vplzReadText(section, "SnapToBorderDist", text))
    {
        float x = 0.f, y = 0.f;
        // Both numbers must be read: "12 4" gives (12, 4), while "12" alone is reported and leaves
        // (-1, 1) in place.
        if (std::sscanf(text.c_str(), "%f %f", &x, &y) == 2)
            m_SnapToBorderDist = P2f(x, y);
        else
            OX_ERROR(k_MultiLinesModule, "\"SnapToBorderDist\" is not two numbers: \"%s\"", text.c_str());
    }
    m_bOnlyOneBuilding = vplzReadBool(section, "OnlyOneBuilding", false);
    m_bCheckWater = vplzReadBool(section, "CheckWater", false);
    return ParseResults();
}

bool vplzPsMultiLines::ParseResults()
{
    if (!m_pEntitySelector)
        m_pEntitySelector = &m_EntitySelector;
    ResetRange();
    for (const vplzCoZonePrototypeResult& category : m_pEntitySelector->GetResults().GetCategories())
    {
        const char* name = category.m_sCategory.c_str();
        for (ceEntityPrototype* prototype : category.m_vpPrototypes)
        {
            // Tried whatever the category is called, so lines need no category name of their own;
            // a prototype without a line section is simply refused.
            AddLinePrototype(prototype);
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

ceEntity* vplzPsMultiLines::GetCompany() const { return m_pEntitySelector ? m_pEntitySelector->GetCompany() : nullptr; }
