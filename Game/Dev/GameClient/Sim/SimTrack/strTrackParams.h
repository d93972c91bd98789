#pragma once
// A named bundle of traffic rules shared by many tracks: class, capacity, jam
// ratio, behaviour, tag bits and the top speed of each allowed vehicle type.
#include "oxFixedString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
class oxXML;
class oxXMLElement;

class strTrackVehicleParams
{
    STR_DECLARE_PROPERTY_SET(strTrackVehicleParams)
public:
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~strTrackVehicleParams() = default;

    // The property is in km/h; the speed is held in m/s.
    f32 GetMaxSpeedKmh() const { return m_fMaxSpeed * 3.6f; }
    void SetMaxSpeedKmh(f32 kmh) { m_fMaxSpeed = kmh / 3.6f; }

    s32 m_iVehicleType = 0;
    u8 m_uReserved = 0;
    f32 m_fMaxSpeed = 13.9f;
};

class strTrackParams
{
    STR_DECLARE_PROPERTY_SET(strTrackParams)
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    strTrackParams() = default;
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~strTrackParams() = default;

    // The children the property system does not read: "Vehicle" and "TrackTag".
    bool ReadFromXML(oxXML* document, oxXMLElement* element);
    // Chunk of version 1; false (logged) for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    void SetName(const char* text) { m_Name = text ? text : ""; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    const oxFixedString& GetName() const { return m_Name; }
    void SetIndex(s32 index) { m_iIndex = index; }
    s32 GetIndex() const { return m_iIndex; }
    void SetObsolete(bool obsolete) { m_bObsolete = obsolete; }
    bool IsObsolete() const { return m_bObsolete; }

    strETrackClassType GetClassType() const { return m_eClassType; }
    u32 GetCapacity() const { return m_uCapacity; }
    f32 GetMaxTrafficJamRatio() const { return m_fMaxTrafficJamRatio; }
    bool IsTrafficEnabled() const { return m_bTrafficEnabled; }
    stETrafficBehaviour GetTrafficBehaviour() const { return m_eTrafficBehaviour; }
    bool HasTag(strETrackTag tag) const { return (m_uTrackTags & (u32)tag) != 0; }
    void SetTag(strETrackTag tag, bool on);
    u32 GetTags() const { return m_uTrackTags; }
    bool HasVehicle(u32 vehicleType) const;
    f32 GetMaxSpeed(u32 vehicleType) const;
    const oxVector<strTrackVehicleParams>& GetVehicleParams() const { return m_vVehicles; }
    oxVector<strTrackVehicleParams>& GetVehicleParams() { return m_vVehicles; }
    bool IsCompatibleWith(const strTrackParams& other) const;

    // Neither has a default of its own in the file format: one vehicle per lane
    // (lanes divide by it) and the plain class.
    u32 m_uCapacity = 1;
    f32 m_fMaxTrafficJamRatio = 10.0f;
    u32 m_uTrackTags = 0;
    bool m_bObsolete = false;
    bool m_bTrafficEnabled = true;
    oxFixedString m_Name;
    s32 m_iIndex = -1;
    strETrackClassType m_eClassType = strETrackClassType_BASE;
    oxVector<strTrackVehicleParams> m_vVehicles;
    stETrafficBehaviour m_eTrafficBehaviour = stETrafficBehaviour_COUNT;
};
