#include "etCoEditableJunction.h"

#include "ceEntity.h"

etCoEditableJunction::etCoEditableJunction() { BindPool("ETCOEDITABLEJUNCTION"); }

etCoEditableJunction::~etCoEditableJunction() = default;

oxVector<sltCoEditableData*>& etCoEditableJunction::GetLinks(s32 kind)
{
    if (kind == E_LINK_TRACK || kind == E_LINK_ACTOR)
        return m_vpLinked;
    return sltCoEditableData::GetLinks(kind);
}

bool etCoEditableJunction::CanLink(const ceEntity* entity) const
{
    const ceComponent* other = entity ? entity->GetComponentByName("ETCOEDITABLEJUNCTION") : nullptr;
    return other && other != this;
}
