/*
 * Loads the tracks of a pattern and carries a path search across them. A track refers to its two
 * junctions by pointer, and the order of that pair defines its direction: NORMAL runs from
 * junction 0 to junction 1, REVERT the other way. Loaders ask the pattern for junctions by number
 * or name, creating them when needed. During a search a junction calls ExpandSearch, which works
 * out the far end and its cost and leaves the decision to keep the step to the search object.
 */
#include "strPsTrack.h"

#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "ctTagContainer.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "strPsJunction.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

MP_IMPLEMENT_PROPERTY_SET(strPsTrack)
STR_IMPLEMENT_PROPERTY_OWNER(strPsTrack)

void strPsTrack::s_FillPropertySet(mpPropertySet<strPsTrack>& set)
{
    set.AddVariable("Orientation", &strPsTrack::m_eOrientation, 0, "");
}

void strPsTrack::Destroy()
{
    // Junctions are only referenced, so their pointers are just dropped. The control points belong
    // to the track, and its destructor does not free them, so this has to run before a track is
    // discarded. A second call does nothing more.
    m_apJunction[0] = m_apJunction[1] = nullptr;
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
}

strETrackClassType strPsTrack::GetClassType() const
{
    return m_pParams ? m_pParams->GetClassType() : strETrackClassType_BASE;
}

bool strPsTrack::IsSameAs(const strPsTrack& other) const
{
    // A track without parameters equals nothing, not even itself.
    if (!m_pParams || !other.m_pParams)
        return false;
    if (m_pParams->GetClassType() != other.m_pParams->GetClassType())
        return false;
    // Only the other track's parameters are tested for being obsolete, so swapping the two tracks
    // can change the answer.
    if (other.m_pParams->IsObsolete())
        return false;
    return m_eOrientation == other.m_eOrientation;
}

bool strPsTrack::MatchesTags(const oxVector<ctTag*>& tags) const
{
    // An untagged track fits any request, even an empty list; a tagged one needs its exact tag
    // object in the list.
    if (!m_pTag)
        return true;
    for (ctTag* tag : tags)
        if (tag == m_pTag)
            return true;
    return false;
}

bool strPsTrack::ReadFromXML(strTrackPattern* pattern, oxXMLElement* element)
{
    if (!element || !pattern)
        return true;
    if (oxXMLElement* junctions = element->FindPathNoCase("Junctions"))
    {
        const char* text = junctions->GetData();
        u32 position = 0;
        s32 first = 0, second = 0;
        // Both numbers are parsed before a junction is requested, so a list with only one number
        // creates no junctions and leaves the ends as they were.
        if (strParseNextS32(first, text, position))
        {
            if (text[position])
                ++position;
            if (strParseNextS32(second, text, position))
            {
                strPsJunction* start = pattern->GetOrCreateDefaultJunction(first);
                strPsJunction* end = pattern->GetOrCreateDefaultJunction(second);
                if (start && end)
                    SetJunctions(start, end);
            }
        }
    }
    if (oxXMLElement* params = element->FindPathNoCase("Params"))
        if (strTrackManager* manager = strTrackManager::s_FindInstance())
            m_pParams = manager->FindParams(params->GetData());
    return true;
}

bool strPsTrack::InitFromLayoutEntry(strTrackPattern* pattern, const sltLayoutEntryTrack* entry)
{
    if (!entry)
    {
        OX_ASSERT(entry, "SIM", "[strPsTrack] NULL pointer!");
        return false;
    }
    m_Name = oxFixedString(entry->GetID().c_str());
    strTrackManager* manager = strTrackManager::s_FindInstance();
    m_pParams = manager ? manager->FindParams(entry->m_TrackType.c_str()) : nullptr;
    m_Live = entry->m_Live;
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
    m_eOrientation = entry->m_eOrientation;
    for (u32 end = 0; end < 2; ++end)
    {
        // An end without a layout junction becomes null, and ExpandSearch then refuses the track
        // from either side.
        const sltLayoutEntryJunction* junction = entry->GetJunction(end);
        m_apJunction[end] =
            (junction && pattern) ? pattern->GetOrCreateJunction(oxFixedString(junction->GetID().c_str())) : nullptr;
    }
    // Only the first tag counts. An entry without tags leaves the present tag in place.
    if (!entry->GetTags().GetTags().empty())
        m_pTag = entry->GetTags().GetTags()[0];
    return true;
}

bool strPsTrack::Serialize(oxStreamIO& stream, cbSave& save)
{
    // Saves up to version 16 hold eight extra bytes here, which must be consumed to keep the
    // following fields aligned.
    const bool old = save.GetVersion() <= 16;
    u8 zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (old)
        stream.Serialize(zeros, 1, 8);
    save.RegisterObject(this, strESaveTag_TRACK);
    u32 orientation = (u32)m_eOrientation;
    stream.SerializeU32(orientation);
    m_eOrientation = (strETrackOrientation)(s32)orientation;
    save.SerializePointer(m_pParams, strESaveTag_PARAMS);
    save.SerializePointer(m_apJunction[0], strESaveTag_JUNCTION);
    save.SerializePointer(m_apJunction[1], strESaveTag_JUNCTION);
    m_Live.Serialize(stream, save.GetVersion());
    // Carries no data, but the byte is part of the format; dropping it would shift everything read
    // after it.
    u8 spare = 0;
    stream.SerializeU8(spare);
    return true;
}

void strPsTrack::ExpandSearch(strPsJunction* from, u16 index, strPatternSearch& search)
{
    if (!from)
        return;
    // Taken by value because OfferStep may lead to entries being stored, which can move the list
    // that a reference would point into.
    const strSearchEntry current = from->GetSearchEntry(index);
    // With the filter on, the parameters must admit the vehicle, and only states with restriction
    // -1 may pass.
    if (search.m_bVehicleFilter)
        if (!m_pParams || !m_pParams->HasVehicle(current.m_uVehicleType) || current.m_iRestriction != -1)
            return;
    strPsJunction* target = nullptr;
    if (from == m_apJunction[0])
    {
        // One-way searches block just the opposing direction; other orientations can be crossed
        // from both ends.
        if (search.m_bOneWay && m_eOrientation == strETrackOrientation_REVERT)
            return;
        target = m_apJunction[1];
    }
    else if (from == m_apJunction[1])
    {
        if (search.m_bOneWay && m_eOrientation == strETrackOrientation_NORMAL)
            return;
        target = m_apJunction[0];
    }
    // Also catches a caller that is at neither end of this track, since target is then still null.
    if (!target || !m_apJunction[0] || !m_apJunction[1])
        return;
    // The step inherits the search state and the cost so far; only the back links change. Its own
    // cost is passed separately and not added here.
    strSearchEntry step = current;
    step.m_uPreviousEntry = index;
    step.m_pPreviousJunction = from;
    step.m_pTrack = this;
    const P3f& a = m_apJunction[0]->GetLocalPos();
    const P3f& b = m_apJunction[1]->GetLocalPos();
    // Length is measured on the ground plane: ends at (0, 0, 0) and (3, 4, 10) cost 5, whatever
    // the height difference.
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    search.OfferStep(target, step, std::sqrt(dx * dx + dy * dy));
}
