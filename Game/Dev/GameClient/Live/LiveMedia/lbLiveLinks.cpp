// The links record of LiveBase's live controller, kept with its header in LiveMedia, the
// library's lowest room (see lbLiveLinks.h).
#include "lbLiveLinks.h"

namespace
{
struct EntryRow
{
    const char* m_pName;
    const char* m_pFiller;
    bool (*m_pfnFilled)(const lbLiveLinks& links);
};

const EntryRow kRows[] = {
    {"view state", "the view state manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnViewState != nullptr; }},
    {"view state manager present", "the view state manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnHasViewStateManager != nullptr; }},
    {"request a view state by index", "the view state manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnRequestViewState != nullptr; }},
    {"camera eye and target", "the camera manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnCameraEyeTarget != nullptr; }},
    {"camera data", "the camera manager (gc_view)", [](const lbLiveLinks& l) { return l.m_pfnCameraData != nullptr; }},
    {"camera-data record", "the camera manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnDescribeCameraData != nullptr; }},
    {"cursor camera", "the cursor manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnCursorCamera != nullptr; }},
    {"switch cursor camera", "the cursor manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnSwitchCursorCamera != nullptr; }},
    {"camera manager present", "the camera manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnHasCameraManager != nullptr; }},
    {"viewport projection", "the camera manager (gc_view)",
     [](const lbLiveLinks& l) { return l.m_pfnProjectToViewport != nullptr; }},
};

// Every entry is one pointer: an entry added without its row stops the build here.
static_assert(sizeof(lbLiveLinks) == sizeof(kRows) / sizeof(kRows[0]) * sizeof(void*),
              "each entry of lbLiveLinks needs its row in kRows");

// Constant-initialised, so it is empty before any static constructor runs.
constinit lbLiveLinks s_Links;
} // namespace

lbLiveLinks& lbLiveLinks::s_Get() { return s_Links; }

void lbLiveLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    for (const EntryRow& row : kRows)
        out.push_back(cglLinkEntry{"lbLiveLinks", row.m_pName, row.m_pFiller, row.m_pfnFilled(*this)});
}
