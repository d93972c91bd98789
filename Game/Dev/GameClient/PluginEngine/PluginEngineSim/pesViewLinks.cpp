/*
 * Holds the one shared set of function pointers through which the plug-in reaches display, view
 * and live code, and reports which of them are set. s_Get returns the object itself by reference,
 * so an entry filled in by one side is at once visible to the other. Entries start out empty, so a
 * caller has to test one before calling it.
 */
#include "pesViewLinks.h"

namespace
{
// Constant-initialised, so it is empty before any static constructor runs.
constinit pesViewLinks s_ViewLinks;
} // namespace

pesViewLinks& pesViewLinks::s_Get() { return s_ViewLinks; }

// Appends one row per entry and keeps what the list already held. The last field records whether
// the pointer is set at this moment; a link filled in later needs a new listing.
void pesViewLinks::ListEntries(std::vector<cglLinkEntry>& out) const
{
    // Adding a pointer to the struct stops the build here until the 14 is raised. The check
    // compares sizes only, so the matching row below still has to be added by hand.
    static_assert(sizeof(pesViewLinks) == 14 * sizeof(void*), "each entry of pesViewLinks needs its row");
    out.push_back(cglLinkEntry{"pesViewLinks", "create arrow between entities", "the display utilities (gc_display)",
                               m_pfnCreateArrow != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "fade arrows of kind", "the arrow manager (gc_display)",
                               m_pfnFadeArrows != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "add placement handler", "the placement manager (gc_view)",
                               m_pfnAddPlacementHandler != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "remove placement handler", "the placement manager (gc_view)",
                               m_pfnRemovePlacementHandler != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "layer is displayed", "the layer display manager (gc_display)",
                               m_pfnIsLayerDisplayed != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "find balloon container", "the live information containers (gc_live)",
                               m_pfnFindBalloonContainer != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "clear balloons", "the live information containers (gc_live)",
                               m_pfnClearBalloons != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "balloon count", "the live information containers (gc_live)",
                               m_pfnBalloonCount != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "add balloon", "the live information containers (gc_live)",
                               m_pfnAddBalloon != nullptr});
    // The ski transport manager calls this link in Ignite and the next one in Stop, so the two
    // belong together.
    out.push_back(cglLinkEntry{"pesViewLinks", "register piste filters",
                               "the piste filters (gc_pluginenginesim_display)", m_pfnRegisterPisteFilters != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "unregister piste filters",
                               "the piste filters (gc_pluginenginesim_display)",
                               m_pfnUnregisterPisteFilters != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "first selected entity", "the 3D cursor manager (gc_view)",
                               m_pfnFirstSelectedEntity != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "set ski lanes enabled", "the live traffic controller (gc_live)",
                               m_pfnSetSkiLanesEnabled != nullptr});
    out.push_back(cglLinkEntry{"pesViewLinks", "set max bubbles", "the live message manager (gc_live)",
                               m_pfnSetMaxBubbles != nullptr});
}
