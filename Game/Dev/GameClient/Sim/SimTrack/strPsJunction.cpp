/*
 * Fills a pattern junction from XML, a layout entry or a saved chunk, and keeps the states a path
 * search has reached there. A search alternates between junction and track: ExpandSearch hands the
 * current state to the touching tracks, each track offers a step to the junction at its other end,
 * and StoreSearchEntry keeps a step there under an index. Steps refer back to each other by
 * junction and index, so an entry must keep its place while a search runs. Both entry functions
 * reset the list when they see a new search id, so no separate clean-up pass is needed.
 */
#include "strPsJunction.h"

#include <cstring>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
const char* const kTrack = "SimTrack";
}

MP_IMPLEMENT_PROPERTY_SET(strPsJunction)
STR_IMPLEMENT_PROPERTY_OWNER(strPsJunction)

void strPsJunction::s_FillPropertySet(mpPropertySet<strPsJunction>& set)
{
    set.AddVariable("ClassType", &strPsJunction::m_eClassType, 0, "");
    set.AddVariable("LocalPos", &strPsJunction::m_LocalPos, 0, "");
    set.AddVariable("Docking", &strPsJunction::m_eDocking, 0, "");
}

void strPsJunction::SetTag(strEJunctionTag tag, bool on)
{
    // Tags are independent bits in one word, so switching one leaves the others as they were.
    if (on)
        m_uTags |= (u32)tag;
    else
        m_uTags &= ~(u32)tag;
}

void strPsJunction::AddAllowedVehicle(u32 vehicleType)
{
    // The linear scan keeps each type listed once, and a repeated call changes nothing.
    for (u32 listed : m_vAllowedVehicles)
        if (listed == vehicleType)
            return;
    m_vAllowedVehicles.push_back(vehicleType);
}

void strPsJunction::AddTrack(strPsTrack* track)
{
    // A track listed twice would be expanded twice for each search state, so repeats are dropped
    // here.
    for (strPsTrack* listed : m_vpTracks)
        if (listed == track)
            return;
    m_vpTracks.push_back(track);
}

bool strPsJunction::IsSameAs(const strPsJunction& other) const
{
    // Compares the kind of junction, not its place: position, name, tags and docking are ignored,
    // and for the plug only its presence counts, not which plug it is.
    return m_eClassType == other.m_eClassType && (m_pPlug != nullptr) == (other.m_pPlug != nullptr);
}

bool strPsJunction::Init(strEJunctionClassType classType, const P3f& position, u32 tags, sbEDockingPos docking)
{
    m_eClassType = classType;
    m_LocalPos = position;
    // Replaces the whole tag word, unlike SetTag, which changes only the given bits.
    m_uTags = tags;
    m_eDocking = docking;
    return true;
}

bool strPsJunction::ReadFromXML(strTrackPattern*, oxXMLElement* element)
{
    // A missing element counts as success and leaves the junction unchanged.
    if (!element)
        return true;
    strTrackManager* manager = strTrackManager::s_FindInstance();
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (strcasecmp(child->GetName(), "AllowedVehicle") != 0)
            continue;
        // Without a track manager no name can be resolved, so every listed vehicle is skipped,
        // just like a name the manager does not know.
        const u32 index = manager ? manager->GetVehicleTypeId(child->GetData(), true) : strTrackManager::E_NO_VEHICLE;
        if (index != strTrackManager::E_NO_VEHICLE)
            m_vAllowedVehicles.push_back(index);
    }
    // Both elements end up as bits in m_uTags. Despite their names, neither one changes
    // m_eClassType or m_eDocking.
    for (const char* name : {"ContainerDocking", "JunctionType"})
    {
        oxXMLElement* child = element->FindPathNoCase(name);
        if (!child)
            continue;
        s32 value = 0;
        // The value must be both readable and nonzero; zero has no bit to set.
        if (strReadEnumText(child->GetData(), value, *oxEnumText<strEJunctionTag>::s_GetInstance()) && value != 0)
            SetTag((strEJunctionTag)value, true);
    }
    return true;
}

bool strPsJunction::InitFromLayoutEntry(strTrackPattern* pattern, const sltLayoutEntryJunction* entry)
{
    if (!entry)
        return false;
    m_Name = oxFixedString(entry->GetID().c_str());
    m_LocalPos = entry->GetPosition();
    // The layout height includes the plug height of its definition, which is taken off here: z 5.0
    // with a plug height of 1.5 becomes 3.5. Without a definition the height stays as given.
    if (const sltLayoutDefinition* definition = entry->GetDefinition())
        m_LocalPos.z -= definition->GetPlugHeight();
    m_eClassType = entry->m_eJunctionType;
    m_eDocking = entry->m_eDocking;
    // Overwrites all tags, so bits set earlier are lost and ADDRESS is the only one that can come
    // from a layout.
    m_uTags = entry->m_bIsAddress ? (u32)strEJunctionTag_ADDRESS : 0u;
    if (!entry->m_PlugID.IsEmpty() && pattern)
    {
        // Get-or-create lets a junction name a plug that has not been set up yet. The link is made
        // in both directions; AddJunction does not look for duplicates, so running this twice for
        // one junction lists it twice in the plug.
        strPsPlug* plug = pattern->GetOrCreatePlug(oxFixedString(entry->m_PlugID.c_str()));
        plug->AddJunction(this);
        m_pPlug = plug;
    }
    return true;
}

bool strPsJunction::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    // The same code reads and writes, so the order of the calls below is the chunk format. The
    // name, the track list and the search state are not part of it.
    save.RegisterObject(this, strESaveTag_JUNCTION);
    stream.SerializeF32(m_LocalPos.x);
    stream.SerializeF32(m_LocalPos.y);
    stream.SerializeF32(m_LocalPos.z);
    stream.SerializeU32(m_uTags);
    u32 count = (u32)m_vAllowedVehicles.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // Checked before the list is sized, so a damaged count cannot cause a huge allocation.
        // Five vehicles need 20 bytes and are refused when 16 are left. The product is formed in
        // 64 bits because a count of 0x40000001 would wrap to 4 in 32 bits. A remainder of
        // 0xFFFFFFFF turns the check off.
        if (left != 0xFFFFFFFFu && (u64)count * 4 > left)
        {
            OX_ERROR(kTrack, "Pattern junction: %u allowed vehicles run past the end of the chunk", count);
            tag.Skip();
            return false;
        }
        m_vAllowedVehicles.assign(count, 0u);
    }
    for (u32& vehicle : m_vAllowedVehicles)
        stream.SerializeU32(vehicle);
    // Enums pass through a u32 local so that they take four bytes in the stream whatever their own
    // size.
    u32 classType = (u32)m_eClassType;
    stream.SerializeU32(classType);
    m_eClassType = (strEJunctionClassType)classType;
    u32 docking = (u32)m_eDocking;
    stream.SerializeU32(docking);
    m_eDocking = (sbEDockingPos)docking;
    save.SerializePointer(m_pPlug, strESaveTag_PLUG);
    return true;
}

strSearchEntry* strPsJunction::LookupSearchEntry(u32 searchId, u16 vehicleType, s16 restriction, void* searchState,
                                                 s16 key)
{
    // The first visit by a new search drops what an older one left behind. Nothing can match after
    // that, hence the direct null.
    if (searchId != m_uSearchId)
    {
        m_uSearchId = searchId;
        m_vSearchEntries.clear();
        return nullptr;
    }
    // Runs from newest to oldest, so when the same state was stored more than once without
    // replace, the latest one is found. Testing before the decrement lets the unsigned index stop
    // at zero.
    for (u32 i = (u32)m_vSearchEntries.size(); i-- > 0;)
    {
        strSearchEntry& entry = m_vSearchEntries[i];
        if (entry.m_uVehicleType == vehicleType && entry.m_iRestriction == restriction && entry.m_iKey == key &&
            entry.m_pSearchState == searchState)
            return &entry;
    }
    return nullptr;
}

u16 strPsJunction::StoreSearchEntry(u32 searchId, const strSearchEntry& entry, bool replace)
{
    if (searchId != m_uSearchId)
    {
        m_uSearchId = searchId;
        m_vSearchEntries.clear();
    }
    if (replace)
        for (u32 i = (u32)m_vSearchEntries.size(); i-- > 0;)
            if (m_vSearchEntries[i].SameState(entry))
            {
                // Overwriting in place keeps the index valid for steps that already name it as
                // their previous entry.
                m_vSearchEntries[i] = entry;
                return (u16)i;
            }
    // Indices are 16 bits and 0xFFFF means none: the list stops growing there.
    if (m_vSearchEntries.size() >= E_NO_ENTRY)
    {
        OX_ERROR(kTrack, "Pattern junction <%s>: more than %u search entries, the entry is dropped", m_Name.c_str(),
                 (u32)E_NO_ENTRY - 1);
        return E_NO_ENTRY;
    }
    m_vSearchEntries.push_back(entry);
    return (u16)(m_vSearchEntries.size() - 1);
}

void strPsJunction::ExpandSearch(const strSearchEntry& current, u16 index, strPatternSearch& search)
{
    // The list may move while tracks hand steps back; walk a copy of the pointers.
    const oxVector<strPsTrack*> tracks = m_vpTracks;
    for (strPsTrack* track : tracks)
        if (track != current.m_pTrack)
            track->ExpandSearch(this, index, search);
}
