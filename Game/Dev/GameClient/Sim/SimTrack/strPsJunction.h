#pragma once
// A point of a track pattern where tracks begin and end: position in the
// pattern's frame, class, docking and tag bits, admitted vehicle types, its
// plug, the tracks that touch it, and the per-search state of the pattern
// path search.
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class oxStreamIO;
class oxXML;
class oxXMLElement;
class strPsPlug;
class strPsTrack;
class strTrackPattern;
class sltLayoutEntryJunction;

// One state of a search node at a junction; identity is (vehicle type,
// restriction, key, search state).
struct strSearchEntry
{
    f32 m_fCost = 3.4028235e38f;
    u16 m_uVehicleType = 0xFFFF;
    s16 m_iRestriction = -1;
    u16 m_uPreviousEntry = 0;
    s16 m_iKey = 0;
    class strPsJunction* m_pPreviousJunction = nullptr;
    strPsTrack* m_pTrack = nullptr;
    void* m_pSearchState = nullptr;

    bool SameState(const strSearchEntry& o) const
    {
        return m_uVehicleType == o.m_uVehicleType && m_iRestriction == o.m_iRestriction && m_iKey == o.m_iKey &&
               m_pSearchState == o.m_pSearchState;
    }
};

// What a pattern search offers tracks and receives back: its two flags and
// the step it keeps when it improves the target junction.
class strPatternSearch
{
public:
    virtual ~strPatternSearch() = default;
    virtual void OfferStep(strPsJunction* target, const strSearchEntry& entry, f32 stepCost) = 0;
    bool m_bOneWay = false;
    bool m_bVehicleFilter = false;
};

class strPsJunction final
{
    STR_DECLARE_PROPERTY_SET(strPsJunction)
public:
    static constexpr u16 E_NO_ENTRY = 0xFFFF;

    strPsJunction() = default;
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    ~strPsJunction() = default;

    void Release() {}
    void SetName(const oxFixedString& name) { m_Name = name; }
    const oxFixedString& GetName() const { return m_Name; }
    const P3f& GetLocalPos() const { return m_LocalPos; }
    void SetLocalPos(f32 x, f32 y, f32 z) { m_LocalPos.Set(x, y, z); }
    strPsPlug* GetPlug() const { return m_pPlug; }
    void SetPlug(strPsPlug* plug) { m_pPlug = plug; }
    bool HasTag(strEJunctionTag tag) const { return (m_uTags & (u32)tag) != 0; }
    void SetTag(strEJunctionTag tag, bool on);
    u32 GetTags() const { return m_uTags; }
    strEJunctionClassType GetClassType() const { return m_eClassType; }
    sbEDockingPos GetDocking() const { return m_eDocking; }
    const oxVector<u32>& GetAllowedVehicles() const { return m_vAllowedVehicles; }
    void AddAllowedVehicle(u32 vehicleType);
    const oxVector<strPsTrack*>& GetTracks() const { return m_vpTracks; }
    void AddTrack(strPsTrack* track);
    bool IsSameAs(const strPsJunction& other) const;

    bool Init(strEJunctionClassType classType, const P3f& position, u32 tags, sbEDockingPos docking);
    bool ReadFromXML(strTrackPattern* pattern, oxXMLElement* element);
    bool InitFromLayoutEntry(strTrackPattern* pattern, const sltLayoutEntryJunction* entry);
    // Chunk of version 0; false (logged) for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    // Pattern search state.
    strSearchEntry& GetSearchEntry(u16 index) { return m_vSearchEntries[index]; }
    strSearchEntry* LookupSearchEntry(u32 searchId, u16 vehicleType, s16 restriction, void* searchState, s16 key);
    u16 StoreSearchEntry(u32 searchId, const strSearchEntry& entry, bool replace);
    void ExpandSearch(const strSearchEntry& current, u16 index, strPatternSearch& search);
    u32 GetSearchEntryCount() const { return (u32)m_vSearchEntries.size(); }

    P3f m_LocalPos{0.0f, 0.0f, 0.0f};
    u32 m_uTags = 0;
    oxVector<u32> m_vAllowedVehicles;
    oxFixedString m_Name;
    strEJunctionClassType m_eClassType = strEJunctionClassType_BASE;
    strPsPlug* m_pPlug = nullptr;
    sbEDockingPos m_eDocking = sbEDockingPos_NONE;
    oxVector<strPsTrack*> m_vpTracks;
    u32 m_uSearchId = 0;
    oxVector<strSearchEntry> m_vSearchEntries;
};
