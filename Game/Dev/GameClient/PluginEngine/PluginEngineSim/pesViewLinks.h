#pragma once
// What the simulation plug-in's rules ask of the display layers above them: the
// arrows drawn between two buildings and their fading, and the placement tools'
// collision handler list, the balloons above tourism buildings, the piste filters. gc_appli fills the entries
// the program has a provider for; tests fill the ones they need. An empty entry
// draws nothing.
#include <vector>

#include "cglLinks.h"
#include "oxFixedString.h"

class ceEntity;
class pesPlacementHandler;
class slaLayerBase;

// A plain balloon of the live layer's first list, as a tourism building makes it.
struct pesGemBalloon
{
    s32 m_iDelay = 0;
    f32 m_fLifeTime = 0.0f;
    f32 m_fElapsed = 0.0f;
    oxFixedString m_Text;
    u8 m_auColour[4] = {0, 0, 0, 0};
    u8 m_auSecondColour[4] = {255, 255, 255, 255};
    s32 m_iBalloon = 0;
    s32 m_iIcon = 0;
    bool m_bIsOK = false;
    s32 m_iValue1 = 1;
    s32 m_iValue2 = 2;
    s32 m_iSection = 0;
    bool m_bOnRoad = false;
};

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
    // The entity's balloon container ("LVICOLIVEINFOCONTAINER"); null without one or without entity.
    typedef void* (*FindBalloonContainerFn)(ceEntity* entity);
    // Removes the container's balloons: all of them, or only those not marked as kept.
    typedef void (*ClearBalloonsFn)(void* container, bool keptToo);
    // The number of balloons in the container's first list.
    typedef u32 (*BalloonCountFn)(void* container);
    // Adds the balloon to the container's first list.
    typedef void (*AddBalloonFn)(void* container, const pesGemBalloon& balloon);
    // Registers the four piste filters with the track display manager, or removes all four.
    typedef void (*PisteFiltersFn)();
    // The first entity of the play cursor's selection; null when nothing is selected.
    typedef ceEntity* (*FirstSelectedFn)();
    // Enables or disables the live ski lanes of the entity's tracks.
    typedef void (*SkiLanesFn)(ceEntity* entity, bool enabled);
    // The live message manager's maximum number of speech bubbles.
    typedef void (*MaxBubblesFn)(u32 count);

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
    // The live layer's balloon containers. Empty: tourism buildings show no balloons.
    FindBalloonContainerFn m_pfnFindBalloonContainer = nullptr;
    ClearBalloonsFn m_pfnClearBalloons = nullptr;
    BalloonCountFn m_pfnBalloonCount = nullptr;
    AddBalloonFn m_pfnAddBalloon = nullptr;
    // The piste filters (gc_pluginenginesim_display), for the ski transport
    // manager's start and stop. Empty: headless, no filters.
    PisteFiltersFn m_pfnRegisterPisteFilters = nullptr;
    PisteFiltersFn m_pfnUnregisterPisteFilters = nullptr;
    // The 3D cursor manager's play cursor, read by the ski command. Empty: nothing is selected.
    FirstSelectedFn m_pfnFirstSelectedEntity = nullptr;
    // The live traffic controller, switched by the ski command's groomer calls. Empty: nothing happens.
    SkiLanesFn m_pfnSetSkiLanesEnabled = nullptr;
    // The live message manager, set by the tourism domain step. Empty: nothing is set.
    MaxBubblesFn m_pfnSetMaxBubbles = nullptr;

    static pesViewLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
