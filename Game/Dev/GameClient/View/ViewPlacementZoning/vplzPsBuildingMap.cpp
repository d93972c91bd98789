#include "vplzPsBuildingMap.h"

#include <algorithm>

#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"
#include "sbEPrototypeSection.h"
#include "sbPsEntityPosition.h"
#include "vplPsPlacingZone.h"
#include "vplzRoadmapZoneParams.h"

namespace
{
constexpr f32 k_fLargest = 3.4028235e38f;
}

bool vplzPsBuildingMap::Clear()
{
    m_Candidates.Clear();
    return true;
}

bool vplzPsBuildingMap::InitFromSection(vplPsPlacingZone& section)
{
    m_Candidates.Clear();
    section.FillAllResults(m_Candidates);
    m_bTurnToIntern = vplzReadBool(section, "TurnToIntern", true);
    m_bSortStripBuildingByLength = vplzReadBool(section, "SortStripBuildingByLength", false);
    return Rebuild();
}

bool vplzPsBuildingMap::LoadFromEntity(ceEntityPrototype* prototype) { return prototype != nullptr; }

bool vplzPsBuildingMap::Rebuild()
{
    m_fMaxX = m_fMaxY = -k_fLargest;
    m_fMinX = m_fMinY = k_fLargest;
    for (const vplzZoneCategory& category : m_Candidates.GetCategories())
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
    for (const P2f& side : {size, P2f(size.y, size.x)})
    {
        m_fMaxX = std::max(m_fMaxX, side.x);
        m_fMinX = std::min(m_fMinX, side.x);
        m_fMaxY = std::max(m_fMaxY, side.y);
        m_fMinY = std::min(m_fMinY, side.y);
    }
    return true;
}
