/*
 * Holds a track's two junction slots and keeps them in step with the junctions' links and the
 * layout entry. SetJunction works on both sides, telling the old and new junction, while AddLink,
 * ReplaceLink and RemoveLink change the track's side alone. PlaceEntity fills empty slots from the
 * entry's end names, and GetLayoutEntry writes the slots back to the entry.
 */
#include "etCoEditableTrack.h"

#include "ceEntity.h"
#include "etCoEditableJunction.h"
#include "oxString.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutEntry.h"

etCoEditableTrack::etCoEditableTrack() { BindPool("ETCOEDITABLETRACK"); }

etCoEditableTrack::~etCoEditableTrack() = default;

sltLayoutEntry* etCoEditableTrack::GetLayoutEntry()
{
    sltLayoutEntry* entry = GetEntry();
    if (entry && entry->IsType(sltELayoutEntryType_TRACK))
    {
        auto* track = static_cast<sltLayoutEntryTrack*>(entry);
        for (u32 end = 0; end < 2; ++end)
        {
            sltLayoutEntry* junction = m_apJunction[end] ? m_apJunction[end]->GetEntry() : nullptr;
            // An empty slot, or a junction whose entry is of another type, clears that end of the
            // track entry.
            track->SetJunction(end, junction && junction->IsType(sltELayoutEntryType_JUNCTION)
                                        ? static_cast<sltLayoutEntryJunction*>(junction)
                                        : nullptr);
        }
    }
    return entry;
}

oxVector<sltCoEditableData*>& etCoEditableTrack::GetLinks(s32 kind)
{
    if (kind == E_LINK_SAYNETE)
        return m_vpSaynetes;
    oxVector<sltCoEditableData*>& links = sltCoEditableData::GetLinks(kind);
    // The list is rebuilt from the slots on every call, so edits made through the returned
    // reference are lost at the next one. With slot 0 empty, junction 1 comes first in the list.
    links.clear();
    for (etCoEditableJunction* junction : m_apJunction)
        if (junction)
            links.push_back(junction);
    return links;
}

void etCoEditableTrack::ReplaceLink(sltCoEditableData* old, sltCoEditableData* replacement)
{
    // A replacement that is no junction casts to null and so empties the slot.
    auto* junction = dynamic_cast<etCoEditableJunction*>(replacement);
    for (etCoEditableJunction*& held : m_apJunction)
        if (held && held == old)
            held = junction;
}

void etCoEditableTrack::AddLink(sltCoEditableData* item)
{
    auto* junction = dynamic_cast<etCoEditableJunction*>(item);
    if (!junction)
        return;
    // Adding the same junction twice to an empty track fills slot 0, then fails both tests,
    // leaving slot 1 empty. With both slots taken the item is ignored.
    if (!m_apJunction[0] && junction != m_apJunction[1])
        m_apJunction[0] = junction;
    else if (!m_apJunction[1] && junction != m_apJunction[0])
        m_apJunction[1] = junction;
}

void etCoEditableTrack::RemoveLink(sltCoEditableData* item)
{
    if (!item)
        return;
    // One call empties at most one slot, and slot 1 is tried first.
    if (m_apJunction[1] == item)
        m_apJunction[1] = nullptr;
    else if (m_apJunction[0] == item)
        m_apJunction[0] = nullptr;
}

bool etCoEditableTrack::OnDestroy()
{
    for (etCoEditableJunction*& junction : m_apJunction)
    {
        etCoEditableJunction* held = junction;
        // Emptied before the junction is told, so code reached from its RemoveLink already finds
        // the slot empty.
        junction = nullptr;
        if (held)
            held->RemoveLink(this);
    }
    return sltCoEditableData::OnDestroy();
}

void etCoEditableTrack::SetJunction(u32 index, etCoEditableJunction* junction)
{
    if (index > 1)
        return;
    // The old junction must be told before the slot is overwritten, as the slot is the track's
    // pointer to it.
    if (m_apJunction[index])
        m_apJunction[index]->RemoveLink(this);
    m_apJunction[index] = junction;
    if (junction)
        junction->AddLink(this);
}

void etCoEditableTrack::SetJunctions(etCoEditableJunction* first, etCoEditableJunction* second)
{
    SetJunction(0, first);
    SetJunction(1, second);
}

void etCoEditableTrack::PlaceEntity()
{
    sltCoEditableData::PlaceEntity();
    sltCoEditableLayout* layout = GetOwnerLayout();
    sltLayoutEntry* entry = GetEntry();
    // One junction already set is enough to skip the lookup, so links made by hand are not
    // replaced by the entry's names.
    if (m_apJunction[0] || m_apJunction[1] || !layout || !entry || !entry->IsType(sltELayoutEntryType_TRACK))
        return;
    const auto* track = static_cast<const sltLayoutEntryTrack*>(entry);
    etCoEditableJunction* found[2] = {nullptr, nullptr};
    for (u32 end = 0; end < 2; ++end)
    {
        oxString name;
        track->GetJunctionID(end, name);
        sltCoEditableData* item = layout->FindItemByEntryID(name.c_str());
        ceEntity* entity = item ? item->GetEntity() : nullptr;
        found[end] =
            entity ? dynamic_cast<etCoEditableJunction*>(entity->GetComponentByName("ETCOEDITABLEJUNCTION")) : nullptr;
    }
    // Both ends or none: if one name is not found in the layout, both slots stay empty and a later
    // placement tries again.
    if (found[0] && found[1])
        SetJunctions(found[0], found[1]);
}
