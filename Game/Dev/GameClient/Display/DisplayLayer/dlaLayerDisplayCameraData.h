#pragma once
// The layer settings every camera carries: whether the traffic is shown on the tracks while the
// camera is active, and whether it is coloured by section rather than by lane. Registered as
// accessor variables under the camera's property prefix.
#include "ggCameraData.h"

class dlaLayerDisplayCameraData : public ggCameraData
{
public:
    static constexpr const char* s_szDisplayTrafficTrack = "/Layer/DisplayTrafficTrack";
    static constexpr const char* s_szDisplayTrafficBySection = "/Layer/DisplayTrafficBySection";

    // A new entry for one camera; the graphics root calls it for every camera.
    static oxRefPtr<oxRefCounted> s_Create();

    // The two flags under prefix + their paths; a set that holds no tree of its own takes none.
    void RegisterProperties(mpBasePropertySet* set, const oxString& prefix) override;
    // Active: the track display's traffic filter takes the two flags; inactive: nothing.
    void Apply(bool active) override;

    bool GetDisplayTrafficTrack() const { return m_bDisplayTrafficTrack; }
    void SetDisplayTrafficTrack(bool on) { m_bDisplayTrafficTrack = on; }
    bool GetDisplayTrafficBySection() const { return m_bDisplayTrafficBySection; }
    void SetDisplayTrafficBySection(bool on) { m_bDisplayTrafficBySection = on; }

private:
    bool m_bDisplayTrafficTrack = false;
    bool m_bDisplayTrafficBySection = true;
};
