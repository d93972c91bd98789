#include "vplzPsMultiLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ceEntityPrototype.h"
#include "sbPsEntityPosition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"

void vplzPsMultiLines::ResetRange()
{
    m_fLineMaxY = -FLT_MAX;
    m_fLineMinY = FLT_MAX;
    m_fLineMaxX = -FLT_MAX;
    m_fLineMinX = FLT_MAX;
}

void vplzPsMultiLines::Clear()
{
    ResetRange();
    m_LineGroups.clear();
    m_BeginGroups.clear();
}

bool vplzPsMultiLines::s_IsBefore(const vplzMultiLinesGroup& a, const vplzMultiLinesGroup& b)
{
    const P2f& ka = a.GetKey();
    const P2f& kb = b.GetKey();
    if (std::fabs(ka.y - kb.y) < 0.01f)
        return kb.x < ka.x;
    return kb.y < ka.y;
}

vplzMultiLinesGroup* vplzPsMultiLines::FindInList(const GroupList& list, const P2f& key, bool atLeast)
{
    // The list is kept in group order: the last one that fits is the smallest.
    vplzMultiLinesGroup* found = nullptr;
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
    if (group && group->GetKey().x == key.x && group->GetKey().y == key.y)
    {
        group->AddPrototype(prototype);
        return true;
    }
    auto created = std::make_unique<vplzMultiLinesGroup>(kind);
    created->Init(key);
    created->AddPrototype(prototype);
    // Right after the last group that stands before it, else at the front.
    size_t at = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (s_IsBefore(*list[i], *created))
            at = i + 1;
    list.insert(list.begin() + (std::ptrdiff_t)at, std::move(created));
    return true;
}

bool vplzPsMultiLines::AddLinePrototype(ceEntityPrototype* prototype)
{
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    if (!section)
        return false;
    const P2f key = section->GetDimension();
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
