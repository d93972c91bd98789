#pragma once
// The tool that places one building: it follows the cursor, turns to the
// player's rotation, stands beside the nearest road (slid along it or on its
// grid), on a free road end by its plug, or on the build grid inside the
// playable square, at the altitude its ground and placement dummies give;
// checks collisions, dummies, ground and terraforming, prices the building with
// what it removes, and on the click hands it to the city under construction,
// a building of a company prototype in the company made for it at the opening.
// It also prices, destroys and upgrades existing buildings.
#include "vplPlacement.h"
#include "vplPlacementEntityDestructor.h"

class ctTagSearch;
class sbCoEntityPosition;
class scnFeedbackDefinition;
class sltLayoutDefinition;
class ssfOrientedRect;
class ssfSurface;
class vplPSPlacement;

// Decides which overlapped entities stop a building: an enabled entity without
// construction state that is a surface (a plaza), one whose construction is
// EMPTY and a bankrupt one are taken away; every other entity blocks.
class vplBuildingDestructor : public vplPlacementEntityDestructor
{
public:
    bool IsBlocking(ceEntity* entity) const override;
};

// The building tool's data of one placement, kept in the state's tool data.
class vplBuildingPlugin : public vplPlacementStatePlugin
{
public:
    bool m_bAutoOrient = true;
    bool m_bPlugSnapped = false;
    bool m_bDestroyListed = true;
    bool m_bTakeOverlapped = true;
    vplBuildingDestructor* m_pDestructor = nullptr;
    bool m_bCheckCollisions = true;
    bool m_bFollowCursor = true;
    // False when the last cursor pass met no usable position (no ground, NaN):
    // the placement is then invalid until a pass finds one.
    bool m_bPositionFound = false;
    // The preview's tint, 0xRRGGBBAA (0: none), and whether the entities it
    // removes are highlighted.
    u32 m_uTint = 0;
    bool m_bListedHighlighted = false;
    // The listed entities shown highlighted, all still in the destructor's list:
    // their highlight is taken back before the list is emptied.
    oxVector<ceEntity*> m_vpHighlighted;
    // The surface a zone lays the building on (its outline the footprint): the
    // building's levelling is built from it. Null for a building of the cursor.
    ssfSurface* m_pLevelSurface = nullptr;
};

// The preview's tints: valid, invalid, and the removed entities' highlight.
constexpr u32 kBuildingValidTint = 0x32B43296u;   // (50, 180, 50, 150)
constexpr u32 kBuildingInvalidTint = 0xFF323296u; // (255, 50, 50, 150)
constexpr u32 kBuildingListedTint = 0xFF0000B4u;  // (255, 0, 0, 180), intensity 0.35

class vplPlacementBuilding : public vplPlacement
{
public:
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void UpdatePreview(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    bool OnPointAdded(vplPlacementState* state) override;
    // A preview still in the state (a zone's building, committed outside the
    // click) is handed to the city as the click hands it; true when the click
    // has placed it already.
    bool Commit(vplPlacementState* state) override;
    bool CanDestroy(vplPlacementState* state) override;
    void ComputeDestroyCost(vplPlacementState* state) override;
    bool Destroy(vplPlacementState* state) override;
    bool CanUpgrade(vplPlacementState* state) override;
    void ComputeUpgradeCost(vplPlacementState* state) override;
    bool Upgrade(vplPlacementState* state) override;
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override;
    bool UpdateFromRay(vplPlacementState* state) override;
    // The building's own shape, where the cursor pass put it, joins the shapes
    // the placement adds.
    bool Validate(vplPlacementState* state) override;
    // Tints the preview valid when the state is valid and the valid look is
    // asked, or when the caller forces it; else invalid. With `listed` the
    // entities the building removes are highlighted.
    void Highlight(vplPlacementState* state, bool validLook, bool forced, bool listed);

    // The tool data of the state, made by Open; null before.
    static vplBuildingPlugin* s_GetPlugin(const vplPlacementState* state);
    // The heading i x 45 degrees (i = 0..7) nearest the angle; the first best on ties.
    static P2f s_NearestHeading(f32 radians);
    // The distance a footprint passing a scene border by `excess` moves back:
    // (floor(excess / gridStep) + 1) whole grid steps; 0 when it does not pass.
    static f32 s_BorderCorrection(f32 excess, f32 gridStep);
    // The highlight of the listed entities taken back (they are still listed).
    static void s_ReleaseListedHighlights(vplBuildingPlugin& plugin);

    // The ground and water check of a footprint against the section's ground
    // type (terrain when there is none): its corner and points about ten units
    // apart over it must lie above the water level, or under it for water.
    // Refusing shows a feedback at the rectangle's centre when asked.
    bool CheckFootprint(vplPlacementState* state, const ssfOrientedRect& footprint, const vplPSPlacement* section,
                        bool showFeedbacks);

    // Puts the entity at the position, then moves the height so that its
    // placement dummies meet the ground or water level; fitted tells whether
    // the dummies gave a height (the entity then stands at it).
    void FitHeight(vplPlacementState* state, P3f& at, const P2f& direction, bool& fitted);
    // With the prototype's plug orientation setting and a plug in the current
    // layout: of the direction and its three quarter turns, the one pointing
    // most towards the first plug's position (from the centre, where the
    // building stands now) is taken, turned back by a quarter turn, so that the
    // building's left faces the way its plug lay before the turn.
    void AlignToPlugs(vplPlacementState* state);

    vplBuildingDestructor& GetDestructor() { return m_Destructor; }

    // The company of a preview of a company prototype: when the state made the
    // preview itself, the entity has a company agent and its prototype has a
    // COMPANY section of its own, a company of the section's gem (a city company
    // for a gem the city does not run) is made once per state, kept as the
    // state's owner and given to the agent, and the state's account becomes the
    // company's: the building is priced against and paid from that account.
    static void s_FillCompany(vplPlacementState* state);
    // A company made for a preview that is not placed goes with the preview:
    // the agent forgets it and its manager destroys it with its account.
    static void s_DropCompany(vplPlacementState* state);

    // The building's layout when it holds placement dummies; null otherwise.
    static const sltLayoutDefinition* s_GetDummyLayout(const sbCoEntityPosition& position);
    // A feedback of that identifier at the point, handed to the manager for the entity.
    static void s_AddFeedback(const char* id, const P3f& at, ceEntity* entity);
    // A feedback of that definition at the point; nothing for no definition.
    static void s_AddFeedback(scnFeedbackDefinition* definition, const P3f& at, ceEntity* entity);

private:
    // The validation pass behind UpdatePreview.
    void RunChecks(vplPlacementState* state);
    // The placement options' tags handed to the entity's layouts at validation.
    static void ApplyOptionTags(const ctTagSearch& options, ceEntity* entity);
    // Water facing, grid, scene border and altitude of a position without a road.
    void PlaceFree(sbCoEntityPosition& position, P3f& at, P2f& direction, bool autoOrient);
    // Beside the nearest road, slid along it or on its grid; false when no road
    // takes the building (the free placement then decides).
    bool SnapToRoad(vplPlacementState* state, sbCoEntityPosition& position, P3f& at, P2f& direction);
    // Turns a building whose dummies want water towards the water around; false
    // when it has no such dummies or no water is found.
    bool FaceWater(sbCoEntityPosition& position, const P3f& at, P2f& direction);
    // The altitude the placement dummies accept.
    // False when no dummy gives an altitude (the height untouched).
    bool AdjustToDummies(sbCoEntityPosition& position, P3f& at, const P2f& direction);
    bool CheckDummies(vplPlacementState* state, sbCoEntityPosition& position);
    // Turns and moves the building so that one of its layout's plugs meets the
    // nearest free road end, facing it; false when none is met.
    bool SnapPlugToPlug(const vplPlacementState* state, sbCoEntityPosition& position, P3f& at, P2f& direction);
    // The roads whose ends lie near the placed building's plugs are refreshed.
    void RefreshSnappedRoads(sbCoEntityPosition& position);
    bool CheckCollisions(vplPlacementState* state, vplBuildingPlugin* plugin, sbCoEntityPosition& position);
    // An entity the building meets (under its footprint, or on the ground its
    // levelling changes), by one of its shapes: the root entity goes into the
    // destructor's list (the shape among those the placement removes) when the
    // building takes what it overlaps and the root does not block, and the
    // answer is true; otherwise false, with that feedback at the obstacle when
    // feedbacks are shown. The building's own entity answers true.
    bool TakeOrRefuse(vplPlacementState* state, vplBuildingPlugin* plugin, sclCollisionShape* shape, const P3f& at,
                      const char* feedback);
    bool CheckGround(vplPlacementState* state, sbCoEntityPosition& position);
    bool CheckTerraforming(vplPlacementState* state, sbCoEntityPosition& position);

    vplBuildingDestructor m_Destructor;
};
