#pragma once
// The transport route display manager: shows the city's bus and metro lines over the 3D view.
// It owns the route display components, decides every frame at which depth (placement preview,
// active, visible, shown with its gem) each route is drawn and how opaque, lets the components
// collect their stops and path pieces into the frame's draw list and draws that list as numbered
// stop icons and line quads side by side in lanes. It keeps the active route that blinks while
// the interface points at it, the pulse of routes being modified, the bus display settings the
// active camera hands over and the highlight of the buildings the active route serves.
#include <memory>
#include <utility>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "dtTransportRouteDrawList.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxVector.h"

class ceComponent;
class cglTimeDesc;
class dtCoTransportRoute;
class dtLineBatch;
class mgRenderContext;
class stCoTransportRoute;
class stGemRouteManager;

OX_ENUM(dtETransportRouteDisplayType, dtETransportRouteDisplayType_TRANSPORTLINE_COLOR = 0,
        dtETransportRouteDisplayType_TRANSPORTLINE_TRAFFIC)

OX_ENUM(dtETransportRouteObjectDepth, dtETransportRouteObjectDepth_NONE = -1, dtETransportRouteObjectDepth_PLACEMENT,
        dtETransportRouteObjectDepth_ACTIVE, dtETransportRouteObjectDepth_VISIBLE, dtETransportRouteObjectDepth_GEM,
        dtETransportRouteObjectDepth_COUNT)

// The bus display settings, in their storage order. Sizes and widths of -1 mean "not set".
struct dtTransportRouteCameraSettings
{
    mmPnt2<f32> m_vTerminusIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vBusStopIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vConnectionIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vPlacementIconSize{-1.0f, -1.0f};
    bool m_bShowDirection = false;
    bool m_bTrackDisplayBySide = false;
    bool m_bIconDisplayBySide = false;
    f32 m_fBusLineWidth = -1.0f;
    f32 m_fBusLineZOffset = 0.0f;
    f32 m_fPlacementLineWidth = -1.0f;
    f32 m_fPlacementLineZOffset = 0.0f;
};

// What a route component is asked to collect.
struct dtTransportRouteDrawContext
{
    bool m_bIsActive = false;
    bool m_bShowBusStops = false;
    bool m_bShowTermini = false;
    bool m_bShowLines = false;
    bool m_bSequentialNumbers = false;
    u8 m_uSpare = 0;
    u8 m_uIconAlpha = 0;
    u8 m_uPathAlpha = 0;
    bool m_bIconDisplayBySide = false;
    bool m_bTrackDisplayBySide = false;
    bool m_bMetro = false;
};
static_assert(sizeof(dtTransportRouteDrawContext) == 11);

// One line quad of the frame, as handed to a line renderer.
struct dtTransportRouteQuad
{
    enum : u8
    {
        E_FORWARD = 0,
        E_REVERSED = 1,
        E_BOTH_WAYS = 2,
    };
    P3f m_Start;
    P3f m_End;
    f32 m_fWidth = 0.0f;
    mgColor m_StartColor;
    mgColor m_EndColor;
    u8 m_uRenderer = E_BOTH_WAYS;
};

// One stop icon of the frame: its numbers and colours (one badge each) at a position.
struct dtTransportRouteIcon
{
    P3f m_Position;
    oxVector<s32> m_vNumbers;
    oxVector<mgColor> m_vColors;
    P2f m_Size;
};

// The lanes of the pieces of one key (Update of the bus paths and metro links).
struct dtTransportRouteLanes
{
    // Piece indices in drawing order (increasing weight).
    oxVector<u32> m_vOrder;
    oxVector<u32> m_vLane;
    oxVector<mgColor> m_vColor;
    oxVector<f32> m_vWeight;
    // The number of distinct routes, even where compaction leaves lanes empty.
    u32 m_uLaneCount = 0;
    // The first piece of the sort by line id and order.
    u32 m_uFirst = 0;
};

class dtTransportRouteManager : public ceComponentManager, public cmManagerInstance<dtTransportRouteManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportRouteManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr u16 s_uChunkVersion = 2;
    // What the scripts ask for when they point at a route.
    static constexpr f32 s_fScriptBlinkPeriod = 0.6f;
    static constexpr u32 s_uScriptBlinkCount = 3;
    // The three line renderers: effect, techniques and texture.
    static constexpr const char* s_szLineEffect = "RoadTracks";
    static constexpr const char* s_szLineTexture = "Data/Engine/PathDirection.tga";
    // The fixed band of the lanes of a metro link and its height above the stations.
    static constexpr f32 s_fMetroBand = 20.0f;
    static constexpr f32 s_fMetroLift = 20.0f;
    // Extra height of a placement preview piece of state 2.
    static constexpr f32 s_fPlacementStateLift = 10.0f;

    dtTransportRouteManager();
    ~dtTransportRouteManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(dtTransportRouteManager)

    bool Init() override;
    bool Exit() override;
    // Base Ignite, then the three line renderers.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // An empty chunk of version 2.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }
    bool IsBusy() override { return false; }
    // A route display component joins (or leaves) the route list; the stamp counts the changes.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // Flag 0: no routes, no active route, no placement entries. Another flag changes nothing.
    bool Reset(s32 arg) override;

    // Once per frame: blink, pulse, the served-building highlight of the active route.
    void Update(const cglTimeDesc& time);
    // Once per frame after Update: collects the shown routes and draws them.
    void Render(const mgRenderContext* context);

    // The route becomes the active one and blinks count times the period; the active route
    // again changes nothing; null with count 0 and period 0 ends the active route.
    void SetActiveRoute(ceComponent* route, u32 blinkCount, f32 blinkPeriod);
    // The route of that id of the owner's routes (through the simulation's route managers);
    // an id that names no route leaves the active route as it was.
    void SetActiveRouteByID(const char* owner, u32 routeId, u32 blinkCount, f32 blinkPeriod);
    ceComponent* GetActiveRoute() const { return m_pActiveRoute; }
    bool IsActiveRoute(const ceComponent* route) const { return m_pActiveRoute && m_pActiveRoute == route; }
    // The component is the active route or one it stands for (a route building's routes).
    bool IsActive(const ceComponent* route) const;
    bool IsBlinking() const;
    // Lit in the second half of every period of the time left; never without blinking, and
    // never divided by a period of 0.
    bool IsBlinkLit() const;
    // The per-tick update's part here: the time left lowered by the elapsed time, not below 0.
    void AdvanceBlink(f32 elapsed);
    f32 GetBlinkPeriod() const { return m_fBlinkPeriod; }
    f32 GetBlinkTimeLeft() const { return m_fBlinkTimeLeft; }

    // Every route hidden, no active route.
    void HideAllRoutes();
    // Every route of the gem shown (or no longer); false for a name no gem route manager has.
    bool DisplayGemRoutes(const char* gem, bool show);
    bool IsShowingGemRoutes(const stGemRouteManager* gem) const;

    void SetDisplayType(u32 type) { m_eDisplayType = (dtETransportRouteDisplayType)type; }
    u32 GetDisplayType() const { return (u32)m_eDisplayType; }
    // The gem route managers whose routes are shown, in the order they were added.
    const oxVector<const stGemRouteManager*>& GetShownGemRouteManagers() const { return m_vShownGemRouteManagers; }
    f32 GetPulse() const { return m_fPulseValue; }
    f32 GetPulseValue() const { return m_fPulseValue; }
    const mgColor& GetPulseColor() const { return m_PulseColor; }
    const u32* GetChangeCounter() const { return &m_uRouteListStamp; }
    u32 GetRouteListStamp() const { return m_uRouteListStamp; }
    void ResetCounters();
    oxVector<u32>& GetCounters() { return m_vCounters; }
    const oxVector<dtCoTransportRoute*>& GetRoutes() const { return m_vRoutes; }

    // Copies every value of the settings.
    void SetBusSettings(const dtTransportRouteCameraSettings& settings) { m_oBusSettings = settings; }
    const dtTransportRouteCameraSettings& GetBusSettings() const { return m_oBusSettings; }
    void SetBusIconNumberSizeMin(f32 size) { m_fBusIconNumberSizeMin = size; }
    f32 GetIconZOffset() const { return m_fIconZOffset; }
    // Whether vehicles drive on the left: lanes and metro offsets are mirrored. Render takes it
    // from the player manager's locale choice and drive-on-left tags when that manager runs.
    void SetLeftHandTraffic(bool left) { m_bLeftHandTraffic = left; }
    void RefreshTrafficSide();
    bool IsLeftHandTraffic() const { return m_bLeftHandTraffic; }

    bool HasBusStopIconSize() const;
    bool HasTerminusIconSize() const;
    bool IsBusStopIconBelowNumberSize() const;
    bool IsTerminusIconBelowNumberSize() const;
    bool HasBusLineWidth() const;
    bool IsDirectionShownBySide() const;
    // The icon size of a type; (-1, -1) for another value.
    P2f GetIconSize(s32 type) const;

    // Queued only while route lines are shown; emptied at the end of every Render.
    void AddPlacementRoute(const dtTransportRoutePlacementEntry& entry);
    const oxVector<dtTransportRoutePlacementEntry>& GetPlacementRoutes() const { return m_vPlacementRoutes; }

    // Depth ranks and the alphas they give (rank past the table: its last entry, 0).
    u32 GetDepthRank(dtETransportRouteObjectDepth depth) const;
    u8 GetIconAlpha(dtETransportRouteObjectDepth depth) const;
    u8 GetPathAlpha(dtETransportRouteObjectDepth depth) const;
    bool IsDepthUsed(dtETransportRouteObjectDepth depth) const;

    // The colour and weight of a piece of the route.
    void GetRouteColor(const stCoTransportRoute* route, const dtTransportRoutePieceStyle& style, mgColor& color,
                       f32& weight) const;
    // The building highlight of a served building: yellow towards green by reach / capacity
    // (clamped to 0..1); yellow for a capacity of 0.
    static mgColor s_GetServedBuildingColor(const dtTransportRouteServedBuilding& served);
    // The traffic ramp: green at 0, yellow at 0.5, red at 1 (clamped).
    static mgColor s_GetTrafficColor(f32 traffic);
    static const mgColor& s_GetGreen();
    static const mgColor& s_GetYellow();
    static const mgColor& s_GetRed();

    // Lanes of the pieces of one key.
    void ComputeLanes(const oxVector<dtTransportRoutePiece>& pieces, dtTransportRouteLanes& out) const;

    // The frame's draw list and what its drawing produced (quads and icons of the last Render).
    dtTransportRouteDrawList& GetDrawList() { return m_DrawList; }
    const oxVector<dtTransportRouteQuad>& GetFrameQuads() const { return m_vFrameQuads; }
    const oxVector<dtTransportRouteIcon>& GetFrameIcons() const { return m_vFrameIcons; }
    // The buildings the last Update highlighted, with their entities (never dereferenced later).
    const oxVector<std::pair<const ceComponent*, const ceEntity*>>& GetHighlightedBuildings() const
    {
        return m_vHighlighted;
    }
    // Draws the draw list as it stands (the drawing passes of Render).
    void DrawList();
    dtLineBatch* GetLineBatch(u32 which) const { return which < 3 ? m_apLines[which].get() : nullptr; }

    // The entity goes: its served-building keys are dropped.
    void ForgetEntity(const ceEntity* entity);

    // The route functions of the Interface script table. The id text is read as "%d" reads it
    // (false, nothing changed, without a leading whole number); the display type is a value name
    // or the whole number of a value (false, unchanged, for anything else).
    void LuaDisplayRouteEntity(void* entity, bool visible);
    bool LuaSetActiveRouteByID(const char* gem, const char* id, bool blink);
    void LuaSetActiveRouteEntity(void* entity, bool blink);
    void LuaDesactivateRouteEntity() { SetActiveRoute(nullptr, 0, 0.0f); }
    void LuaHideAllRoutes() { HideAllRoutes(); }
    bool LuaDisplayAllRoutes(const char* gem, bool show) { return DisplayGemRoutes(gem, show); }
    bool LuaDisplayGemRoutes(const char* gem, bool show) { return DisplayGemRoutes(gem, show); }
    bool LuaSetDisplayRouteType(const char* type);
    // The leading whole number of the text after blanks, as "%d" reads it; false without one
    // or past 32 bits.
    static bool s_ParseRouteId(const char* text, s32& out);
    // The route display component of a live entity; null otherwise.
    static dtCoTransportRoute* s_RouteOfEntity(const void* entity);

private:
    dtTransportRouteDrawContext MakeContext() const;
    void HighlightServedBuildings(bool apply);
    void CollectPlacementStops(const dtTransportRoutePlacementEntry& entry);
    // Drawing passes.
    void DrawStopIcons();
    void DrawBusPaths();
    void DrawPlacementLines();
    void DrawMetroLinks();
    void AddQuad(const P3f& start, const P3f& end, f32 width, const mgColor& first, const mgColor& second, u8 renderer);
    P3f GetAnchorPosition(const dtTransportRouteStopKey& key) const;
    u8 GetDirectedRenderer(bool reversed) const;

    dtTransportRouteDrawList m_DrawList;
    std::unique_ptr<dtLineBatch> m_apLines[3];
    ceComponent* m_pActiveRoute = nullptr;
    f32 m_fBlinkPeriod = 2.0f;
    f32 m_fBlinkTimeLeft = 0.0f;
    f32 m_fPulsePeriod = 2.0f;
    f32 m_fPulsePhase = 0.0f;
    f32 m_fPulseValue = 0.0f;
    mgColor m_PulseColor{40, 40, 40, 255};
    oxVector<dtTransportRoutePlacementEntry> m_vPlacementRoutes;
    oxVector<const stGemRouteManager*> m_vShownGemRouteManagers;
    dtETransportRouteDisplayType m_eDisplayType = dtETransportRouteDisplayType_TRANSPORTLINE_COLOR;
    dtTransportRouteCameraSettings m_oBusSettings;
    f32 m_fIconZOffset = 5.0f;
    f32 m_fBusIconNumberSizeMin = 10.0f;
    u32 m_auDepthUsed[4] = {0, 0, 0, 0};
    u8 m_auPathAlphaByRank[4] = {255, 100, 50, 0};
    u8 m_auIconAlphaByRank[4] = {230, 100, 50, 0};
    oxVector<dtCoTransportRoute*> m_vRoutes;
    u32 m_uRouteListStamp = 0;
    bool m_bLeftHandTraffic = false;
    oxVector<u32> m_vCounters;
    oxVector<dtTransportRouteQuad> m_vFrameQuads;
    oxVector<dtTransportRouteIcon> m_vFrameIcons;
    oxVector<std::pair<const ceComponent*, const ceEntity*>> m_vHighlighted;
};
