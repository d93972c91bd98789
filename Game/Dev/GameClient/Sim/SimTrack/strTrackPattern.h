#pragma once
// The reusable lane plan of a kind of transport piece or building: pattern
// junctions, the tracks between them, the plugs through which it joins its
// neighbours, and the meta-lane prototypes traffic follows.
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class oxStreamIO;
class oxXML;
class oxXMLElement;
class sltLayoutDefinition;
class smtPsMetaLane;
class strPsJunction;
class strPsPlug;
class strPsTrack;

class strTrackPattern
{
    STR_DECLARE_PROPERTY_SET(strTrackPattern)
public:
    strTrackPattern() = default;
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~strTrackPattern();

    void SetName(const oxFixedString& name) { m_Name = name; }
    const oxFixedString& GetName() const { return m_Name; }
    void SetIndex(s32 index) { m_iIndex = index; }
    s32 GetIndex() const { return m_iIndex; }
    void SetObsolete(bool obsolete) { m_bObsolete = obsolete; }
    bool IsObsolete() const { return m_bObsolete; }
    f32 GetTrackWidth() const { return m_fTrackWidth; }
    // The layout file whose entries (the road meshes of a section) a configured pattern's
    // sections are laid with; empty when its configuration names none. Not part of the lane
    // plan: neither saved nor compared.
    const oxString& GetLayoutFile() const { return m_LayoutFile; }

    void Clear();
    bool Serialize(oxStreamIO& stream, cbSave& save);
    bool IsSameAs(const strTrackPattern& other) const;

    bool ReadFromXML(oxXML* document, oxXMLElement* element);
    bool BuildFromLayout(const sltLayoutDefinition* definition);
    static bool IsRoadSection(const sltLayoutDefinition* definition);
    void SnapToGrid();

    const oxVector<strPsTrack*>& GetTracks() const { return m_vpTracks; }
    const oxVector<strPsJunction*>& GetJunctions() const { return m_vpJunctions; }
    const oxVector<strPsPlug*>& GetPlugs() const { return m_vpPlugs; }
    const oxVector<smtPsMetaLane*>& GetMetaLanes() const { return m_vpMetaLanes; }
    strPsPlug* GetPlug(strEPlugType type, bool reverse) const;
    strETrackPatternState GetValidationState() const;

    strPsJunction* FindJunction(const oxFixedString& name) const;
    strPsTrack* FindTrack(const oxFixedString& name) const;
    strPsPlug* FindPlug(const oxFixedString& name) const;
    strPsJunction* GetOrCreateJunction(const oxFixedString& name);
    strPsTrack* GetOrCreateTrack(const oxFixedString& name);
    strPsPlug* GetOrCreatePlug(const oxFixedString& name);
    // Null (logged) for a negative index.
    strPsJunction* GetOrCreateJunctionByIndex(s32 index);
    strPsJunction* GetOrCreateDefaultJunction(s32 index);

    void LinkTracksToJunctions();
    void SortPlugs();
    void BuildMetaLanes(bool roadSection);
    void CollectNeighbourJunctions(const strPsJunction* junction, oxVector<strPsJunction*>& out) const;

    f32 m_fTrackWidth = 5.0f;
    bool m_bObsolete = false;
    oxFixedString m_Name;
    s32 m_iIndex = -1;
    oxVector<strPsPlug*> m_vpPlugs;
    oxVector<strPsTrack*> m_vpTracks;
    oxVector<strPsJunction*> m_vpJunctions;
    oxVector<smtPsMetaLane*> m_vpMetaLanes;
    f32 m_fRoadWidth = 20.0f;
    f32 m_fRoadLength = 40.0f;
    oxString m_LayoutFile;

private:
    void FillEmptyJunctionSlots(const char* patternText);
    void ClearMetaLanes();
};
