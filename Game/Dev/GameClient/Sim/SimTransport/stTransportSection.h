#pragma once
// One straight link of a transport line's centre line: where it starts, its
// direction and border, the part of a layout tile it carries, its role in the
// line, the lanes laid on it, what it stands on, and the layout markers on it.
#include <memory>

#include "mmPnt.h"
#include "oxVector.h"
#include "scnTransportFoundationRef.h"
#include "slaTransportValues.h"
#include "strTrackTypes.h"

class cbSave;
class ctTag;
class oxStreamIO;
class sltLayoutMarker;
class stCoTransportLine;
class strTrackPattern;

using sltLayoutMarkerPtr = std::shared_ptr<sltLayoutMarker>;
using sltLayoutMarkerList = oxVector<sltLayoutMarkerPtr>;

class stTransportSection
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 7,
    };

    stTransportSection();
    ~stTransportSection();
    stTransportSection(const stTransportSection&);
    stTransportSection& operator=(const stTransportSection&);

    const P3f& GetStart() const { return m_vStart; }
    void SetStart(const P3f& start) { m_vStart = start; }
    const P2f& GetDirection() const { return m_vDirection; }
    void SetDirection(const P2f& direction) { m_vDirection = direction; }
    const P2f& GetBorder() const { return m_vBorder; }
    void SetBorder(const P2f& border) { m_vBorder = border; }
    f32 GetBorderScale() const { return m_fBorderScale; }
    void SetBorderScale(f32 scale) { m_fBorderScale = scale; }
    f32 GetLength() const { return m_fLength; }
    void SetLength(f32 length) { m_fLength = length; }
    f32 GetLayoutStart() const { return m_fLayoutStart; }
    void SetLayoutStart(f32 start) { m_fLayoutStart = start; }
    f32 GetLayoutEnd() const { return m_fLayoutEnd; }
    void SetLayoutEnd(f32 end) { m_fLayoutEnd = end; }
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool active) { m_bActive = active ? 1 : 0; }
    bool IsReversed() const { return m_bReversed != 0; }
    void SetReversed(bool reversed) { m_bReversed = reversed ? 1 : 0; }
    bool ToggleReversed();
    stETransportSectionType GetType() const { return m_eType; }
    void SetType(stETransportSectionType type) { m_eType = type; }
    strTrackPattern* GetTrackPattern() const { return m_pTrackPattern; }
    void SetTrackPattern(strTrackPattern* pattern) { m_pTrackPattern = pattern; }
    const scnTransportFoundationRef& GetFoundation() const { return m_oFoundation; }
    void SetFoundation(const scnTransportFoundationRef& foundation) { m_oFoundation = foundation; }
    const slaTransportValues& GetLayerValues() const { return m_oLayerValues; }
    slaTransportValues& GetLayerValues() { return m_oLayerValues; }
    void CopyLayerValuesFrom(const slaTransportValues& values) { m_oLayerValues = values; }

    // Markers.
    const sltLayoutMarkerList& GetMarkers() const { return m_aMarkers; }
    // The marker with that first tag, appended when the section has none.
    sltLayoutMarkerPtr AddMarker(ctTag* first, ctTag* second, stCoTransportLine* owner);
    sltLayoutMarkerPtr FindMarker(const ctTag* first) const;
    // The section shares the marker itself, unless it holds it or one of its first tag already.
    void ShareMarker(const sltLayoutMarkerPtr& marker);
    bool HasMarker(const sltLayoutMarker* marker) const;
    void RemoveMarkerByTag(const ctTag* first);
    void RemoveMarker(const sltLayoutMarker* marker);
    void CollectMarkerTags(oxVector<ctTag*>& tags) const;
    void SwapMarkerTags();
    void SetMarkersOwner(stCoTransportLine* line);
    // Markers of that line stay shared; the others become private copies it owns.
    void AdoptMarkers(stCoTransportLine* line);
    void ClearMarkers() { m_aMarkers.clear(); }
    void CopyMarkersFrom(const sltLayoutMarkerList& markers) { m_aMarkers = markers; }
    void MergeMarkersInto(sltLayoutMarkerList& list) const;

    // The chunked record. With ownMarkers the markers are written whole and
    // recorded by key; without, they are found by key among those read before.
    bool Serialize(oxStreamIO& stream, cbSave& save, bool ownMarkers);
    // The record of lines saved from line version 10 on; with a template the
    // geometry is not stored and is copied from it on reading.
    bool SerializeCompact(oxStreamIO& stream, cbSave& save, bool ownMarkers, const stTransportSection* templateSection);

private:
    bool SerializeMarkers(oxStreamIO& stream, cbSave& save, bool ownMarkers);

    P3f m_vStart{0.0f, 0.0f, 0.0f};
    P2f m_vDirection{0.0f, 0.0f};
    P2f m_vBorder{0.0f, 0.0f};
    f32 m_fBorderScale = 0.0f;
    f32 m_fLength = 0.0f;
    f32 m_fLayoutStart = 0.0f;
    f32 m_fLayoutEnd = 1.0f;
    u8 m_bActive = 1;
    u8 m_bReversed = 0;
    stETransportSectionType m_eType = stETransportSectionType_NONE;
    strTrackPattern* m_pTrackPattern = nullptr;
    scnTransportFoundationRef m_oFoundation;
    slaTransportValues m_oLayerValues;
    sltLayoutMarkerList m_aMarkers;
};
