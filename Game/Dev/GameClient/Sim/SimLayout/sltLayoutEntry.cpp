#include "sltLayoutEntry.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpVariable.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"

#define SLT_IMPLEMENT_ENTRY_PROPERTIES(Class) MP_IMPLEMENT_PROPERTY_ACCESSORS(Class, GetProperties)

MP_IMPLEMENT_PROPERTY_SET(sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntry)

void sltLayoutEntry::s_FillPropertySet(mpPropertySet<sltLayoutEntry>& set)
{
    set.AddVariable("ID", &sltLayoutEntry::m_ID, 0, "");
    set.AddVariable("Type", &sltLayoutEntry::m_eType, 0, "");
    set.AddVariable("PrototypeFile", &sltLayoutEntry::m_PrototypeFile, 0, "");
    set.AddVariable("Position", &sltLayoutEntry::m_Position, 0, "");
    set.AddVariable("Rotation", &sltLayoutEntry::m_Rotation, 0, "");
    set.AddVariable("Scale", &sltLayoutEntry::m_Scale, 0, "");
    set.AddVariable("Docking", &sltLayoutEntry::m_eDocking, 0, "");
    set.AddVariable("Control", &sltLayoutEntry::m_eControl, 0, "");
    set.AddVariable("Positioning/PositionType", &sltLayoutEntry::m_ePositionType, 0, "");
    set.AddVariable("Positioning/OrientationType", &sltLayoutEntry::m_eOrientationType, 0, "");
    set.AddVariable("Tag", &sltLayoutEntry::GetTagsText, &sltLayoutEntry::SetTagsText, 0, "");
}

bool sltLayoutEntry::Serialize(oxXMLElement* element, bool save)
{
    if (!element)
        return true;
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(element, save ? 2 : 0);
    return true;
}

mmTransform sltLayoutEntry::GetPRS() const
{
    mmQuat rotation;
    rotation.x = m_Rotation.x;
    rotation.y = m_Rotation.y;
    rotation.z = m_Rotation.z;
    rotation.w = m_Rotation.w;
    return mmTransform(m_Position, rotation, m_Scale);
}

oxString sltLayoutEntry::GetTagsText() const { return oxString(m_Tags.GetTagsText().c_str()); }

void sltLayoutEntry::SetTagsText(const oxString& text) { m_Tags.SetTagsFromText(text.c_str()); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryJunction, sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntryJunction)

void sltLayoutEntryJunction::s_FillPropertySet(mpPropertySet<sltLayoutEntryJunction>& set)
{
    set.AddVariable("Junction/PlugID", &sltLayoutEntryJunction::m_PlugID, 0, "");
    set.AddVariable("Junction/Type", &sltLayoutEntryJunction::m_eJunctionType, 0, "");
    set.AddVariable("Junction/IsAddress", &sltLayoutEntryJunction::m_bIsAddress, 0, "");
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryTrack, sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntryTrack)

void sltLayoutEntryTrack::s_FillPropertySet(mpPropertySet<sltLayoutEntryTrack>& set)
{
    set.AddVariable("JunctionStart", &sltLayoutEntryTrack::m_JunctionStart, 0, "");
    set.AddVariable("JunctionEnd", &sltLayoutEntryTrack::m_JunctionEnd, 0, "");
    set.AddVariable("Track/Type", &sltLayoutEntryTrack::m_TrackType, 0, "");
    set.AddVariable("Track/Orientation", &sltLayoutEntryTrack::m_eOrientation, 0, "");
    set.Aggregate(
        sltTrackLiveParams::s_GetPropertySet(),
        mpMakeAccessMethod<mpMemberAggregation<sltLayoutEntryTrack, sltTrackLiveParams>>(&sltLayoutEntryTrack::m_Live),
        "Track/Live");
}

sltLayoutEntryJunction* sltLayoutEntryTrack::GetJunction(u32 end) const
{
    if (end > 1)
        return nullptr;
    if (!m_apJunction[end] && m_pDefinition)
    {
        sltLayoutEntry* found = m_pDefinition->FindEntry(end == 0 ? m_JunctionStart : m_JunctionEnd);
        if (found && found->GetType() == sltELayoutEntryType_JUNCTION)
            m_apJunction[end] = static_cast<sltLayoutEntryJunction*>(found);
    }
    return m_apJunction[end];
}

void sltLayoutEntryTrack::SetJunctionID(u32 end, const oxString& id)
{
    if (end > 1)
        return;
    oxString& current = end == 0 ? m_JunctionStart : m_JunctionEnd;
    if (strcasecmp(current.c_str(), id.c_str()) == 0)
        return;
    current = id;
    m_apJunction[end] = nullptr;
    GetJunction(end);
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryPlug, sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntryPlug)

void sltLayoutEntryPlug::s_FillPropertySet(mpPropertySet<sltLayoutEntryPlug>& set)
{
    set.AddVariable("Plug/IsAttach", &sltLayoutEntryPlug::m_bIsAttach, 0, "");
    set.AddVariable("Plug/AttachmentType", &sltLayoutEntryPlug::m_eAttachmentType, 0, "");
    set.AddVariable("Plug/HubPrototype", &sltLayoutEntryPlug::m_HubPrototype, 0, "");
}
