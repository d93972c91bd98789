/*
 * Splits a junction's links into the base list and a list of its own, chosen by kind in GetLinks,
 * and unties both on destruction.
 */
#include "etCoEditableJunction.h"

#include "ceEntity.h"

etCoEditableJunction::etCoEditableJunction() { BindPool("ETCOEDITABLEJUNCTION"); }

etCoEditableJunction::~etCoEditableJunction() = default;

bool etCoEditableJunction::OnDestroy()
{
    // Both lists are copied, so the loops stay valid if an item's RemoveLink changes the
    // originals. The items must let go because a track holds a plain pointer to its junction,
    // which would otherwise dangle.
    const oxVector<sltCoEditableData*> links = sltCoEditableData::GetLinks(0);
    const oxVector<sltCoEditableData*> linked = m_vpLinked;
    m_vpLinked.clear();
    for (sltCoEditableData* item : links)
        if (item)
            item->RemoveLink(this);
    for (sltCoEditableData* item : linked)
        if (item)
            item->RemoveLink(this);
    return sltCoEditableData::OnDestroy();
}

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
