#pragma once
// What the simulation plug-in's rules ask of the display layers above them: the
// arrows drawn between two buildings and their fading, and the placement tools'
// collision handler list. gc_appli fills the entries
// the program has a provider for; tests fill the ones they need. An empty entry
// draws nothing.
#include <vector>

#include "cglLinks.h"

class ceEntity;
class pesPlacementHandler;
class slaLayerBase;

struct pesViewLinks
{
    // A new arrow from the start entity to the end one with that colour (RGBA) and
    // width, of that kind and remaining value; its handle, 0 when none was made (an
    // entity without base position).
    typedef u32 (*CreateArrowFn)(ceEntity* end, ceEntity* start, const u8 (&rgba)[4], f32 width, s32 kind, f32 value);
    // Every arrow of the kind loses that much of its remaining value.
    typedef void (*FadeArrowsFn)(s32 kind, f32 amount);
    // Add: appends the handler to the placement tools' collision handlers and calls its
    // Init. Remove: when listed, calls its OnRemove and takes it out. The handler stays
    // the plug-in's: the placement tools never delete it.
    typedef void (*PlacementHandlerFn)(pesPlacementHandler* handler);
    // True while the layer display shows that layer.
    typedef bool (*LayerDisplayedFn)(slaLayerBase* layer);

    // The display utilities' arrows. Empty: no arrow is drawn.
    CreateArrowFn m_pfnCreateArrow = nullptr;
    // The arrow manager's fading. Empty: nothing fades.
    FadeArrowsFn m_pfnFadeArrows = nullptr;
    // The placement manager's collision handlers. Empty: handlers are made but not registered.
    PlacementHandlerFn m_pfnAddPlacementHandler = nullptr;
    PlacementHandlerFn m_pfnRemovePlacementHandler = nullptr;
    // The layer display manager. Empty: no layer is shown, so layers refreshed only
    // while visible are never refreshed.
    LayerDisplayedFn m_pfnIsLayerDisplayed = nullptr;

    static pesViewLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
