/*
 * Fills a parameter set from XML or from a save chunk and answers which vehicles it allows, how
 * fast they may go and whether another set can stand in for it. Simple values reach the members
 * through the property tables, and ReadFromXML adds what those do not cover, the vehicle records
 * and tag bits. Serialize runs one field sequence for both directions, so the order of its calls
 * is the file format. The lookups scan the vehicle list from the front, so the first record of a
 * type decides.
 */
#include "strTrackParams.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "strTrackManager.h"

namespace
{
const char* const kTrackParamsTrack = "SimTrack";
// Matches the loop at the end of Serialize: reserved word 4, type 4, byte 1, padding 3, speed 4.
// It has to change together with that loop.
constexpr u32 kVehicleRecordSize = 16;
} // namespace

MP_IMPLEMENT_PROPERTY_SET(strTrackVehicleParams)
STR_IMPLEMENT_PROPERTY_OWNER(strTrackVehicleParams)

void strTrackVehicleParams::s_FillPropertySet(mpPropertySet<strTrackVehicleParams>& set)
{
    // Bound to the accessors and not the member, so a value of 50 is stored as about 13.9.
    set.AddVariable("MaxSpeed", &strTrackVehicleParams::GetMaxSpeedKmh, &strTrackVehicleParams::SetMaxSpeedKmh, 0, "");
}

MP_IMPLEMENT_PROPERTY_SET(strTrackParams)
STR_IMPLEMENT_PROPERTY_OWNER(strTrackParams)

void strTrackParams::s_FillPropertySet(mpPropertySet<strTrackParams>& set)
{
    set.AddVariable("ClassType", &strTrackParams::m_eClassType, 0, "");
    set.AddVariable("Capacity", &strTrackParams::m_uCapacity, 0, "");
    set.AddVariable("MaxTrafficJamRatio", &strTrackParams::m_fMaxTrafficJamRatio, 0, "");
    set.AddVariable("TrafficBehaviour", &strTrackParams::m_eTrafficBehaviour, 0, "");
    set.AddVariable("TrafficEnabled", &strTrackParams::m_bTrafficEnabled, 0, "");
}

// Adds to the vehicle list and tag bits without clearing them, so a second call accumulates. The
// properties should be applied before it, because its last step checks the jam ratio found at that
// moment.
bool strTrackParams::ReadFromXML(oxXML*, oxXMLElement* element)
{
    if (!element)
        return false;
    strTrackManager* manager = strTrackManager::s_FindInstance();
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (strcasecmp(child->GetName(), "Vehicle") != 0)
            continue;
        // 0xFFFFFFFF marks a type that cannot be resolved. Without a manager that is the case for
        // each Vehicle element, and they are skipped.
        const u32 index = manager ? manager->GetVehicleTypeId(child->GetData(), true) : 0xFFFFFFFFu;
        if (index == 0xFFFFFFFFu)
            continue;
        strTrackVehicleParams record;
        mpIterator iterator;
        record.GetIterator(iterator);
        strReadDataProperties(iterator, child);
        // The type comes from the element's own text and is set after the properties; a record
        // without MaxSpeed keeps the default speed.
        record.m_iVehicleType = (s32)index;
        m_vVehicles.push_back(record);
    }
    if (oxXMLElement* tag = element->FindPathNoCase("TrackTag"))
    {
        s32 value = 0;
        if (strReadEnumText(tag->GetData(), value, *oxEnumText<strETrackTag>::s_GetInstance()) && value != 0)
            m_uTrackTags |= (u32)value;
    }
    // A lane that may never fill would divide by nothing useful later.
    if (!(m_fMaxTrafficJamRatio > 0.0f))
    {
        // Because the test is written as "not greater than zero", NaN ends up here too.
        OX_ERROR(kTrackParamsTrack, "Track parameters <%s>: MaxTrafficJamRatio %g is not positive, 10 is kept",
                 element->GetData(), (double)m_fMaxTrafficJamRatio);
        m_fMaxTrafficJamRatio = 10.0f;
    }
    return true;
}

void strTrackParams::SetTag(strETrackTag tag, bool on)
{
    if (on)
        m_uTrackTags |= (u32)tag;
    else
        m_uTrackTags &= ~(u32)tag;
}

bool strTrackParams::HasVehicle(u32 vehicleType) const
{
    for (const strTrackVehicleParams& record : m_vVehicles)
        if ((u32)record.m_iVehicleType == vehicleType)
            return true;
    return false;
}

// Returns 0 for a type that is not listed; HasVehicle tells that apart from a listed speed of 0.
f32 strTrackParams::GetMaxSpeed(u32 vehicleType) const
{
    for (const strTrackVehicleParams& record : m_vVehicles)
        if ((u32)record.m_iVehicleType == vehicleType)
            return record.m_fMaxSpeed;
    return 0.0f;
}

// True when the class is equal and other allows each vehicle type of this set; extra types in
// other do not matter. Capacity, speeds, behaviour and tags are not compared. The size test counts
// duplicates, so a list of 1, 1 is not compatible with a list of 1.
bool strTrackParams::IsCompatibleWith(const strTrackParams& other) const
{
    if (m_eClassType != other.m_eClassType)
        return false;
    if (m_vVehicles.size() > other.m_vVehicles.size())
        return false;
    for (const strTrackVehicleParams& record : m_vVehicles)
        if (!other.HasVehicle((u32)record.m_iVehicleType))
            return false;
    return true;
}

bool strTrackParams::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    // The identity sits in front of the fields, so this call cannot move below them.
    save.RegisterObject(this, strESaveTag_PARAMS);
    stream.SerializeU32(m_uCapacity);
    // Version 0 has no ratio, and the member then keeps the value it had.
    if (tag.GetVersion() >= 1)
        stream.SerializeF32(m_fMaxTrafficJamRatio);
    stream.SerializeU32(m_uTrackTags);
    m_Name.Serialize(stream);
    // Read as plain integers so that the range can be checked before they become enum values.
    s32 classType = (s32)m_eClassType;
    stream.SerializeObject(classType);
    s32 behaviour = (s32)m_eTrafficBehaviour;
    stream.SerializeObject(behaviour);
    // Traffic behaviour COUNT is the "none" of a set without traffic.
    if (reading && (classType < 0 || classType >= (s32)strETrackClassType_COUNT || behaviour < 0 ||
                    behaviour > (s32)stETrafficBehaviour_COUNT))
    {
        OX_ERROR(kTrackParamsTrack, "Track parameters <%s>: class type %d or traffic behaviour %d is unknown",
                 m_Name.c_str(), classType, behaviour);
        tag.Skip();
        return false;
    }
    m_eClassType = (strETrackClassType)classType;
    m_eTrafficBehaviour = (stETrafficBehaviour)behaviour;
    u32 count = (u32)m_vVehicles.size();
    stream.SerializeU32(count);
    if (reading)
    {
        // Refuses an impossible count before the list is allocated: 100 bytes left allow 6 records
        // (96), not 7 (112). 0xFFFFFFFF means that the size is unknown, and the check is passed
        // over.
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * kVehicleRecordSize > left)
        {
            OX_ERROR(kTrackParamsTrack, "Track parameters <%s>: %u vehicle records run past the end of the chunk",
                     m_Name.c_str(), count);
            tag.Skip();
            return false;
        }
        // Replaces any earlier records, so the loop below reads exactly count of them.
        m_vVehicles.assign(count, strTrackVehicleParams());
    }
    for (strTrackVehicleParams& record : m_vVehicles)
    {
        // Reserved fields are written as zero and dropped on reading, which keeps the record at
        // its fixed size.
        u32 reserved = 0;
        stream.SerializeU32(reserved);
        stream.SerializeS32(record.m_iVehicleType);
        stream.SerializeU8(record.m_uReserved);
        u8 padding[3] = {0, 0, 0};
        stream.Serialize(padding, 1, 3);
        stream.SerializeF32(record.m_fMaxSpeed);
    }
    return true;
}
