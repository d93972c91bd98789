/*
 * Keeps the single vbViewLinks record and reports which of its entries are filled, by running one
 * small test per row of a constant table.
 */
#include "vbViewLinks.h"

namespace
{
struct EntryRow
{
    // The name and the provider are text for the report only; m_pfnFilled does the test, as a
    // lambda without captures that converts to a plain function pointer.
    const char* m_pName;
    const char* m_pFiller;
    bool (*m_pfnFilled)(const vbViewLinks& links);
};

// Rows follow the declaration order of vbViewLinks by hand. The size check below compares only the
// count, eight pointers against eight rows, so a swapped or repeated row would still build.
const EntryRow kRows[] = {
    {"log echo switch", "the log manager (gc_appli)",
     [](const vbViewLinks& l) { return l.m_pLogEchoSwitch != nullptr; }},
    {"key toggled", "the window system (gc_appli)",
     [](const vbViewLinks& l) { return l.m_pfnIsKeyToggled != nullptr; }},
    {"selected live actor", "the live selection manager (gc_live)",
     [](const vbViewLinks& l) { return l.m_pfnSelectedActor != nullptr; }},
    {"player avatar", "the live avatar manager (gc_live)",
     [](const vbViewLinks& l) { return l.m_pfnPlayerAvatar != nullptr; }},
    {"player avatar node state", "the live avatar manager (gc_live)",
     [](const vbViewLinks& l) { return l.m_pfnSetPlayerAvatarNodeState != nullptr; }},
    {"entity by handle", "the application entity manager (gc_appli)",
     [](const vbViewLinks& l) { return l.m_pfnEntityByHandle != nullptr; }},
    {"editor data", "the editable data manager (gc_editor)",
     [](const vbViewLinks& l) { return l.m_pfnEditorData != nullptr; }},
    {"placement layer display", "the Layer script table (gc_appli)",
     [](const vbViewLinks& l) { return l.m_pfnShowPlacementLayer != nullptr; }},
};

// Every entry is one pointer: an entry added without its row stops the build here.
static_assert(sizeof(vbViewLinks) == sizeof(kRows) / sizeof(kRows[0]) * sizeof(void*),
              "each entry of vbViewLinks needs its row in kRows");

// Constant-initialised, so it is empty before any static constructor runs.
constinit vbViewLinks s_Links;
} // namespace

vbViewLinks& vbViewLinks::s_Get() { return s_Links; }

// Appends without clearing the list, and tests each entry at the time of the call, so entries
// filled later need a new listing.
void vbViewLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    for (const EntryRow& row : kRows)
        out.push_back(cglLinkEntry{"vbViewLinks", row.m_pName, row.m_pFiller, row.m_pfnFilled(*this)});
}
