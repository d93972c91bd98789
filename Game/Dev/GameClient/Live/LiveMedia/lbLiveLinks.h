#pragma once
// The links record of LiveBase's live controller, kept in LiveMedia, the library's lowest room,
// so that every room of the library reads it.
// What gc_live asks of the view layer above it (the view states, the camera manager), in one
// record. amaWireLinks (gc_appli) fills every entry at start-up; tests fill the entries they
// need. Each caller treats an empty entry as "no provider" and behaves as its comment says;
// the program logs the entries it leaves empty once start-up is over.
#include <string>
#include <vector>

#include "cglLinks.h"
#include "lsnCameraData.h"
#include "mmPnt.h"
#include "oxTypes.h"

// The current camera's data as the live layer reads it: its name, its "Height" and its live group.
struct lbLiveCameraData
{
    std::string m_sName;
    f32 m_fHeight = 0.f;
    lsnCameraData m_LiveData;
};

struct lbLiveLinks
{
    // The index of the current view state (the view state manager, gc_view). Empty: -1, no state.
    s32 (*m_pfnViewState)() = nullptr;
    // Whether the view state manager exists (gc_view). Empty: false, no view state manager.
    bool (*m_pfnHasViewStateManager)() = nullptr;
    // Queues a change to the view state of that index (the view state manager's request queue,
    // gc_view): false when there is no view state manager or the index is out of range (the
    // manager reports it). Empty: false, nothing requested.
    bool (*m_pfnRequestViewState)(s32 state) = nullptr;
    // The current camera's eye and target (the camera manager, gc_view): false when there is
    // no camera. Empty: false.
    bool (*m_pfnCameraEyeTarget)(P3f& eye, P3f& target) = nullptr;
    // The current camera's data (the camera manager, gc_view): false when there is none.
    // Empty: false.
    bool (*m_pfnCameraData)(lbLiveCameraData& out) = nullptr;
    // The camera-data record a camera-change notification hands over (the camera manager's
    // record, gc_view): false for a null record. Empty: false.
    bool (*m_pfnDescribeCameraData)(const void* cameraData, lbLiveCameraData& out) = nullptr;
    // The active cursor camera's name and position (the cursor manager, gc_view): false when
    // there is no cursor manager or no active cursor camera. Empty: false.
    bool (*m_pfnCursorCamera)(std::string& name, P3f& position) = nullptr;
    // Makes the cursor camera of that name active and, given a position, puts it there (the
    // cursor manager, gc_view): false when there is no cursor manager or the name is unknown
    // (the cursor manager reports it). Empty: false.
    bool (*m_pfnSwitchCursorCamera)(const char* name, const P3f* position) = nullptr;
    // Whether the camera manager exists (gc_view). Empty: false.
    bool (*m_pfnHasCameraManager)() = nullptr;
    // The current camera's projection of a world point into viewport coordinates (0 to 1 across
    // and down) and the viewport (left, top, width, height in pixels) (the camera manager,
    // gc_view): false when there is no camera. Empty: false, balloons stand at the screen's corner.
    bool (*m_pfnProjectToViewport)(const P3f& point, P2f& uv, P4f& viewport) = nullptr;

    // The record the program and the tests fill.
    static lbLiveLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
