/*
 * Gives layout entries their properties, their XML reading and writing, and a direct copy that
 * stands in for a write and reread. Each class registers its properties by path in
 * s_FillPropertySet, and the base Serialize and CopyPropertiesTo walk the resulting tree, so a
 * property must be registered to be saved. Tracks differ in two ways: they find their junctions by
 * ID through the owning definition and cache the pointers, and they are stored with the end of
 * smaller x first, which both of their overrides have to respect.
 */
#include "sltLayoutEntry.h"

#include <strings.h>
#include <utility>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestriction.h"
#include "mpVariable.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"

#define SLT_IMPLEMENT_ENTRY_PROPERTIES(Class) MP_IMPLEMENT_PROPERTY_ACCESSORS(Class, GetProperties)

MP_IMPLEMENT_PROPERTY_SET(sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntry)

void sltLayoutEntry::s_FillPropertySet(mpPropertySet<sltLayoutEntry>& set)
{
    set.AddVariable("ID", &sltLayoutEntry::m_ID, 0, "");
    // Read-only to users of the properties, but a file read lifts the flag and can overwrite it,
    // which is why Serialize checks the kind afterwards.
    set.AddVariable("Type", &sltLayoutEntry::m_eType, mpEFlag_READONLY, "");
    set.AddVariable("PrototypeFile", &sltLayoutEntry::m_PrototypeFile, mpEFlag_DEBUG, "");
    set.AddVariable("Position", &sltLayoutEntry::m_Position, 0, "");
    set.AddVariable("Rotation", &sltLayoutEntry::m_Rotation, 0, "");
    set.AddVariable("Scale", &sltLayoutEntry::m_Scale, 0, "");
    set.AddVariable("Docking", &sltLayoutEntry::m_eDocking, 0, "");
    set.AddVariable("Control", &sltLayoutEntry::m_eControl, 0, "");
    set.AddVariable("Positioning/PositionType", &sltLayoutEntry::m_ePositionType, 0, "");
    set.AddVariable("Positioning/OrientationType", &sltLayoutEntry::m_eOrientationType, 0, "");
    // No text is stored: it is made from m_Tags when asked for and parsed back into them when set.
    set.AddVariable("Tag", &sltLayoutEntry::GetTagsText, &sltLayoutEntry::SetTagsText, 0, "");
}

bool sltLayoutEntry::Serialize(oxXMLElement* element, bool save)
{
    if (!element)
        return true;
    // Remembered before the read, which may overwrite m_eType. An entry that is still UNDEFINED
    // accepts whatever kind the file names, as it has none to defend.
    const sltELayoutEntryType kind = m_eType;
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(element, save ? 2 : 0);
    // An entry's kind is that of its class: a file cannot turn a plug into a track.
    if (!save && kind != sltELayoutEntryType_UNDEFINED && m_eType != kind)
    {
        // The name of the rejected kind must be taken before m_eType is put back, because
        // GetTypeName describes the current value. The other properties read from the element are
        // kept.
        const oxString read = GetTypeName();
        m_eType = kind;
        OX_ERROR("SIMLAYOUT",
                 "sltLayoutEntry::Serialize: entry <%s> of kind %s can't be read as kind %s; it keeps its kind",
                 m_ID.c_str(), GetTypeName().c_str(), read.c_str());
    }
    return true;
}

namespace
{
// Flags whose XML form the value copy does not repeat: such a tree is copied through XML.
bool HasFlagsOfTheXMLForm(mpProperty& node)
{
    if (mpBaseVariable* variable = node.GetUnboundVariable())
        if (variable->HasFlag(mpEFlag_CDATA) || variable->HasFlag(mpEFlag_INHERITED))
            return true;
    // One flagged node anywhere in the tree refuses all of it. The check runs before the first
    // value is copied, so a refusal never leaves a target half filled.
    for (s32 i = 0; i < node.GetChildCount(); ++i)
        if (mpProperty* son = node.GetChild(i); son && HasFlagsOfTheXMLForm(*son))
            return true;
    return false;
}

// One node as the XML writer (mode 2) stores it and the reader (mode 0) reads
// it back, the value taken whole instead of through its text (which carries
// every value of these types unchanged): set on the target with its read-only
// flag and restriction lifted, as files are read.
void CopyNodeValue(mpProperty& node, void* source, void* target)
{
    if (mpBaseVariable* from = node.GetVariable(source))
    {
        // The node's one variable is bound to one object at a time: the value is
        // held apart (a read-only value would not even reach the holder).
        const mpRestrictionPtr restriction = from->GetRestriction();
        // Restriction and flags belong to the node's variable, which also serves other objects, so
        // they are saved here and must be put back below.
        const u8 flags = from->GetFlags();
        from->SetRestriction(mpRestrictionPtr());
        from->ClearFlag(mpEFlag_READONLY);
        mpBaseVariable* value = from->CreateDynVariable();
        // Binds the node to the target, after which the source can no longer be read through it;
        // the value therefore has to be in the holder by now.
        if (mpBaseVariable* to = value ? node.GetVariable(target) : nullptr)
        {
            value->ClearFlag(mpEFlag_READONLY);
            value->SetRestriction(mpRestrictionPtr());
            to->Copy(value);
        }
        OX_DELETE(value);
        // Restored outside the inner condition, so the node is put right even when no holder could
        // be made and nothing was copied.
        from->SetRestriction(restriction);
        from->SetFlags(flags);
    }
    for (s32 i = 0; i < node.GetChildCount(); ++i)
        if (mpProperty* son = node.GetChild(i))
            CopyNodeValue(*son, source, target);
}
} // namespace

bool sltLayoutEntry::CopyPropertiesTo(sltLayoutEntry& target)
{
    mpIterator from;
    mpIterator to;
    GetProperties(from);
    target.GetProperties(to);
    mpProperty* root = from.GetCurrentNode();
    // These tests come before any change, so false means the target is untouched. Entries with
    // different property sets, such as a plug and a track, are refused, and so is a copy onto
    // itself.
    if (&target == this || !root || from.GetPropertySet() != to.GetPropertySet() || !to.GetInstance())
        return false;
    // The copy has to start at the top of the tree, or the properties beside and above the
    // iterator's node would be missed.
    while (root->GetParent())
        root = root->GetParent();
    if (HasFlagsOfTheXMLForm(*root))
        return false;
    CopyNodeValue(*root, from.GetInstance(), to.GetInstance());
    return true;
}

mmQuat sltLayoutEntry::GetRotation() const
{
    // Copied component by component without normalising, so a caller gets the rotation exactly as
    // it was stored or read.
    mmQuat rotation;
    rotation.x = m_Rotation.x;
    rotation.y = m_Rotation.y;
    rotation.z = m_Rotation.z;
    rotation.w = m_Rotation.w;
    return rotation;
}

void sltLayoutEntry::GetTransform(P3f& position, mmQuat& rotation, P3f& scale) const
{
    position = m_Position;
    rotation = GetRotation();
    scale = m_Scale;
}

void sltLayoutEntry::SetTransform(const P3f& position, const mmQuat& rotation, const P3f& scale)
{
    m_Position = position;
    SetRotation(rotation);
    m_Scale = scale;
}

void sltLayoutEntry::SetTransform(const mmTransform& transform)
{
    SetTransform(transform.m_Position, transform.m_Rotation, transform.m_Scale);
}

mmTransform sltLayoutEntry::GetPRS() const { return mmTransform(m_Position, GetRotation(), m_Scale); }

oxString sltLayoutEntry::GetTypeName() const
{
    if (const oxFixedString* name = oxEnumText<sltELayoutEntryType>::s_GetInstance()->GetText((s32)m_eType))
        return oxString(name->c_str());
    oxString number;
    number.Format("%d", (s32)m_eType);
    return number;
}

// The text must be an enum text from start to end: if the reader stops at 4 of the 6 characters of
// "PLUG x", the result is false. On failure value is not touched, so a default set by the caller
// survives. Null is treated as empty text.
bool sltParseEnumText(const oxEnumTextBase& table, const char* text, s32& value)
{
    const oxString whole(text ? text : "");
    u32 pos = 0;
    s32 read = 0;
    if (!oxEnumReadText(table, whole, pos, read) || pos != whole.GetLength())
        return false;
    value = read;
    return true;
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
    // The junction IDs are read-only as properties. Code changes them through SetJunctionID, which
    // also drops the cached pointer that belongs to the old ID.
    set.AddVariable("JunctionStart", &sltLayoutEntryTrack::m_JunctionStart, mpEFlag_READONLY, "");
    set.AddVariable("JunctionEnd", &sltLayoutEntryTrack::m_JunctionEnd, mpEFlag_READONLY, "");
    set.AddVariable("Track/Type", &sltLayoutEntryTrack::GetTrackType, &sltLayoutEntryTrack::SetTrackType, 0, "");
    set.AddVariable("Track/Orientation", &sltLayoutEntryTrack::GetOrientation, &sltLayoutEntryTrack::SetOrientation, 0,
                    "");
    // The live parameters have a property set of their own, which is hung in below "Track/Live"
    // and reaches its object through m_Live.
    set.Aggregate(
        sltTrackLiveParams::s_GetPropertySet(),
        mpMakeAccessMethod<mpMemberAggregation<sltLayoutEntryTrack, sltTrackLiveParams>>(&sltLayoutEntryTrack::m_Live),
        "Track/Live");
}

sltLayoutEntryJunction* sltLayoutEntryTrack::GetJunction(u32 end) const
{
    if (end > 1)
        return nullptr;
    // Looked up on first use and then cached. A failed search is not remembered, so a track read
    // before its junction finds it on a later call, once the definition holds it.
    if (!m_apJunction[end] && m_pDefinition)
    {
        sltLayoutEntry* found = m_pDefinition->FindEntry(end == 0 ? m_JunctionStart : m_JunctionEnd);
        // An entry of another kind may carry the ID; the test of the kind is what makes the cast
        // below valid.
        if (found && found->GetType() == sltELayoutEntryType_JUNCTION)
            m_apJunction[end] = static_cast<sltLayoutEntryJunction*>(found);
    }
    return m_apJunction[end];
}

void sltLayoutEntryTrack::GetJunctionID(u32 end, oxString& out) const
{
    // With any end other than 0 or 1, out keeps what it held.
    if (end == 0)
        out = m_JunctionStart;
    else if (end == 1)
        out = m_JunctionEnd;
}

void sltLayoutEntryTrack::SetJunctionID(u32 end, const oxString& id)
{
    if (end > 1)
        return;
    oxString& current = end == 0 ? m_JunctionStart : m_JunctionEnd;
    // IDs that differ only in case count as equal, as they do in FindEntry, so the stored spelling
    // and the cached pointer both stay.
    if (strcasecmp(current.c_str(), id.c_str()) == 0)
        return;
    current = id;
    // The old pointer must go first, because GetJunction returns a cached one without comparing
    // IDs.
    m_apJunction[end] = nullptr;
    GetJunction(end);
}

// Only the ID is taken over; the pointer is then searched for in this track's own definition, so
// the junction passed in may belong to another one. Null clears the ID.
void sltLayoutEntryTrack::SetJunction(u32 end, const sltLayoutEntryJunction* junction)
{
    SetJunctionID(end, junction ? junction->GetID() : oxString());
}

strETrackOrientation sltLayoutEntryTrack::s_Reverse(strETrackOrientation orientation)
{
    if (orientation == strETrackOrientation_NORMAL)
        return strETrackOrientation_REVERT;
    if (orientation == strETrackOrientation_REVERT)
        return strETrackOrientation_NORMAL;
    // Other orientations have no opposite here and pass unchanged, so reversing twice gives back
    // the value it started from.
    return orientation;
}

// Doing this twice restores the track. The cached junction pointers are not swapped, so a caller
// must either swap back, as Serialize does, or clear them first, as CopyPropertiesTo does.
void sltLayoutEntryTrack::SwapEnds()
{
    std::swap(m_JunctionStart, m_JunctionEnd);
    m_eOrientation = s_Reverse(m_eOrientation);
}

// True when the end junction lies at a smaller x than the start: start at 5 and end at 2 swap,
// equal values do not. If either junction cannot be found, the order stays.
bool sltLayoutEntryTrack::WritesEndsSwapped() const
{
    const sltLayoutEntryJunction* start = GetJunction(0);
    const sltLayoutEntryJunction* end = GetJunction(1);
    // A coordinate that is not a number compares false and keeps the order.
    return start && end && end->GetPosition().x < start->GetPosition().x;
}

bool sltLayoutEntryTrack::Serialize(oxXMLElement* element, bool save)
{
    // Decided once, so that both swaps below depend on the same answer and the track leaves a save
    // as it entered. Loading never swaps and takes the order found in the file.
    const bool swapped = save && WritesEndsSwapped();
    if (swapped)
        SwapEnds();
    const bool result = sltLayoutEntry::Serialize(element, save);
    if (swapped)
        SwapEnds();
    return result;
}

bool sltLayoutEntryTrack::CopyPropertiesTo(sltLayoutEntry& target)
{
    if (!s_CopyFields(*this, target))
        return false;
    sltLayoutEntryTrack& copy = static_cast<sltLayoutEntryTrack&>(target);
    // These pointers were found for the target's former IDs. Cleared, they are looked up again by
    // the new IDs in the target's own definition.
    copy.m_apJunction[0] = copy.m_apJunction[1] = nullptr;
    // The source is asked and not the copy, which may have no definition yet in which to find its
    // junctions. The swap gives the copy the same order of ends as a write and reread would.
    if (WritesEndsSwapped())
        copy.SwapEnds();
    return true;
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryPlug, sltLayoutEntry)
SLT_IMPLEMENT_ENTRY_PROPERTIES(sltLayoutEntryPlug)

void sltLayoutEntryPlug::s_FillPropertySet(mpPropertySet<sltLayoutEntryPlug>& set)
{
    set.AddVariable("Plug/IsAttach", &sltLayoutEntryPlug::IsAttach, &sltLayoutEntryPlug::SetIsAttach, 0, "");
    set.AddVariable("Plug/AttachmentType", &sltLayoutEntryPlug::m_eAttachmentType, 0, "");
    set.AddVariable("Plug/HubPrototype", &sltLayoutEntryPlug::m_HubPrototype, 0, "");
}

// Does nothing for a null node or one without a variable. CopyNodeValue lifts restrictions while
// it copies, so a name that does not fit the patterns is still copied.
void sltLayoutEntry::s_SetFileFilter(mpProperty* node, const char* patterns)
{
    if (mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr)
        variable->SetRestriction(mpRestriction<oxString>::MakeFileFilter(oxString("./"), patterns));
}
