#pragma once
// One lane piece of a track pattern: a directed connection between two
// pattern junctions with a parameter set, a direction rule and the live
// settings that meta lanes and live traffic read.
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "sltTrackLiveParams.h"
#include "strTrackTypes.h"

class cbSave;
class ctTag;
class oxStreamIO;
class oxXMLElement;
class smtPsMetaLane;
class sltLayoutEntryTrack;
class strPatternSearch;
class strPsJunction;
class strTrackParams;
class strTrackPattern;

class strPsTrack final
{
    STR_DECLARE_PROPERTY_SET(strPsTrack)
public:
    strPsTrack() = default;
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    ~strPsTrack() = default;

    void Destroy();
    void SetName(const oxFixedString& name) { m_Name = name; }
    const oxFixedString& GetName() const { return m_Name; }
    strPsJunction* GetJunction(u32 index) const { return index < 2 ? m_apJunction[index] : nullptr; }
    void SetJunctions(strPsJunction* start, strPsJunction* end)
    {
        m_apJunction[0] = start;
        m_apJunction[1] = end;
    }
    strTrackParams* GetParams() const { return m_pParams; }
    void SetParams(strTrackParams* params) { m_pParams = params; }
    // BASE for a track without parameter set.
    strETrackClassType GetClassType() const;
    strETrackOrientation GetOrientation() const { return m_eOrientation; }
    void SetOrientation(strETrackOrientation orientation) { m_eOrientation = orientation; }
    const sltTrackLiveParams& GetLiveSettings() const { return m_Live; }
    const oxVector<P3f>* GetControlPoints() const { return m_pControlPoints; }
    smtPsMetaLane* GetMetaLane() const { return m_pMetaLane; }
    void SetMetaLane(smtPsMetaLane* lane) { m_pMetaLane = lane; }
    ctTag* GetTag() const { return m_pTag; }
    bool IsSameAs(const strPsTrack& other) const;
    bool MatchesTags(const oxVector<ctTag*>& tags) const;

    bool ReadFromXML(strTrackPattern* pattern, oxXMLElement* element);
    bool InitFromLayoutEntry(strTrackPattern* pattern, const sltLayoutEntryTrack* entry);
    bool Serialize(oxStreamIO& stream, cbSave& save);

    void ExpandSearch(strPsJunction* from, u16 index, strPatternSearch& search);

    oxFixedString m_Name;
    // Unset by the file formats only when they give nothing: both ways.
    strETrackOrientation m_eOrientation = strETrackOrientation_BOTH;
    strTrackParams* m_pParams = nullptr;
    strPsJunction* m_apJunction[2] = {nullptr, nullptr};
    sltTrackLiveParams m_Live;
    oxVector<P3f>* m_pControlPoints = nullptr;
    smtPsMetaLane* m_pMetaLane = nullptr;
    ctTag* m_pTag = nullptr;
};
