/*
 * Collects the building prototypes that may fill a zone's plots and sorts them into groups by
 * footprint. Candidates come from a placing section or from a tag search, built from an entity's
 * property, a tag container or XML. Each successful route ends in Rebuild, which derives the
 * groups and the smallest and largest sides from the candidates. FindGroup then answers which
 * group fits a given size, relying on the order InsertGroup keeps.
 */
#include "vplzPsBuildingMap.h"

#include <algorithm>

#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "sbEPrototypeSection.h"
#include "sbPsEntityPosition.h"
#include "vplPsPlacingZone.h"
#include "vplzRoadmapZoneParams.h"

namespace
{
constexpr f32 k_fBuildingMapLargest = 3.4028235e38f;
// The narrowest footprint side a plot can be cut to.
constexpr f32 k_fBuildingMapSmallestSide = 0.01f;
constexpr const char* k_BuildingMapModule = "VIEWPLACEMENTZONING";
} // namespace

bool vplzPsBuildingMap::Clear()
{
    // The groups let go of their prototypes before they are destroyed. The tags and the side
    // ranges are left as they are.
    for (const std::unique_ptr<vplzMultiLinesGroup>& group : m_Groups)
        group->ClearPrototypes();
    m_Groups.clear();
    m_Candidates.Clear();
    return true;
}

bool vplzPsBuildingMap::InitFromSection(vplPsPlacingZone& section)
{
    m_Candidates.Clear();
    section.FillAllResults(m_Candidates);
    section.CollectTags(m_Tags);
    m_bTurnToIntern = vplzReadBool(section, "TurnToIntern", true);
    m_bSortStripBuildingByLength = vplzReadBool(section, "SortStripBuildingByLength", false);
    return Rebuild();
}

bool vplzPsBuildingMap::LoadFromEntity(ceEntityPrototype* prototype)
{
    if (!prototype)
        return false;
    ctTagContainer tags;
    if (mpBaseVariable* property = prototype->GetProperty("Zone/Building"))
    {
        oxString text;
        if (!property->ToString(text))
        {
            // An unreadable property fails before anything is cleared, so the map keeps its
            // contents; a missing one merely leads to a search without tags.
            OX_ERROR(k_BuildingMapModule, "The \"Zone/Building\" tags of a building map cannot be read");
            return false;
        }
        tags.SetTagsFromText(text.c_str());
    }
    return LoadFromTags(tags);
}

bool vplzPsBuildingMap::LoadFromTags(const ctTagContainer& tags)
{
    ctTagSearch search;
    for (ctTag* tag : tags.GetTags())
        if (tag)
            search.AddRequest(tag->GetName().c_str(), ctTagRequest::ctETagMode_INCLUDE, true);
    search.Sort();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // A search that returns false leaves the earlier candidates and groups in place and still
    // counts as success.
    if (entities && entities->SearchPrototypeVector(search))
        return LoadFromTagRequest(search);
    return true;
}

bool vplzPsBuildingMap::LoadFromXml(const oxXMLElement* element)
{
    if (!element)
        return false;
    ctTagSearch search;
    if (!search.ReadXML(element, true))
        return true;
    search.Sort();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (entities && entities->SearchPrototypeVector(search))
        return LoadFromTagRequest(search);
    return true;
}

bool vplzPsBuildingMap::LoadFromTagRequest(const ctTagSearch& search)
{
    Clear();
    m_Candidates.EnsureDefaultResult();
    for (ceEntityPrototype* prototype : search.GetResults())
        m_Candidates.AddPrototype(prototype, "");
    oxVector<ctTag*> included;
    // Only the including requests become the map's tags; requests of another mode shape the search
    // results but are not remembered here.
    for (const ctTagRequest& request : search.GetRequests())
        if (request.m_pTag && request.m_eMode == ctTagRequest::ctETagMode_INCLUDE)
            included.push_back(request.m_pTag);
    m_Tags.SetTags(included);
    return Rebuild();
}

bool vplzPsBuildingMap::Rebuild()
{
    // The groups hold exactly the candidates' footprints: rebuilt with the ranges.
    for (const std::unique_ptr<vplzMultiLinesGroup>& group : m_Groups)
        group->ClearPrototypes();
    m_Groups.clear();
    // The ranges start inverted so that the first footprint sets both ends. Without a usable
    // candidate they stay inverted, with the maximum below the minimum.
    m_fMaxX = m_fMaxY = -k_fBuildingMapLargest;
    m_fMinX = m_fMinY = k_fBuildingMapLargest;
    for (const vplzCoZonePrototypeResult& category : m_Candidates.GetCategories())
        for (ceEntityPrototype* prototype : category.m_vpPrototypes)
            AddPrototype(prototype);
    return true;
}

bool vplzPsBuildingMap::AddPrototype(ceEntityPrototype* prototype)
{
    const auto* position =
        prototype
            ? static_cast<const sbPsEntityPosition*>(prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, false))
            : nullptr;
    if (!position)
        return false;
    const P2f size = position->GetDimension();
    // The negated test also refuses a NaN side, which a plain "smaller than" would let through.
    if (!(size.x >= k_fBuildingMapSmallestSide && size.y >= k_fBuildingMapSmallestSide))
    {
        OX_ERROR(k_BuildingMapModule, "The footprint %g x %g of \"%s\" is too small for a plot", (double)size.x,
                 (double)size.y, prototype->GetFilename().c_str());
        return false;
    }
    // A building can stand turned by a quarter, so a 10 x 20 footprint is listed under 10 x 20 and
    // 20 x 10, and both axes then range from 10 to 20.
    for (const P2f& side : {size, P2f(size.y, size.x)})
    {
        m_fMaxX = std::max(m_fMaxX, side.x);
        m_fMinX = std::min(m_fMinX, side.x);
        m_fMaxY = std::max(m_fMaxY, side.y);
        m_fMinY = std::min(m_fMinY, side.y);
        vplzMultiLinesGroup* group = FindGroup(side, true);
        // FindGroup may return a larger group: with only 12 x 25 listed, a 10 x 20 side gets that
        // one, fails this test and ends up with a group of its own.
        if (!group || group->GetKey().x != side.x || group->GetKey().y != side.y)
        {
            // Near the order's tolerance an equal key need not be the last that fits.
            group = nullptr;
            for (const std::unique_ptr<vplzMultiLinesGroup>& listed : m_Groups)
                if (listed->GetKey().x == side.x && listed->GetKey().y == side.y)
                    group = listed.get();
        }
        if (!group)
        {
            auto created = std::make_unique<vplzMultiLinesGroup>(vplzMultiLinesGroup::E_KIND_BUILDING);
            // The key has to be set before InsertGroup, which places the group by it. The raw
            // pointer stays usable after the move because only the ownership changes hands.
            created->Init(side);
            group = created.get();
            InsertGroup(std::move(created));
        }
        group->AddPrototype(prototype);
    }
    return true;
}

vplzMultiLinesGroup* vplzPsBuildingMap::FindGroup(const P2f& key, bool atLeast) const
{
    vplzMultiLinesGroup* found = nullptr;
    for (const std::unique_ptr<vplzMultiLinesGroup>& group : m_Groups)
    {
        const P2f& own = group->GetKey();
        const bool fits = atLeast ? (own.x >= key.x && own.y >= key.y) : (own.x <= key.x && own.y <= key.y);
        // The scan goes on, so the last fitting group wins. In a list ordered 10 x 10, 10 x 20, 20
        // x 20, the key 10 x 15 with atLeast gives 20 x 20, and 15 x 25 without it gives 10 x 20.
        // Null means that none fits.
        if (fits)
            found = group.get();
    }
    return found;
}

void vplzPsBuildingMap::InsertGroup(std::unique_ptr<vplzMultiLinesGroup> group)
{
    if (!group)
        return;
    size_t at = 0;
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (vplzMultiLinesGroup::s_StandsBefore(m_Groups[i]->GetKey(), group->GetKey()))
            at = i + 1;
    m_Groups.insert(m_Groups.begin() + (std::ptrdiff_t)at, std::move(group));
}
