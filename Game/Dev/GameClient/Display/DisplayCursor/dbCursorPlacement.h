#pragma once
// The placement cursor display: what the player sees while a placement tool is active. It draws
// the preview of the tool in use (dbCursorPlacementPreviews.cpp), the terraforming boxes, the
// feedback icons the placement rules raise and a balloon with the placement report, and collects
// every frame the data-layer components of the preview entity for the layer display. Its tunable
// values come from the "DisplayPlacement" node of the placement rules file. It reads the
// placement through the display links' placement entry.
#include <vector>

#include "dbCursorDisplay.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxVector.h"

class ceEntity;
class dgBillboardRendererBase;
class dbTerraformDisplayManager;
class mgShape3D;
class mpIterator;
class mpProperty;
class oxXMLElement;
class slaCoLayer;
class slaLayerBase;
class slaShape;
class ssfSurface;
struct dbPlacementSnapshot;

// The colours of one report balloon: text and background.
class dbCursorPlacementBalloonColors
{
    MP_DECLARE_PROPERTY_SET(dbCursorPlacementBalloonColors)
public:
    mgColor m_Txt;
    mgColor m_Bkg;
};

// The two ends of a colour ramp.
class dbCursorPlacementColorRange
{
    MP_DECLARE_PROPERTY_SET(dbCursorPlacementColorRange)
public:
    mgColor m_MinColor;
    mgColor m_MaxColor;
};

// The colour of a surface box.
class dbCursorPlacementBoxColor
{
    MP_DECLARE_PROPERTY_SET(dbCursorPlacementBoxColor)
public:
    mgColor m_Box;
};

// The colours of a valid and of an invalid placement.
class dbCursorPlacementValidityColors
{
    MP_DECLARE_PROPERTY_SET(dbCursorPlacementValidityColors)
public:
    mgColor m_Valid;
    mgColor m_Invalid;
};

class dbCursorPlacement : public dbCursorDisplay
{
    MP_DECLARE_PROPERTY_SET(dbCursorPlacement)
public:
    static constexpr const char* k_szRulesFile = "Data/Config/PlacementRules.cfg";
    static constexpr const char* k_szIconAtlas = "Data/Interface/Icons/placement_atlas.xml";
    static constexpr const char* k_szIconTechnique = "tNoZTest";
    // The terraform box size when the rules file does not give one.
    static constexpr f32 k_fDefaultTerraformBoxSize = 1.0f;
    static constexpr f32 k_fIconSize = 64.f;
    // The shape technique of the surface fills.
    static constexpr const char* k_szFillTechnique = "ColoredShape";
    // Triangles of one fill batch (303 vertices).
    static constexpr u32 k_uFillBatchVertices = 300;

    // Entry indices of the lists.
    enum : u32
    {
        E_BALLOON_READY = 0,
        E_BALLOON_VALID,
        E_BALLOON_INVALID,
        E_BALLOON_WARNING,
        E_BALLOON_COUNT,
    };
    enum : u32
    {
        E_TERRAFORM_UP = 0,
        E_TERRAFORM_DOWN,
        E_TERRAFORM_COUNT,
    };
    enum : u32
    {
        E_SURFACE_READY = 0,
        E_SURFACE_VALID,
        E_SURFACE_INVALID,
        E_SURFACE_EXISTING,
        E_SURFACE_CONNECTED,
        E_SURFACE_COUNT,
    };
    enum : u32
    {
        E_ROUTE_PAST = 0,
        E_ROUTE_CURRENT,
        E_ROUTE_AUTORETURN,
        E_ROUTE_COUNT,
    };

    dbCursorPlacement();
    ~dbCursorPlacement() override;

    // Reads the "DisplayPlacement" values of the rules file; true even when it cannot be loaded.
    bool Init() override;
    // Forgets the icon set (the billboard manager keeps it); true.
    bool Exit() override;
    // The preview layers, in the PLACEMENT cursor only.
    void Update(const cglTimeDesc& time) override;
    // Previews, terraforming boxes, icons, the report balloon and the tool's gizmo (PLACEMENT and
    // PARTICLES).
    void Render() override;
    void Reset(s32) override {}

    // The values of a parsed rules document (its root element holds "DisplayPlacement"). A
    // document without "DisplayPlacement/TerraformColors/BoxSize" leaves the box size at 1.0 with
    // an Error naming the key.
    void ReadRules(const oxXMLElement* document);

    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);

    // The shapes of the collected preview layers that belong to the layer.
    void GetPreviewLayerShapes(std::vector<slaShape*>& out, const slaLayerBase* layer) const;
    f32* GetExistingRoadInterpolation() { return &m_fExistingRoadInterpolation; }
    // The billboard renderer of the placement icons, made on first use; null when it cannot be.
    dgBillboardRendererBase* GetPlacementIcons();

    // The render dispatch of the tool's preview and its parts (the drawers are the engine's 3D
    // shapes and the terraforming display's boxes; either may be null).
    void DrawToolPreview(const dbPlacementSnapshot& context);
    // The update dispatch, only for a context with a preview entity: a SURFACE tool's zone hands
    // each child placement to the dispatch again, a ROUTE tool queues its route preview with the
    // route display; the other tools have nothing to update.
    void UpdateToolPreview(const dbPlacementSnapshot& context);
    void DrawTerraformBoxes(const dbPlacementSnapshot& context);
    void DrawTerraformInfluence(const dbPlacementSnapshot& context);
    void DrawSurface(const dbPlacementSnapshot& context, ssfSurface& surface, bool fill, bool vertexBoxes);
    // The terraform colour of a height difference from the reference.
    mgColor TerraformColour(f32 difference) const;
    // The surface colour of a context (ReadyColors, ValidColors, InvalidColors or ExistingColors).
    const mgColor& SurfaceColour(const dbPlacementSnapshot& context) const;

    // Values of the data model.
    P2f m_TerraformRange{-20.f, 20.f};
    f32 m_fTerraformBoxSize = k_fDefaultTerraformBoxSize;
    f32 m_fTerraformCenterBoxSize = 4.f;
    mgColor m_TerraformCenterBoxColor{0, 210, 255, 255};
    f32 m_fBulldozerBoxSize = 5.f;
    mgColor m_BulldozerColor{255, 0, 0, 255};
    f32 m_fBulldozerInterpolationLength = 15.f;
    f32 m_fSurfaceBoxSize = 8.f;
    bool m_bShowDiffFromCenter = true;
    oxVector<dbCursorPlacementBalloonColors> m_vBalloonColors;
    oxVector<dbCursorPlacementColorRange> m_vTerraformColors;
    oxVector<dbCursorPlacementBoxColor> m_vSurfaceColors;
    oxVector<dbCursorPlacementValidityColors> m_vRouteColors;
    dgBillboardRendererBase* m_pPlacementIcons = nullptr;
    bool m_bShowReportBalloon = false;
    bool m_bAlwaysRenderTerraform = false;
    bool m_bDrawSubPlacementSurfaces = false;
    bool m_bRenderTerraformInfluence = false;
    f32 m_fExistingRoadInterpolation = 50.f;
    oxVector<slaCoLayer*> m_vPreviewLayers;

    // The drawers of this frame (set by Render and by the tests' drawing calls).
    void SetDrawers(mgShape3D* shapes, dbTerraformDisplayManager* boxes)
    {
        m_pShapes = shapes;
        m_pBoxes = boxes;
    }

private:
    // The route tool's stops and legs queued with the route display as this frame's placement
    // preview (drawn as PLACEMENT stop icons and placement lines) in the valid colours while the
    // context and the manager's own context are both valid; nothing without a route display.
    void QueueRoutePreview(const dbPlacementSnapshot& context);
    // The child placements of the preview's current surface when it is a ZONE.
    void UpdateSurfacePreview(const dbPlacementSnapshot& context);
    void CollectLayers(ceEntity* entity, oxVector<const ceEntity*>& visited);
    // The render dispatch by tool type, inside the triangle bracket DrawToolPreview holds.
    void DispatchToolPreview(const dbPlacementSnapshot& context);
    void DrawRoadPreview(const dbPlacementSnapshot& context);
    void DrawSurfacePreview(const dbPlacementSnapshot& context);
    // The road views of a PLACEMENTROAD surface: "Render/RoadCollision", "Render/RoadFoundation".
    void DrawRoadDebug(const dbPlacementSnapshot& context);
    void DrawForestPreview(const dbPlacementSnapshot& context);
    void DrawBulldozerPreview(const dbPlacementSnapshot& context);
    void DrawParticlePreview(const dbPlacementSnapshot& context);
    void DrawFeedbackIcons(const dbPlacementSnapshot& context);
    void DrawReportBalloon(const dbPlacementSnapshot& context, u32 entry);
    void MiniBox(const P3f& centre, f32 edge, const mgColor& colour);

    mgShape3D* m_pShapes = nullptr;
    dbTerraformDisplayManager* m_pBoxes = nullptr;
    u32 m_uDispatchDepth = 0;
    // Whether the engine's triangle bracket is open for the preview being drawn.
    bool m_bSolidsOpen = false;
};
