#pragma once
// The tool that draws a road in up to three clicks: the first fixes the start,
// the second its direction, the cursor gives the end; every point snaps to a
// free road end, a junction, a road side or the build grid. The clicked points
// become a path of control points along which the preview's transport line is
// shaped; the line is checked (collisions, ground and layers, foundations,
// water under terraformed sections, section angles, self-crossing), priced per
// section and, on the last click, handed to the transport network. Existing
// roads are priced, destroyed and upgraded through the same tool.
#include "mmPnt.h"
#include "oxString.h"
#include "vplPlacement.h"
#include "vplPlacementEntityDestructor.h"

class ceEntity;
class ceEntityPrototype;
class scnFeedbackDefinition;
class stCoTransportLine;
class stCurveInterpolator;
class stPolylineInterpolator;
class vplPSPlacement;

// Every entity a road overlaps blocks it, unless the placement takes it over.
class vplRoadDestructor : public vplPlacementEntityDestructor
{
public:
    bool IsBlocking(ceEntity*) const override { return true; }
};

// The road tool's data of one placement, kept in the state's tool data.
class vplRoadPlugin : public vplPlacementStatePlugin
{
public:
    // The destructor's list is emptied on every cursor pass, priced, destroyed on
    // commit and emptied on close.
    bool m_bDestroyListed = false;
    // Overlapped entities that do not block join the destructor's list.
    bool m_bTakeOverlapped = false;
    // Only the preview's own line is checked, not the preview lines cut from it.
    bool m_bOwnLineOnly = false;
    vplPlacementEntityDestructor* m_pDestructor = nullptr;
    // Whether the entities of the destructor's list show the listed highlight.
    bool m_bListedHighlighted = false;
    // The object the piece that laid the road shares with this placement (a
    // multi-line's line helper for its road pieces); not owned.
    void* m_pLinkContext = nullptr;
};

// The highlight of the entities a road removes, 0xRRGGBBAA: (255, 0, 0, 255).
constexpr u32 kRoadListedTint = 0xFF0000FFu;

// What a point snapped to, in the order the kinds are tried: free end, junction,
// road side, then the grid.
enum vplERoadSnap : s32
{
    vplERoadSnap_GRID = 0,
    vplERoadSnap_FREEEND = 1,
    vplERoadSnap_SIDE = 2,
    vplERoadSnap_JUNCTION = 3,
};

struct vplRoadSnap
{
    P3f m_Position{0.f, 0.f, 0.f};
    // Only a free end gives a direction (its outward one, in the ground plane).
    P2f m_Direction{1.f, 0.f};
    bool m_bHasDirection = false;
    s32 m_eKind = vplERoadSnap_GRID;
};

// The outline of one track piece of a line: a quad from its start to its end,
// half the road width to each side.
struct vplRoadPieceOutline
{
    P2f m_aCorners[4];
    P2f m_Min;
    P2f m_Max;
};

class vplPlacementRoad : public vplPlacement
{
public:
    static constexpr s32 s_iCurveMode = 2;
    // Control points lie this fraction of the chord from the ends.
    static constexpr f32 s_fControlLength = 0.9f;
    // Weight of the reversed chord in a free end's tangent.
    static constexpr f32 s_fEndBlend = 0.6f;
    // Added to each side of a line's bounding box when collecting colliders.
    static constexpr f32 s_fSearchMargin = 40.f;
    // Margin of the surface overlap test.
    static constexpr f32 s_fSurfaceMargin = -0.3f;
    // A path given from outside holds at most this many points: the line is
    // shaped through them and its self-crossing test is quadratic in its pieces.
    static constexpr u32 s_uMaxPathPoints = 256;

    vplPlacementRoad();
    ~vplPlacementRoad() override;

    bool Init() override;
    bool Exit() override;
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    bool OnPointAdded(vplPlacementState* state) override;
    // A state committed without a click of its own (a zone's road) is queued
    // as OnPointAdded queues a finished line; a line already queued stays once.
    bool Commit(vplPlacementState* state) override;
    bool PopPointHit(vplPlacementState* state) override;
    bool CanDestroy(vplPlacementState* state) override;
    void ComputeDestroyCost(vplPlacementState* state) override;
    bool Destroy(vplPlacementState* state) override;
    bool CanUpgrade(vplPlacementState* state) override;
    void ComputeUpgradeCost(vplPlacementState* state) override;
    bool Upgrade(vplPlacementState* state) override;
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override;
    bool UpdateFromRay(vplPlacementState* state) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool SetMode(vplPlacementState* state, const oxString& mode) override;

    s32 GetDrawingMode(const vplPlacementState*) const { return m_iDrawingMode; }
    // The listed entities' part of the highlight: with `listed` and a non-empty
    // destructor's list they show the listed highlight, else none.
    void HighlightListed(vplPlacementState* state, bool listed);
    // Snaps a point (the snap kinds' order); the kind snapped to.
    s32 SnapPoint(const P3f& point, vplRoadSnap& out) const;

    // The pieces' outlines of a line (its full sections), half width to each side.
    static void s_CollectPieceOutlines(const stCoTransportLine& line, f32 halfWidth,
                                       oxVector<vplRoadPieceOutline>& out);
    // The pieces j that cross an earlier piece i with j >= i + 2, in order, each
    // once; whether there is one.
    static bool s_FindSelfCrossings(const oxVector<vplRoadPieceOutline>& pieces, oxVector<u32>* crossing);
    // The foundation prototypes for a road when the placement options name
    // none: those tagged "Foundation" that carry every tag of the road deriving
    // from "TransportLine" or "Category" and match each of its "Style" and
    // "Size" tags; whether there is one.
    static bool s_FindFoundationPrototypes(const ceEntityPrototype* road, oxVector<ceEntityPrototype*>& out);
    // The transport foundation manager set up for a line of that prototype: the foundation
    // prototypes (the placement options' "Foundation" category, else those found for the
    // road) when it still needs them, and the altitude mode the prototype's PLACEMENT
    // section forces.
    static void PrepareFoundations(ceEntityPrototype* prototype);
    static vplRoadPlugin* s_GetPlugin(const vplPlacementState* state);
    static stCoTransportLine* s_GetLine(ceEntity* entity);

    // The ground and layer check of the line's active sections: the four corners of each
    // against the given PLACEMENT section (null: the state's road prototype's, else the
    // default one) and against the section's own foundation prototype's; a failing corner
    // raises its feedback when asked. False when one failed.
    bool CheckLineGround(vplPlacementState* state, stCoTransportLine& line, bool feedbacks,
                         const vplPSPlacement* section);

    vplPlacementEntityDestructor& GetDestructor() { return m_Destructor; }
    const stCurveInterpolator* GetEndInterpolator() const { return m_pEndInterpolator; }
    const stPolylineInterpolator* GetPointInterpolator() const { return m_pPointInterpolator; }

private:
    // Shapes the line from the path (1, 2, 3, 4 or more points).
    void ShapeLine(vplPlacementState* state);
    // The validation checks of Update (vplPlacementRoadChecks.cpp); each answers
    // false when it failed.
    bool CheckCollisions(vplPlacementState* state, stCoTransportLine& own, stCoTransportLine& line);
    bool CheckGroundAndLayers(vplPlacementState* state, stCoTransportLine& line);
    bool CheckFoundations(vplPlacementState* state, stCoTransportLine& line);
    bool CheckUnderwaterTerraform(vplPlacementState* state, stCoTransportLine& line);
    bool CheckSectionAngles(vplPlacementState* state, stCoTransportLine& line);
    bool CheckSelfCrossing(vplPlacementState* state, stCoTransportLine& line);
    void AddFeedback(u32 index, const P3f& at, ceEntity* entity);
    void FetchFeedbacks();

    s32 m_iDrawingMode = s_iCurveMode;
    stCurveInterpolator* m_pEndInterpolator = nullptr;
    stPolylineInterpolator* m_pPointInterpolator = nullptr;
    vplRoadDestructor m_Destructor;
    // ERROR_ROAD_COLLISION, ERROR_LAYER_CONSTRAINT, ERROR_MUSTPLACEONWATER,
    // ERROR_MUSTPLACEONTERRAIN, ERROR_ROAD_FOUNDATION_UNDERWATERTERRAFORM,
    // ERROR_FOUNDATIONTOOLOW, ERROR_FOUNDATIONTOOHIGH, then
    // ERROR_ROAD_SECTION_ACUTE_ANGLE fetched when first needed.
    scnFeedbackDefinition* m_apFeedbacks[8] = {};
    bool m_bFeedbacksFetched = false;
};

// Indices into the tool's cached feedback definitions.
enum vplERoadFeedback : u32
{
    vplERoadFeedback_COLLISION = 0,
    vplERoadFeedback_LAYER,
    vplERoadFeedback_ONWATER,
    vplERoadFeedback_ONTERRAIN,
    vplERoadFeedback_UNDERWATERTERRAFORM,
    vplERoadFeedback_TOOLOW,
    vplERoadFeedback_TOOHIGH,
    vplERoadFeedback_ACUTEANGLE,
    vplERoadFeedback_COUNT,
};
