#pragma once
// Small lookups the network update's steps share: the line or junction behind
// an entity or a connector, and list helpers.
#include <algorithm>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxVector.h"
#include "sbCoBasePosition.h"
#include "sclTransportLineShape.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stJunctionOutline.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"

namespace stNetworkUpdate
{
inline stCoTransportLine* LineOf(const ceEntity* entity)
{
    return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}
inline stCoTransportLine* LineOf(const stConnectorBase* connector)
{
    return connector && connector->IsKindOf(stEConnectorKind_LINE)
               ? dynamic_cast<stCoTransportLine*>(connector->GetOwner())
               : nullptr;
}
inline stCoTransportJunction* JunctionOf(const stConnectorBase* connector)
{
    return connector && connector->IsKindOf(stEConnectorKind_JUNCTION)
               ? dynamic_cast<stCoTransportJunction*>(connector->GetOwner())
               : nullptr;
}
template <class T>
bool Contains(const oxVector<T>& list, const T& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
template <class T>
void AppendOnce(oxVector<T>& list, const T& item)
{
    if (item && !Contains(list, item))
        list.push_back(item);
}
template <class T>
void Erase(oxVector<T>& list, const T& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
template <class T>
void SortUnique(oxVector<T>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}
// The connector a collision shape stands for: a line shape's line, a
// junction outline's junction, else that of its entity's base position
// component (type 26); null when none.
inline stConnectorBase* ConnectorOfShape(sclCollisionShape* shape)
{
    if (!shape)
        return nullptr;
    if (shape->IsType(sclECollisionType_TRANSPORTLINE))
        if (stCoTransportLine* line = static_cast<sclTransportLineShape*>(shape)->GetLine())
            return line->GetConnector();
    if (auto* outline = dynamic_cast<stJunctionOutline*>(shape); outline && outline->GetOwner())
        return outline->GetOwner()->GetConnector();
    ceEntity* entity = shape->GetEntity();
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(26)) : nullptr;
    return position ? position->GetConnector() : nullptr;
}
// Sorted and unique, in entity order (addresses break no ties between
// entities): a replay meets the connectors alike.
inline void SortByEntity(oxVector<stConnectorBase*>& list)
{
    SortUnique(list);
    std::stable_sort(list.begin(), list.end(), [](const stConnectorBase* a, const stConnectorBase* b) {
        const ceEntity* ea = a ? a->GetEntity() : nullptr;
        const ceEntity* eb = b ? b->GetEntity() : nullptr;
        return (ea ? ea->GetIndex() : -1) < (eb ? eb->GetIndex() : -1);
    });
}
// The index of the plug among the line connector's two end plugs; -1 when neither.
inline s32 EndOf(const stCoTransportLine* line, const stConnectorPlug* plug)
{
    if (!line || !plug)
        return -1;
    if (line->GetPlug(0) == plug)
        return 0;
    return line->GetPlug(1) == plug ? 1 : -1;
}
inline P2f Flat(const P3f& p) { return P2f(p.x, p.y); }
inline ceEntityPrototype* PrototypeOf(const stCoTransportLine* line)
{
    return line && line->GetEntity() ? line->GetEntity()->GetPrototype() : nullptr;
}
// The section's foundation prototype allows roads to cross it (so does no foundation).
inline bool SectionAllowsIntersection(const stTransportSection* section)
{
    const ceEntityPrototype* prototype = section ? section->GetFoundation().m_pPrototype : nullptr;
    const auto* foundation = prototype ? dynamic_cast<const stPsTransportLine*>(
                                             prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                       : nullptr;
    return !foundation || foundation->GetAllowIntersection();
}
} // namespace stNetworkUpdate
