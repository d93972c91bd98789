#pragma once
// Track filters: named objects that decide, track by track and piece by piece,
// what the track display draws over the city's tracks. The renderer filter walks
// a track's pieces and draws each through the track display's segment renderer.
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"

class dtrTrackRenderer;
class smtMetaTrack;
class stConnectorBase;
class strTrackBase;

class dtrTrackFilterBase
{
public:
    static constexpr const char* s_szModule = "DISPLAY";

    dtrTrackFilterBase() = default;
    dtrTrackFilterBase(const dtrTrackFilterBase&) = delete;
    dtrTrackFilterBase& operator=(const dtrTrackFilterBase&) = delete;

    // Virtual operations, in this order.
    virtual ~dtrTrackFilterBase();
    virtual void OnHook() {}
    // ApplyToTrack on each track.
    virtual void ApplyToTracks(const oxVector<strTrackBase*>& tracks);
    // Non-zero when the track was drawn.
    virtual s32 ApplyToTrack(strTrackBase* track);
    virtual void ApplyToEntity(strTrackBase* track);
    // ApplyToEntity on each track.
    virtual void ApplyToCollection(const oxVector<strTrackBase*>& tracks);
    virtual void OnCollectionElement(strTrackBase* track) { (void)track; }
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // One piece of the track (piece index) from the first point to the second.
    virtual void ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second);
    // Once per frame while the filter is current.
    virtual void Update() {}
    // The per-entity pass skips a current filter that answers true.
    virtual bool IsSuppressed() const { return m_bSuppressed; }
    // False on the filter that stops being current, true on the one that becomes current.
    virtual void SetActive(bool active) { (void)active; }
    // The per-entity pass over a displayed transport object: every metatrack of the object
    // that carries lanes (its traffic) goes to ApplyToCollectionTrack with the part index 0.
    virtual void ApplyToObject(stConnectorBase* object);
    // One metatrack of a transport object's part; nothing here.
    virtual void ApplyToCollectionTrack(stConnectorBase* object, s32 part, smtMetaTrack* track);

    // The vehicle type of the track's first section (its first vehicle entry); -1 without one.
    static s32 s_GetTrackVehicleType(const strTrackBase* track);

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    f32 GetHeightOffset() const { return m_fHeightOffset; }
    void SetHeightOffset(f32 offset) { m_fHeightOffset = offset; }
    f32 GetSegmentWidth() const { return m_fSegmentWidth; }
    void SetSegmentWidth(f32 width) { m_fSegmentWidth = width; }
    dtrTrackRenderer* GetRenderer() const { return m_pRenderer; }
    void SetRenderer(dtrTrackRenderer* renderer) { m_pRenderer = renderer; }

protected:
    bool m_bEnabled = false;
    bool m_bSuppressed = false;
    oxFixedString m_Name;
    // Added to the height of every drawn point.
    f32 m_fHeightOffset = 0.25f;
    f32 m_fSegmentWidth = 0.5f;
    // Given at registration; without it nothing is drawn.
    dtrTrackRenderer* m_pRenderer = nullptr;
};
