#pragma once
// What gc_display asks of the view and application layers built above it, in one record.
// amaWireLinks (gc_appli) fills at start-up every entry the program has a provider for;
// tests fill the entries they need. Each caller treats an empty entry as its comment says;
// the program logs the entries it leaves empty once start-up is over.
#include <string>
#include <vector>

#include "cglLinks.h"
#include "oxTypes.h"

class cglTimeDesc;
struct dbPlacementSnapshot;
class mgCamera;
class mgRenderContext;
class sgNode;

// The view state values the display tests (those of the view's state types).
enum : s32
{
    dbViewState_UNKNOWN = -1,
    dbViewState_SCREENGENERIC = 1,
    dbViewState_LOADING = 11,
    dbViewState_MENULOADSAVE = 13,
    dbViewState_COUNT = 14,
};

struct dbDisplayLinks
{
    // Copies the camera manager's active camera; false when there is none.
    typedef bool (*ActiveCameraFn)(mgCamera& out);
    // The number of the view's current state.
    typedef s32 (*ViewStateFn)();
    // The interface's update with a time description.
    typedef void (*InterfaceUpdateFn)(const cglTimeDesc& time);
    // Draws the interface.
    typedef void (*InterfaceDrawFn)();
    // Draws with the pass's context.
    typedef void (*PassDrawFn)(const mgRenderContext* context);
    // Whether the interface is active and visible.
    typedef bool (*InterfaceShownFn)();
    // Whether the main window is minimised.
    typedef bool (*MinimisedFn)();
    // Whether the main window is on a display, where someone sees every frame.
    typedef bool (*WindowShownFn)();
    // Dresses a loaded furniture graph (the node its model hangs under) by its resource file name.
    typedef void (*CommercialFn)(sgNode* furniture, const char* resourceFile);
    // Makes the named camera the camera manager's current one; previous, when given, receives
    // the name of the camera it replaces. False when there is no camera of that name.
    typedef bool (*SelectCameraFn)(const char* name, std::string* previous);
    // Whether the view state manager's edit-mode flag is set.
    typedef bool (*EditModeFn)();
    // Describes the placement in progress (manager, context, tool state, terraforming points and
    // feedback report) into out; false when there is no placement manager.
    typedef bool (*PlacementFn)(dbPlacementSnapshot& out);
    // The name of the planet the planet view shows; null when there is none.
    typedef const char* (*EnteredPlanetFn)();
    // Whether the planet changed since the last look; the look clears the flag.
    typedef bool (*PlanetChangedFn)();

    // The camera manager (gc_view). Empty: no camera, the frame's camera stays the identity.
    ActiveCameraFn m_pfnActiveCamera = nullptr;
    // The view state manager (gc_view). Empty: the state is UNKNOWN.
    ViewStateFn m_pfnViewState = nullptr;
    // The interface manager (gc_view). Empty: no interface to update.
    InterfaceUpdateFn m_pfnInterfaceUpdate = nullptr;
    // The interface manager (gc_view). Empty: no interface is drawn.
    InterfaceDrawFn m_pfnInterfaceDraw = nullptr;
    // The interface manager (gc_view). Empty: there is no interface.
    InterfaceShownFn m_pfnInterfaceShown = nullptr;
    // The main application (gc_appli). Empty: the window is not minimised.
    MinimisedFn m_pfnMinimised = nullptr;
    // The main application (gc_appli). Empty: the window is shown, every frame is drawn and the
    // first frame measures the hardware.
    WindowShownFn m_pfnWindowShown = nullptr;
    // The interface manager's 3D step among the simulation overlays (gc_view). Empty: none.
    InterfaceUpdateFn m_pfnInterface3D = nullptr;
    // The live context manager's debug drawing (gc_live), while its render switch is on.
    // Empty: none.
    InterfaceDrawFn m_pfnLiveContextDebug = nullptr;
    // The commercial manager (gc_live) gives advertising furniture its picture. Empty: furniture
    // keeps its model's look.
    CommercialFn m_pfnApplyCommercial = nullptr;
    // The camera manager (gc_view). Empty: a level shot leaves the current camera as it is.
    SelectCameraFn m_pfnSelectCamera = nullptr;
    // The view state manager (gc_view). Empty: not in edit mode, edit-only buildings stay hidden.
    EditModeFn m_pfnEditMode = nullptr;
    // The placement manager (gc_view). Empty: no placement, the placement cursor display draws
    // nothing.
    PlacementFn m_pfnPlacement = nullptr;
    // The placement tools' gizmo (gc_view), drawn with the placement cursor. Empty: no gizmo.
    InterfaceDrawFn m_pfnDrawPlacementGizmo = nullptr;
    // The planet icon manager (gc_view). Empty: no planet name.
    EnteredPlanetFn m_pfnEnteredPlanet = nullptr;
    // The planet icon manager (gc_view). Empty: the planet never changes.
    PlanetChangedFn m_pfnTakePlanetChanged = nullptr;
    // The planet icon manager (gc_view), in the planet scene's overlay. Empty: no planet icons.
    PassDrawFn m_pfnRenderPlanetIcons = nullptr;

    static dbDisplayLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;

    // The entries' answers, with the empty-entry behaviour above.
    bool ActiveCamera(mgCamera& out) const { return m_pfnActiveCamera && m_pfnActiveCamera(out); }
    s32 ViewState() const { return m_pfnViewState ? m_pfnViewState() : dbViewState_UNKNOWN; }
    bool InterfaceShown() const { return m_pfnInterfaceShown && m_pfnInterfaceShown(); }
    bool Minimised() const { return m_pfnMinimised && m_pfnMinimised(); }
    bool WindowShown() const { return !m_pfnWindowShown || m_pfnWindowShown(); }
    bool EditMode() const { return m_pfnEditMode && m_pfnEditMode(); }
    bool Placement(dbPlacementSnapshot& out) const { return m_pfnPlacement && m_pfnPlacement(out); }
    void DrawPlacementGizmo() const
    {
        if (m_pfnDrawPlacementGizmo)
            m_pfnDrawPlacementGizmo();
    }
    const char* EnteredPlanet() const { return m_pfnEnteredPlanet ? m_pfnEnteredPlanet() : nullptr; }
    bool TakePlanetChanged() const { return m_pfnTakePlanetChanged && m_pfnTakePlanetChanged(); }
    bool SelectCamera(const char* name, std::string* previous) const
    {
        return m_pfnSelectCamera && m_pfnSelectCamera(name, previous);
    }
};
