/*
 * Holds the single table of links that other layers fill, and reports which entries are filled.
 * Callers read and write entries through the reference from s_Get, while ListEntries walks kRows
 * and lets each row test its own entry.
 */
#include "cglLinks.h"

namespace
{
struct EntryRow
{
    const char* m_pName;
    const char* m_pFiller;
    bool (*m_pfnFilled)(const cglLinks& links);
};

// The lambdas capture nothing, so they convert to plain function pointers. With ten rows and
// 8-byte pointers the size check below compares 80 with 80; an eleventh entry without a row would
// make it 88 against 80.
const EntryRow kRows[] = {
    {"night/day source", "the graphics manager (gg_gamegraphics)",
     [](const cglLinks& l) { return l.m_pfnNightDaySource != nullptr; }},
    {"recorder time", "the video recorder (gg_gamegraphics)",
     [](const cglLinks& l) { return l.m_pfnRecorderTime != nullptr; }},
    {"window active", "the main window (gc_appli)", [](const cglLinks& l) { return l.m_pfnWindowActive != nullptr; }},
    {"key down", "the main window (gc_appli)", [](const cglLinks& l) { return l.m_pfnKeyDown != nullptr; }},
    {"cursor position", "the main window (gc_appli)", [](const cglLinks& l) { return l.m_pfnCursorPos != nullptr; }},
    {"message box", "the main controller (gc_appli)", [](const cglLinks& l) { return l.m_pfnMessageBox != nullptr; }},
    {"settings reader", "the global settings (gc_appli)",
     [](const cglLinks& l) { return l.m_pSettingsReader != nullptr; }},
    {"network start-up", "the network services (gn_services)",
     [](const cglLinks& l) { return l.m_pfnNetworkStartup != nullptr; }},
    {"netapi opener", "the netapi module (gn_netapi)", [](const cglLinks& l) { return l.m_pfnNetapiOpen != nullptr; }},
    {"saynete entity", "the live scenes (gc_live)", [](const cglLinks& l) { return l.m_pfnSayneteEntity != nullptr; }},
};

// Every entry is one pointer: an entry added without its row stops the build here.
static_assert(sizeof(cglLinks) == sizeof(kRows) / sizeof(kRows[0]) * sizeof(void*),
              "each entry of cglLinks needs its row in kRows");

// Constant-initialised, so it is empty before any static constructor runs.
constinit cglLinks s_Links;
} // namespace

cglLinks& cglLinks::s_Get() { return s_Links; }

// Appends to out without clearing it, so lists from several tables can share one vector. Empty
// entries are listed too, with their flag false.
void cglLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    for (const EntryRow& row : kRows)
        out.push_back(cglLinkEntry{"cglLinks", row.m_pName, row.m_pFiller, row.m_pfnFilled(*this)});
}
