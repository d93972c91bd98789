/*
 * Holds the single record of function pointers through which the display calls the layers above
 * it, and reports which of them are filled. A constant table pairs each entry with its label, its
 * provider and a small test, and ListEntries walks that table against the record.
 */
#include "dbDisplayLinks.h"

namespace
{
struct EntryRow
{
    const char* m_pName;
    const char* m_pFiller;
    bool (*m_pfnFilled)(const dbDisplayLinks& links);
};

// Keep the rows in the declaration order of dbDisplayLinks, because ListEntries reports them in
// table order. The lambdas capture nothing, so they convert to the plain function pointers of
// EntryRow.
const EntryRow kRows[] = {
    {"active camera", "the camera manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnActiveCamera != nullptr; }},
    {"view state", "the view state manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnViewState != nullptr; }},
    {"interface update", "the interface manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnInterfaceUpdate != nullptr; }},
    {"interface draw", "the interface manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnInterfaceDraw != nullptr; }},
    {"interface active and visible", "the interface manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnInterfaceShown != nullptr; }},
    {"main window minimised", "the main application (gc_appli)",
     [](const dbDisplayLinks& l) { return l.m_pfnMinimised != nullptr; }},
    {"main window shown", "the main application (gc_appli)",
     [](const dbDisplayLinks& l) { return l.m_pfnWindowShown != nullptr; }},
    {"interface 3D step", "the interface manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnInterface3D != nullptr; }},
    {"live context debug drawing", "the live context manager (gc_live)",
     [](const dbDisplayLinks& l) { return l.m_pfnLiveContextDebug != nullptr; }},
    {"commercial dressing", "the commercial manager (gc_live)",
     [](const dbDisplayLinks& l) { return l.m_pfnApplyCommercial != nullptr; }},
    {"select camera", "the camera manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnSelectCamera != nullptr; }},
    {"edit mode", "the view state manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnEditMode != nullptr; }},
    {"placement state", "the placement manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnPlacement != nullptr; }},
    {"placement gizmo", "the particle placement tools (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnDrawPlacementGizmo != nullptr; }},
    {"entered planet", "the planet icon manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnEnteredPlanet != nullptr; }},
    {"planet changed", "the planet icon manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnTakePlanetChanged != nullptr; }},
    {"planet icons", "the planet icon manager (gc_view)",
     [](const dbDisplayLinks& l) { return l.m_pfnRenderPlanetIcons != nullptr; }},
};

// Every entry is one pointer: an entry added without its row stops the build here.
static_assert(sizeof(dbDisplayLinks) == sizeof(kRows) / sizeof(kRows[0]) * sizeof(void*),
              "each entry of dbDisplayLinks needs its row in kRows");

// Constant initialisation means the record is ready before any dynamic initialiser runs, so an
// entry filled early is not reset later.
constinit dbDisplayLinks s_Links;
} // namespace

dbDisplayLinks& dbDisplayLinks::s_Get() { return s_Links; }

void dbDisplayLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    // Rows are appended and out is not cleared, so several link records can share one list.
    for (const EntryRow& row : kRows)
        out.push_back(cglLinkEntry{"dbDisplayLinks", row.m_pName, row.m_pFiller, row.m_pfnFilled(*this)});
}
