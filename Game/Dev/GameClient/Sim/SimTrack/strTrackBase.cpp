#include "strTrackBase.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"

namespace
{
const char* const kTrackChannel = "SimTrack";

// Files before version 17 carry two words ahead of each track object.
void SkipLegacyWords(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() >= 17)
        return;
    u32 words[2] = {0, 0};
    stream.Serialize(words, 4, 2);
}

// A stored count of saved pointers (4 bytes each) must fit in what is left.
bool CountFits(oxStreamIO& stream, u32 count)
{
    if (!stream.IsLoading())
        return true;
    const u32 left = stream.GetBytesLeft();
    return left == 0xFFFFFFFFu || (u64)count * 4u <= left;
}

strETrackOrientation Reversed(strETrackOrientation o)
{
    if (o == strETrackOrientation_NORMAL)
        return strETrackOrientation_REVERT;
    if (o == strETrackOrientation_REVERT)
        return strETrackOrientation_NORMAL;
    return o;
}

strETrackOrientation Union(strETrackOrientation a, strETrackOrientation b)
{
    if (a == strETrackOrientation_NONE)
        return b;
    if (b == strETrackOrientation_NONE || a == b)
        return a;
    return strETrackOrientation_BOTH;
}
} // namespace

strTrackFlood* strTrackFlood::ms_pInstalled = nullptr;

strTrackBase::~strTrackBase() = default;

bool strTrackBase::Init(strPsTrack* prototype, stConnectorBase* owner)
{
    m_pOwner = owner;
    if (prototype)
        m_vpSectionPrototype.push_back(prototype);
    return true;
}

void strTrackBase::ClearJunctions()
{
    m_apJunction[0] = nullptr;
    m_apJunction[1] = nullptr;
}

bool strTrackBase::IsKindOf(strETrackClassType classType) const
{
    return classType == strETrackClassType_BASE;
}

void strTrackBase::GetClassType(strETrackClassType& out) const
{
    out = strETrackClassType_BASE;
}

void strTrackBase::OnTrafficChange(void*, void*) {}

bool strTrackBase::QueryTrafficState(void*, void*, void*, void*, void*, void*, void*, void*)
{
    return false;
}

f32 strTrackBase::QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*)
{
    return 0.0f;
}

f32 strTrackBase::GetLengthAtJunction(const strJunctionBase* junction) const
{
    return (junction && junction == m_apJunction[1]) ? GetLength() : 0.0f;
}

f32 strTrackBase::GetSectionLength(u32 _iSection) const
{
    OX_ASSERT(_iSection < m_vfSectionLength.size(), kTrackChannel, "GetSectionLength : out of bounds");
    if (_iSection >= m_vfSectionLength.size())
        return 0.0f;
    return _iSection == 0 ? m_vfSectionLength[0] : m_vfSectionLength[_iSection] - m_vfSectionLength[_iSection - 1];
}

void strTrackBase::AddSection(f32 runningLength, strPsTrack* prototype)
{
    OX_ASSERT(m_vpSectionPrototype.size() == m_vfSectionLength.size(), kTrackChannel,
              "[strTrackBase] : vSectionPrototype & vSectionLength must have same size.");
    m_vfSectionLength.push_back(runningLength);
    m_vpSectionPrototype.push_back(prototype);
}

void strTrackBase::FindSection(f32 distance, u32& k, f32& offset, f32& sectionLength) const
{
    k = 0;
    offset = 0.0f;
    sectionLength = 1.0f;
    const u32 count = (u32)m_vfSectionLength.size();
    if (count == 0)
        return;
    for (u32 i = 0; i < count; ++i)
    {
        if (m_vfSectionLength[i] >= distance)
        {
            k = i;
            offset = i == 0 ? distance : distance - m_vfSectionLength[i - 1];
            sectionLength = GetSectionLength(i);
            return;
        }
    }
    k = count - 1;
    sectionLength = GetSectionLength(k);
    offset = sectionLength;
}

void strTrackBase::FindSectionIndex(f32 distance, u32& k) const
{
    const u32 count = (u32)m_vfSectionLength.size();
    k = 0;
    for (u32 i = 0; i < count; ++i)
        if (m_vfSectionLength[i] >= distance)
        {
            k = i;
            return;
        }
    if (count)
        k = count - 1;
}

bool strTrackBase::AllowsVehicle(u16 vehicleType) const
{
    const strPsTrack* first = GetFirstSectionPrototype();
    const strTrackParams* params = first ? first->GetParams() : nullptr;
    return params && params->HasVehicle(vehicleType);
}

strETrackOrientation strTrackBase::GetOrientation() const
{
    const strPsTrack* first = GetFirstSectionPrototype();
    return first ? first->GetOrientation() : strETrackOrientation_NONE;
}

void strTrackBase::Propagate(strJunctionBase* junction, const strPropagateRequest& request)
{
    if (!junction)
        return;
    if (request.m_uVehicleType != strPropagateRequest::E_ANY_VEHICLE && !AllowsVehicle(request.m_uVehicleType))
        return;
    const strETrackOrientation orientation = GetOrientation();
    const f32 length = GetLength();
    strJunctionBase* reached = nullptr;
    if (junction == m_apJunction[0])
    {
        if (request.m_bDirected &&
            (orientation == strETrackOrientation_REVERT || orientation == strETrackOrientation_NONE))
            return;
        reached = m_apJunction[1];
    }
    else if (junction == m_apJunction[1])
    {
        if (request.m_bDirected &&
            (orientation == strETrackOrientation_NORMAL || orientation == strETrackOrientation_NONE))
            return;
        reached = m_apJunction[0];
    }
    else
        return;
    if (strTrackFlood* flood = strTrackFlood::s_GetInstalled())
        flood->OnJunctionReached(reached, this, junction, length);
}

bool strTrackBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    SkipLegacyWords(stream, save);
    save.RegisterObject(this, strESaveTag_LANE);
    save.SerializePointer(m_pOwner, strESaveTag_CONNECTOR);
    save.SerializePointer(m_apJunction[0], strESaveTag_LANENODE);
    save.SerializePointer(m_apJunction[1], strESaveTag_LANENODE);
    stream.SerializeU32(m_uFirstSection);
    if (!m_vfSectionLength.Serialize(stream))
    {
        OX_ERROR(kTrackChannel, "Track: its section lengths run past the end of the save");
        return false;
    }
    u32 count = (u32)m_vpSectionPrototype.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        if (!CountFits(stream, count))
        {
            OX_ERROR(kTrackChannel, "Track: %u section prototypes run past the end of the save", count);
            return false;
        }
        m_vpSectionPrototype.assign(count, nullptr);
    }
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpSectionPrototype[i], strESaveTag_TRACK);
    if (stream.IsLoading() && m_vpSectionPrototype.size() != m_vfSectionLength.size())
    {
        OX_ERROR(kTrackChannel, "Track: %u section prototypes for %u section lengths", count,
                 (u32)m_vfSectionLength.size());
        return false;
    }
    return true;
}

bool strJunctionBase::Init(strPsJunction* prototype, stConnectorBase* owner)
{
    m_pPrototype = prototype;
    m_pOwner = owner;
    return true;
}

bool strJunctionBase::IsKindOf(strEJunctionClassType classType) const
{
    return classType == strEJunctionClassType_BASE;
}

void strJunctionBase::GetClassType(strEJunctionClassType& out) const
{
    out = m_pPrototype ? m_pPrototype->GetClassType() : strEJunctionClassType_BASE;
}

bool strJunctionBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    SkipLegacyWords(stream, save);
    save.RegisterObject(this, strESaveTag_LANENODE);
    save.SerializePointer(m_pOwner, strESaveTag_CONNECTOR);
    save.SerializePointer(m_pPrototype, strESaveTag_JUNCTION);
    u32 count = (u32)m_vpTrack.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        if (!CountFits(stream, count))
        {
            OX_ERROR(kTrackChannel, "Track junction: %u tracks run past the end of the save", count);
            return false;
        }
        m_vpTrack.assign(count, nullptr);
    }
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpTrack[i], strESaveTag_LANE);
    stream.SerializeU32(m_uSection);
    return true;
}

void strJunctionBase::NotifyTracks(strTrackBase* except, const strPropagateRequest& request)
{
    // A flood may add tracks here; walk a copy.
    const oxVector<strTrackBase*> tracks = m_vpTrack;
    for (strTrackBase* track : tracks)
        if (track && track != except)
            track->Propagate(this, request);
}

void strJunctionBase::AddTrack(strTrackBase* track)
{
    for (strTrackBase* listed : m_vpTrack)
        if (listed == track)
            return;
    m_vpTrack.push_back(track);
}

void strJunctionBase::RemoveTrack(strTrackBase* track)
{
    for (auto it = m_vpTrack.begin(); it != m_vpTrack.end(); ++it)
        if (*it == track)
        {
            m_vpTrack.erase(it);
            return;
        }
}

bool strJunctionBase::HasTrackOfClass(strETrackClassType classType) const
{
    for (const strTrackBase* track : m_vpTrack)
        if (track && track->IsKindOf(classType))
            return true;
    return false;
}

bool strJunctionBase::HasTrackAllowing(u16 vehicleType, bool skipConnections) const
{
    for (const strTrackBase* track : m_vpTrack)
    {
        if (!track)
            continue;
        if (skipConnections && track->IsKindOf(strETrackClassType_CONNECTION))
            continue;
        if (track->AllowsVehicle(vehicleType))
            return true;
    }
    return false;
}

void strJunctionBase::GetAllowedOrientations(strETrackOrientation& mask) const
{
    mask = strETrackOrientation_NONE;
    for (const strTrackBase* track : m_vpTrack)
    {
        if (!track || track->IsKindOf(strETrackClassType_CONNECTION))
            continue;
        strETrackOrientation o = track->GetOrientation();
        if (track->GetJunction(0) != this)
            o = Reversed(o);
        mask = Union(mask, o);
    }
}
