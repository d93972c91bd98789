#pragma once
// What gc_sim asks of the display, view and live layers built above it, in one
// record. amaWireLinks (gc_appli) fills at start-up every entry the program has a
// provider for; tests fill the entries they need. Each caller treats an empty
// entry as "no provider" and behaves as its comment says; the program logs the
// entries it leaves empty once start-up is over. What gc_sim asks of gc_core's
// callers above is in cglLinks.
#include <string>
#include <vector>

#include "cglLinks.h"
#include "mmPnt.h"
#include "mpColor.h"

class ceComponent;
class ceEntity;
class ceEntityPrototype;
class scCityAccount;
class smtSpawnRequest;
struct mmTransform;

struct sbSimLinks
{
    // The active camera's frame into matrix; false when no camera is active.
    typedef bool (*CameraFrameFn)(f32 (&matrix)[16]);
    // The current water level.
    typedef f32 (*WaterLevelFn)();
    // Draws an axis-aligned debug box in an RGBA colour with a render context.
    typedef void (*BoxDrawerFn)(const P3f& min, const P3f& max, const u8 (&rgba)[4], void* renderContext);
    // A placing zone's estimated construction cost: true, with the cost, when
    // the prototype has a placing zone.
    typedef bool (*PlacingZoneCostFn)(const ceEntityPrototype* prototype, f64& cost);
    // The active camera's position; false when no camera is active.
    typedef bool (*CameraPositionFn)(P3f& position);
    // A new traffic spawn request of the live traffic, owned by the caller.
    typedef smtSpawnRequest* (*SpawnRequestFactoryFn)();
    // Shows the named sim-info message with a value over the building of a sim-info
    // component (VINCOSIMINFO).
    typedef void (*SimInfoPostFn)(ceComponent* simInfo, const char* message, f32 value);
    // Clears the messages of a sim-info component.
    typedef void (*SimInfoClearFn)(ceComponent* simInfo);
    // Adds a message identifier to a sim-info component; false for an identifier
    // its message table does not define (nothing added).
    typedef bool (*SimInfoAddFn)(ceComponent* simInfo, const char* message);
    // A building display component after its entity's construction state changed.
    typedef void (*BuildingDisplayFn)(ceComponent* display);
    // A building display component shown deteriorated or not.
    typedef void (*BuildingDeterioratedFn)(ceComponent* display, bool deteriorated);
    // The script handle of an entity.
    typedef u32 (*EntityHandleFn)(ceEntity* entity);
    // The zone (company) name of an entity, as the scripts know it.
    typedef std::string (*ZoneNameFn)(ceEntity* entity);
    // The number of the view's current state (PLAY 0, LOADING 11...; -1 unknown).
    typedef s32 (*ViewStateFn)();
    // Writes a debug text at a world position in a colour (the 3D text manager).
    typedef void (*DebugTextFn)(const P3f& position, const mgColor& color, const char* text);
    // Seconds of the game clock since the player's last key or mouse event.
    typedef f32 (*SecondsSinceUserEventFn)();
    // A city account was built: whoever listens to its balance connects to it.
    typedef void (*CityAccountBuiltFn)(scCityAccount& account);
    // Sets the position, rotation and scale of the scene node that shows an editor
    // element (an entity with editable data); nothing when it has no node.
    typedef void (*EditorNodeTransformFn)(ceEntity* element, const mmTransform& transform);

    // The camera manager's active camera, read by the timer's update. Empty: the
    // camera never moves.
    CameraFrameFn m_pfnCameraFrame = nullptr;
    // The graphics manager's water, read by the level manager. Empty: the water
    // level is 0.
    WaterLevelFn m_pfnWaterLevel = nullptr;
    // The display's debug drawing, used by the collision grid's Render. Empty:
    // Render draws nothing.
    BoxDrawerFn m_pfnBoxDrawer = nullptr;
    // The view's placing-zone section, asked by the menu conditions. Empty: no
    // prototype has a placing-zone cost.
    PlacingZoneCostFn m_pfnPlacingZoneCost = nullptr;
    // The camera manager's active camera, read by the traffic movement. Empty:
    // every actor counts as near the camera.
    CameraPositionFn m_pfnCameraPosition = nullptr;
    // The live traffic's spawn requests, made by the metatracks. Empty: no
    // traffic is spawned.
    SpawnRequestFactoryFn m_pfnSpawnRequestFactory = nullptr;
    // The view's sim-info component, posted to by the citizen manager. Empty: no
    // sim-info message is shown.
    SimInfoPostFn m_pfnPostSimInfo = nullptr;
    // The view's sim-info component, cleared by the tourism buildings' sim-info pass.
    // Empty: nothing is cleared.
    SimInfoClearFn m_pfnClearSimInfo = nullptr;
    // The view's sim-info component, given messages by the tourism buildings' sim-info
    // pass. Empty: no message is added.
    SimInfoAddFn m_pfnAddSimInfoMessage = nullptr;
    // The building display's refresh after a construction state change (rebuilds
    // its scene objects for the new state, then applies it). Empty: nothing.
    BuildingDisplayFn m_pfnBuildingDisplayRefresh = nullptr;
    // The building display's deteriorated look. Empty: nothing.
    BuildingDeterioratedFn m_pfnBuildingDeteriorated = nullptr;
    // The application entity manager's handles, passed to the building script calls.
    // Empty: handle 0.
    EntityHandleFn m_pfnEntityHandle = nullptr;
    // The application entity manager's zone names. Empty: "".
    ZoneNameFn m_pfnZoneName = nullptr;
    // The view state manager's state, asked by the layout controller before it
    // builds. Empty: PLAY.
    ViewStateFn m_pfnViewState = nullptr;
    // The display's 3D texts, written by the road and track debug drawing.
    // Empty: no debug text is shown.
    DebugTextFn m_pfnDebugText = nullptr;
    // The input manager's last user event, read by the city history's Lua export
    // ("CPUDeltaTimeLastUserEvent"). Empty: 0.
    SecondsSinceUserEventFn m_pfnSecondsSinceUserEvent = nullptr;
    // Called by each city account when it is built, so the graphics' lighting devices hear
    // its balance. Empty: nobody listens.
    CityAccountBuiltFn m_pfnCityAccountBuilt = nullptr;
    // The editor display's element nodes, placed by the editor position when it is
    // validated. Empty: no node follows the element.
    EditorNodeTransformFn m_pfnEditorNodeTransform = nullptr;

    // The record the program and the tests fill.
    static sbSimLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
