#pragma once
// The track display's built-in filters: the traffic filter, which draws the traffic tracks
// one by one unless the transport layer shows the traffic instead; the track-of-type filter,
// which hands the tracks of one class, less some vehicle types, to another filter; and the
// path filter, which draws a path's nodes as lines.
#include "dtrTrackFilterRenderer.h"
#include "strTrackTypes.h"

class stPath;

class dtrTrackFilterTraffic : public dtrTrackFilterRenderer
{
public:
    static constexpr const char* s_szLayerDisplay = "LayerTransport";
    static constexpr s32 s_iTransportLayer = 3;

    dtrTrackFilterTraffic();

    // When the wish differs from what was applied (or a refresh is due), the transport layer
    // is shown exactly while the tracks are not drawn; then the wishes become the applied state.
    void Update() override;
    // Only tracks of the traffic base class are walked.
    s32 ApplyToTrack(strTrackBase* track) override;
    // Becoming current asks for a refresh at the next Update.
    void SetActive(bool active) override;
    // The metatrack as one line between its two ends, lifted by the height offset, of the
    // filter's width, coloured by its load: by section the load at each end, else the most
    // jammed lane's load at both; each clamped to the jam ratio (the lane's maximum). A
    // metatrack without lanes carries no traffic and draws nothing.
    void ApplyToCollectionTrack(stConnectorBase* object, s32 part, smtMetaTrack* track) override;
    // The load ramp over a load from 0 to its maximum: green, yellow, orange, red at each third.
    static mgColor s_LoadColor(f32 load, f32 maximum);
    // The loads of the metatrack's two ends (by section) or its one load at both, and its maximum.
    void GetLoads(const smtMetaTrack& track, f32 loads[2], f32& maximum) const;

    // The settings the layer display's camera data hands over when its camera becomes active.
    void SetDisplayTrafficTrack(bool display);
    void SetDisplayTrafficBySection(bool bySection) { m_bDisplayTrafficBySection = bySection; }
    bool IsTrafficTrackApplied() const { return m_bAppliedDisplayTrafficTrack; }
    bool IsBySectionApplied() const { return m_bAppliedBySection; }
    bool IsRefreshPending() const { return m_bRefresh; }

private:
    bool m_bAppliedDisplayTrafficTrack = true;
    bool m_bDisplayTrafficTrack = true;
    bool m_bAppliedBySection = true;
    bool m_bDisplayTrafficBySection = true;
    bool m_bPendingEnabled = false;
    bool m_bRefresh = false;
};

class dtrTrackFilterTrackOfType : public dtrTrackFilterBase
{
public:
    dtrTrackFilterTrackOfType(strETrackClassType trackTest, dtrTrackFilterBase* delegate);

    void ExcludeVehicleType(u32 vehicleType) { m_vExcludedVehicleTypes.push_back(vehicleType); }
    const oxVector<u32>& GetExcludedVehicleTypes() const { return m_vExcludedVehicleTypes; }
    dtrTrackFilterBase* GetDelegate() const { return m_pDelegate; }
    void ClearDelegate() { m_pDelegate = nullptr; }
    // Whether the track is of the class tested and of no excluded vehicle type.
    bool Accepts(const strTrackBase* track) const;

    s32 ApplyToTrack(strTrackBase* track) override;
    void OnCollectionElement(strTrackBase* track) override;
    // A metatrack with a lane of a vehicle type not excluded goes to the delegate.
    void ApplyToCollectionTrack(stConnectorBase* object, s32 part, smtMetaTrack* track) override;
    bool AcceptsMetaTrack(const smtMetaTrack* track) const;
    void Update() override;
    bool IsSuppressed() const override;
    void SetActive(bool active) override;

private:
    s32 m_iTrackTest;
    dtrTrackFilterBase* m_pDelegate;
    oxVector<u32> m_vExcludedVehicleTypes;
};

class dtrTrackFilterPath : public dtrTrackFilterRenderer
{
public:
    dtrTrackFilterPath();

    // No entity is given to this filter, so it draws no track.
    s32 ApplyToTrack(strTrackBase* track) override;
    void OnCollectionElement(strTrackBase*) override {}
    // Each pair of consecutive nodes as a line of the filter's width, lifted by the height
    // offset; the first line's start takes its end's height and the last line's end its start's.
    // Without a renderer it asserts "m_pRenderer != NULL" and draws nothing.
    virtual void DrawPath(const stPath& path, f32 textureV, const mgColor& color);
};
