/*
 * Holds the program's one sbSimLinks record and reports which of its entries have a provider.
 * Providers store their function pointers through s_Get; ListEntries then walks kRows, a table
 * with one row per entry, and runs each row's test on the record it is called on. A new entry in
 * the struct therefore needs a row here too.
 */
#include "sbSimLinks.h"

namespace
{
// Pairs the texts reported for one entry with the test that tells whether it is set.
struct EntryRow
{
    const char* m_pName;
    const char* m_pFiller;
    // A plain function pointer is enough because the lambdas in kRows capture nothing; the record
    // arrives as the argument.
    bool (*m_pfnFilled)(const sbSimLinks& links);
};

// Rows follow the declaration order of the members, which ListEntries promises. The size check
// below compares only the count (18 rows, so 144 bytes with 8-byte pointers), so keep the order
// and the member tested by each lambda right by hand.
const EntryRow kRows[] = {
    {"camera frame", "the camera manager (gc_view)", [](const sbSimLinks& l) { return l.m_pfnCameraFrame != nullptr; }},
    {"water level", "the graphics manager's water (gg_gamegraphics)",
     [](const sbSimLinks& l) { return l.m_pfnWaterLevel != nullptr; }},
    {"collision box drawer", "the display manager (gc_display)",
     [](const sbSimLinks& l) { return l.m_pfnBoxDrawer != nullptr; }},
    {"placing-zone cost", "the placing-zone section (gc_view)",
     [](const sbSimLinks& l) { return l.m_pfnPlacingZoneCost != nullptr; }},
    {"camera position", "the camera manager (gc_view)",
     [](const sbSimLinks& l) { return l.m_pfnCameraPosition != nullptr; }},
    {"spawn request factory", "the live traffic (gc_live)",
     [](const sbSimLinks& l) { return l.m_pfnSpawnRequestFactory != nullptr; }},
    {"sim-info post", "the sim-info component (gc_view)",
     [](const sbSimLinks& l) { return l.m_pfnPostSimInfo != nullptr; }},
    {"sim-info clear", "the sim-info component (gc_view)",
     [](const sbSimLinks& l) { return l.m_pfnClearSimInfo != nullptr; }},
    {"sim-info message", "the sim-info component (gc_view)",
     [](const sbSimLinks& l) { return l.m_pfnAddSimInfoMessage != nullptr; }},
    {"building display refresh", "the building display (gc_display)",
     [](const sbSimLinks& l) { return l.m_pfnBuildingDisplayRefresh != nullptr; }},
    {"building deteriorated look", "the building display (gc_display)",
     [](const sbSimLinks& l) { return l.m_pfnBuildingDeteriorated != nullptr; }},
    {"entity handle", "the application entity manager",
     [](const sbSimLinks& l) { return l.m_pfnEntityHandle != nullptr; }},
    {"zone name", "the application entity manager", [](const sbSimLinks& l) { return l.m_pfnZoneName != nullptr; }},
    {"view state", "the view state manager (gc_view)", [](const sbSimLinks& l) { return l.m_pfnViewState != nullptr; }},
    {"debug text", "the 3D text manager (gc_display)", [](const sbSimLinks& l) { return l.m_pfnDebugText != nullptr; }},
    {"seconds since user event", "the input manager (gc_appli)",
     [](const sbSimLinks& l) { return l.m_pfnSecondsSinceUserEvent != nullptr; }},
    {"city account built", "the graphics manager's lighting devices (gg_gamegraphics)",
     [](const sbSimLinks& l) { return l.m_pfnCityAccountBuilt != nullptr; }},
    {"editor element node", "the editor display (gc_display)",
     [](const sbSimLinks& l) { return l.m_pfnEditorNodeTransform != nullptr; }},
};

// Every entry is one pointer: an entry added without its row stops the build here.
static_assert(sizeof(sbSimLinks) == sizeof(kRows) / sizeof(kRows[0]) * sizeof(void*),
              "each entry of sbSimLinks needs its row in kRows");

// Constant-initialised, so it is empty before any static constructor runs.
constinit sbSimLinks s_Links;
} // namespace

// Returns the same record on each call, by reference, so an assignment through it is seen by later
// callers.
sbSimLinks& sbSimLinks::s_Get() { return s_Links; }

// Appends without clearing out, so a caller can gather several records in one list. It tests this
// record, not s_Links, so it also works on a local one.
void sbSimLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    for (const EntryRow& row : kRows)
        out.push_back(cglLinkEntry{"sbSimLinks", row.m_pName, row.m_pFiller, row.m_pfnFilled(*this)});
}
