/*
 * Places, previews, upgrades and destroys single buildings. Open attaches the tool data and a
 * company; each frame UpdateFromRay moves the entity, then UpdatePreview runs the checks and tints
 * the result. The checks also fill the destructor's list with what the building would replace,
 * which ComputeCost prices and OnPointAdded destroys. They must therefore run after the position
 * is set and before the price or the click is handled. Once placed, the entity leaves the state,
 * while Close undoes the tints and drops the company.
 */
#include "vplPlacementBuilding.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagRequest.h"
#include "ctTagSearch.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sbSceneManager.h"
#include "sbSimMessenger.h"
#include "scCoBudgetAgent.h"
#include "scCompanyAccount.h"
#include "scPsBudgetAgent.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "slaLayerBase.h"
#include "slaLayerTransportManager.h"
#include "sltCoLayouts.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "splPsMenuCondition.h"
#include "ssfCoSurfacePosition.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "stCoTransportLine.h"
#include "vplGroundPicker.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vbViewLinks.h"
#include "vplTerraformingParams.h"
#include "vplZoningAccess.h"

namespace
{
constexpr s32 kBuildingBasePositionType = 26; // SBCOBASEPOSITION
// The spacing of the ground and layer samples over a footprint.
constexpr f32 kBuildingGroundSampleStep = 10.f;

scnCoConstructionState* BuildingConstructionOf(ceEntity* entity)
{
    return entity
               ? dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
               : nullptr;
}

sbCoEntityPosition* BuildingPositionOf(ceEntity* entity)
{
    return entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

// The building's own shape, when it is one the tool checks (an ENTITYPOS shape).
sclCollisionShape* BuildingShapeOf(sbCoEntityPosition& position)
{
    // Null for a shape of another type as well as for no shape. Callers use that to leave out
    // snapping and collision work, and RunChecks accepts such a building outright.
    sclCollisionShape* shape = position.GetCollisionShape();
    return (shape && shape->IsType(sclECollisionType_ENTITYPOS)) ? shape : nullptr;
}

const vplPSPlacement* BuildingPlacementSectionOf(const vplPlacementState* state)
{
    // The state's prototype goes before the entity's own, so a placement that names one is judged
    // by that section even when the entity was made from another.
    ceEntityPrototype* prototype = state->m_pPrototype;
    if (!prototype && state->m_pEntity)
        prototype = state->m_pEntity->GetPrototype();
    return prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true))
                     : nullptr;
}

const splPsMenuCondition* BuildingConditionsOf(ceEntity* entity)
{
    return entity ? dynamic_cast<const splPsMenuCondition*>(
                        entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false))
                  : nullptr;
}

sgmCoCompanyAgent* BuildingAgentOf(ceEntity* entity)
{
    return entity ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                  : nullptr;
}

bool BuildingIsFinite(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The four corners of the footprint (half extents hx along the direction, hy across).
void BuildingCorners(const P3f& at, const P2f& forward, f32 hx, f32 hy, P2f (&out)[4])
{
    // Left is the direction turned a quarter counter-clockwise. At (100, 50) with direction (1, 0)
    // and half extents 10 and 5, the corners are (90, 45), (110, 45), (110, 55) and (90, 55). They
    // run round the rectangle in order, which the collision outline needs.
    const P2f left(-forward.y, forward.x);
    const f32 sx[4] = {-1.f, 1.f, 1.f, -1.f};
    const f32 sy[4] = {-1.f, -1.f, 1.f, 1.f};
    for (int i = 0; i < 4; ++i)
        out[i] = P2f(at.x + sx[i] * hx * forward.x + sy[i] * hy * left.x,
                     at.y + sx[i] * hx * forward.y + sy[i] * hy * left.y);
}

} // namespace

bool vplBuildingDestructor::IsBlocking(ceEntity* entity) const
{
    if (!entity)
        return false;
    // An enabled entity gives way in three cases: it has a surface and no construction state, its
    // construction is empty, or its budget carries the bankrupt flag. A disabled entity skips
    // these exceptions and blocks.
    if (entity->IsEnabled())
    {
        const scnCoConstructionState* construction = BuildingConstructionOf(entity);
        if (!construction && entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
            return false;
        if (construction && construction->GetState() == scnEConstructionState_EMPTY)
            return false;
        if (const auto* budget =
                dynamic_cast<const scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)))
            if (budget->GetBankruptFlag() != 0)
                return false;
    }
    return true;
}

void vplPlacementBuilding::s_AddFeedback(const char* id, const P3f& at, ceEntity* entity)
{
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (!feedbacks)
        return;
    // The definition is looked up by a small XML fragment, so the bare id is wrapped first. An id
    // with no definition yields null, which the overload below drops.
    const std::string xml = std::string("<ID>") + id + "</ID>";
    s_AddFeedback(feedbacks->FindDefinition(xml.c_str()), at, entity);
}

void vplPlacementBuilding::s_AddFeedback(scnFeedbackDefinition* definition, const P3f& at, ceEntity* entity)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (!manager || !feedbacks || !definition)
        return;
    if (scnFeedback* feedback = feedbacks->CreateFeedback(definition))
    {
        feedback->SetPosition(at);
        manager->AddFeedback(feedback, entity);
    }
}

vplBuildingPlugin* vplPlacementBuilding::s_GetPlugin(const vplPlacementState* state)
{
    // Null without a state, without tool data, or when the data belongs to another kind of tool.
    // Callers treat a missing plugin as a placement with default behaviour: it follows the cursor,
    // turns by itself, checks collisions and removes nothing.
    return state ? dynamic_cast<vplBuildingPlugin*>(state->m_spToolData.get()) : nullptr;
}

P2f vplPlacementBuilding::s_NearestHeading(f32 radians)
{
    const P2f wanted(std::cos(radians), std::sin(radians));
    P2f best(1.f, 0.f);
    // Lower than any dot product of two unit vectors, which is at least -1, so the first heading
    // is taken whenever the wanted one is a number.
    f32 bestDot = -2.f;
    for (int i = 0; i < 8; ++i)
    {
        // Steps of 45 degrees. An angle of 0.5 radians, about 28.6 degrees, lies 16.4 from 45 and
        // 28.6 from 0, so it turns into (0.707, 0.707). The larger dot product marks the smaller
        // angle between the two.
        const f32 a = (f32)i * 0.785398163f;
        const P2f heading(std::cos(a), std::sin(a));
        const f32 dot = heading.x * wanted.x + heading.y * wanted.y;
        if (dot > bestDot)
        {
            bestDot = dot;
            best = heading;
        }
    }
    return best;
}

f32 vplPlacementBuilding::s_BorderCorrection(f32 excess, f32 gridStep)
{
    // Written as negated comparisons so that a NaN also gives no correction. A step of 0, which is
    // what PlaceFree passes without a ruler, must not reach the division below.
    if (!(excess > 0.f) || !(gridStep > 0.f))
        return 0.f;
    // Whole steps keep a snapped building on its grid. An excess of 12 with step 5 gives (2 + 1) *
    // 5 = 15. An exact multiple still gains a step, 10 giving 15, so the corner ends strictly
    // inside the limit.
    return (std::floor(excess / gridStep) + 1.f) * gridStep;
}

namespace
{
// A highlight in a tint 0xRRGGBBAA; off for 0. Transport and editor displays take the road
// state: red at the tint's alpha, or at the given intensity.
dbHighlightDesc BuildingHighlightOf(u32 tint, f32 roadOpacity = -1.f)
{
    dbHighlightDesc highlight;
    highlight.m_bEnabled = tint != 0;
    // For the tint 0xFF000080 this gives red 255, green 0, blue 0 and alpha 128. Without an
    // explicit intensity the road opacity is then 128 / 255, about 0.5.
    highlight.m_Color = mgColor((u8)(tint >> 24), (u8)(tint >> 16), (u8)(tint >> 8), (u8)tint);
    highlight.m_Road.SetColor(dtEHighlightColor_RED);
    highlight.m_Road.SetOpacity(roadOpacity >= 0.f ? roadOpacity : (f32)(u8)tint / 255.f);
    return highlight;
}

constexpr f32 kBuildingListedIntensity = 0.35f;
} // namespace

void vplPlacementBuilding::s_ReleaseListedHighlights(vplBuildingPlugin& plugin)
{
    const dbHighlightDesc off = BuildingHighlightOf(0);
    // The plugin's own record of what was tinted is used, not the destructor's list, which may
    // have changed or been emptied since. The raw pointers must still be alive, so this has to run
    // before the listed entities are destroyed.
    for (ceEntity* entity : plugin.m_vpHighlighted)
        dbDisplayUtils::s_HighlightEntity(entity, off);
    plugin.m_vpHighlighted.clear();
}

bool vplPlacementBuilding::Open(vplPlacementState* state)
{
    if (!state)
        return false;
    // The entity stays in the empty construction state while it is moved about. OnPointAdded gives
    // it its real state when it is placed.
    if (scnCoConstructionState* construction = BuildingConstructionOf(state->m_pEntity))
        construction->SetState(scnEConstructionState_EMPTY);
    // Tool data already on the state is reused with its options untouched; only the tints and the
    // removal list of the last opening are cleared. Fresh data borrows the tool's own destructor,
    // so the tool must outlive it.
    if (vplBuildingPlugin* plugin = s_GetPlugin(state))
    {
        s_ReleaseListedHighlights(*plugin);
        plugin->m_pDestructor->ClearEntities();
    }
    else
    {
        auto fresh = std::make_shared<vplBuildingPlugin>();
        fresh->m_pDestructor = &m_Destructor;
        m_Destructor.ClearEntities();
        state->m_spToolData = fresh;
    }
    // One click places a building.
    state->m_bComplete = true;
    s_FillCompany(state);
    return true;
}

void vplPlacementBuilding::s_FillCompany(vplPlacementState* state)
{
    sgmCoCompanyAgent* agent = BuildingAgentOf(state->m_pEntity);
    if (!agent)
        return;
    // The cast has no check, so whatever owner is put on the state of a building has to be an
    // sgmCompany. One that is already there is used again and no second company is made.
    auto* company = static_cast<sgmCompany*>(state->m_pOwner);
    if (!company)
    {
        // An entity the state was given (a zone's building, a building of the
        // city) keeps the company its zone or the city gives it.
        ceEntityPrototype* prototype = state->m_pEntity->GetPrototype();
        const auto* section =
            state->OwnsEntity() && prototype
                ? dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sgmPsCompany::E_SECTION_TYPE, false))
                : nullptr;
        sgmCityGemsManager* gems = section ? sgmCityGemsManager::s_FindInstance() : nullptr;
        if (!gems)
            return;
        // The gem named by the prototype's company section makes the company. When no gem manager
        // answers to that name, the city makes it.
        sgmGemManager* gem = gems->FindGemManagerByGemName(section->GetGemType());
        company = gem ? gem->CreateCompany(false) : gems->CreateCityCompany();
        if (!company)
        {
            OX_WARNING("VIEWPLACEMENT", "vplPlacementBuilding: the gem <%s> made no company for <%s>",
                       section->GetGemType().c_str(), prototype->GetFilename().c_str());
            return;
        }
        state->m_pOwner = company;
    }
    agent->SetCompany(company);
    // The manager prices against and debits the state's account as a budget account.
    state->m_pAccount = static_cast<scBudgetAccount*>(company->GetAccount());
}

void vplPlacementBuilding::s_DropCompany(vplPlacementState* state)
{
    auto* company = static_cast<sgmCompany*>(state->m_pOwner);
    // Only a state that owns its entity gives up the company; for an entity it was handed, the
    // company belongs to someone else and stays in use.
    if (!company || !state->OwnsEntity())
        return;
    if (sgmCoCompanyAgent* agent = BuildingAgentOf(state->m_pEntity))
        if (agent->GetCompany() == company)
            agent->SetCompany(nullptr);
    // The agent and the state let go of the company before it is destroyed, so neither keeps a
    // pointer to it. The local copy is the last one and serves the two calls below.
    state->m_pOwner = nullptr;
    state->m_pAccount = nullptr;
    // The company goes back to the gem manager it reports, or to the city when it has none,
    // mirroring the two ways s_FillCompany can make it.
    if (sgmGemManager* gem = company->GetGemManager())
        gem->DestroyCompany(company);
    else if (sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance())
        gems->DestroyCityCompany(company);
}

void vplPlacementBuilding::Close(vplPlacementState* state)
{
    if (!state)
        return;
    if (vplBuildingPlugin* plugin = s_GetPlugin(state))
    {
        // A tint of 0 means the entity was not coloured by Highlight or has been cleared since, so
        // there is nothing to undo.
        if (plugin->m_uTint != 0 && state->m_pEntity)
            dbDisplayUtils::s_HighlightEntity(state->m_pEntity, BuildingHighlightOf(0));
        plugin->m_uTint = 0;
        plugin->m_bListedHighlighted = false;
        s_ReleaseListedHighlights(*plugin);
    }
    s_DropCompany(state);
    state->m_bComplete = false;
}

void vplPlacementBuilding::Highlight(vplPlacementState* state, bool validLook, bool forced, bool listed)
{
    vplBuildingPlugin* plugin = s_GetPlugin(state);
    if (!plugin)
        return;
    // Forced gives the valid colour whatever the checks said. Otherwise both the checks' answer
    // and the caller's wish are needed, so validLook alone cannot make a refused building look
    // valid.
    plugin->m_uTint = ((state->m_bValid && validLook) || forced) ? kBuildingValidTint : kBuildingInvalidTint;
    plugin->m_bListedHighlighted = plugin->m_bTakeOverlapped && listed && !plugin->m_pDestructor->GetEntities().empty();
    if (state->m_pEntity)
        dbDisplayUtils::s_HighlightEntity(state->m_pEntity, BuildingHighlightOf(plugin->m_uTint));
    // Old tints are removed before new ones are set, so an entity that dropped off the list since
    // the last frame loses its colour.
    s_ReleaseListedHighlights(*plugin);
    if (!plugin->m_bListedHighlighted)
        return;
    const dbHighlightDesc removed = BuildingHighlightOf(kBuildingListedTint, kBuildingListedIntensity);
    // The building itself is left out, since it has just received its own tint.
    for (ceEntity* entity : plugin->m_pDestructor->GetEntities())
        if (entity && entity != state->m_pEntity)
        {
            dbDisplayUtils::s_HighlightEntity(entity, removed);
            plugin->m_vpHighlighted.push_back(entity);
        }
}

bool vplPlacementBuilding::UpdateFromRay(vplPlacementState* state)
{
    const bool hasEntity = state && state->m_pEntity;
    OX_ASSERT_TEXT(hasEntity, "CORE", "_rState.m_pEntity != 0", "crash...");
    if (!hasEntity)
        return false;
    vplBuildingPlugin* plugin = s_GetPlugin(state);
    if (plugin)
    {
        // Cleared first, so that each early return below leaves the placement without a position,
        // and RunChecks then refuses it.
        plugin->m_bPositionFound = false;
        plugin->m_bListedHighlighted = false;
        // The list is built anew for each ray, because the checks only add to it. Without this,
        // buildings the cursor has already passed over would still be removed by the click. When
        // listed entities are not to be destroyed, the list is left as it is.
        if (plugin->m_bDestroyListed)
        {
            s_ReleaseListedHighlights(*plugin);
            plugin->m_pDestructor->ClearEntities();
        }
    }
    bool hit = true;
    // With following switched off, the hit already stored in the state is used again and counts as
    // a hit.
    if (!plugin || plugin->m_bFollowCursor)
        hit = GetGroundHit(state->m_Ray, state->m_RayHit, true, false, true);
    state->m_CursorHit = state->m_RayHit;
    sbCoEntityPosition* position = BuildingPositionOf(state->m_pEntity);
    if (!position)
        return false;
    // A ray that meets no ground or carries no number leaves the building where
    // it stood and the placement invalid: nothing NaN reaches the grid.
    P3f at = state->m_CursorHit.m_Position;
    if (!hit || !BuildingIsFinite(at))
        return false;
    P2f direction = position->GetDirection();
    if (!plugin || plugin->m_bAutoOrient)
    {
        const vplPlacementManager* manager = s_GetContext().m_pManager;
        const f32 angle = manager ? manager->GetRotationAngle() : 0.f;
        if (!std::isfinite(angle))
            return false;
        direction = s_NearestHeading(angle);
    }
    // A road has the first say over place and direction, and the free placement follows only when
    // none took the building. Both are skipped for a shape the tool does not check.
    if (BuildingShapeOf(*position) && !SnapToRoad(state, *position, at, direction))
        PlaceFree(*position, at, direction, !plugin || plugin->m_bAutoOrient);
    AdjustToDummies(*position, at, direction);
    // Tested again because the steps above have rewritten both values.
    if (!BuildingIsFinite(at) || !std::isfinite(direction.x) || !std::isfinite(direction.y))
        return false;
    // The building is set down before the plugs are matched, so that SnapPlugToPlug sees it in its
    // new place. A match changes the two values, which then have to be applied once more.
    position->SetPositionAndDirection(at, direction);
    const bool plugSnapped = SnapPlugToPlug(state, *position, at, direction);
    if (plugSnapped)
        position->SetPositionAndDirection(at, direction);
    // The cursor hit takes the snapped place, not the raw ground point, so later readers of the
    // state see where the building really stands.
    state->m_CursorHit.m_Position = at;
    if (plugin)
    {
        plugin->m_bPlugSnapped = plugSnapped;
        plugin->m_bPositionFound = true;
    }
    return true;
}

bool vplPlacementBuilding::Validate(vplPlacementState* state)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    sbCoEntityPosition* position = state ? BuildingPositionOf(state->m_pEntity) : nullptr;
    sclCollisionShape* shape = position ? position->GetCollisionShape() : nullptr;
    if (manager && shape)
    {
        // Listed again, so that its bounds are the ones of the new place.
        manager->RemovePendingShape(shape);
        manager->AddPendingShape(shape, false);
    }
    if (const ctTagSearch* options = manager && state ? manager->GetOptionsTagRequest() : nullptr)
        ApplyOptionTags(*options, state->m_pEntity);
    // The layer the prototype names is shown while it is placed.
    ceEntityPrototype* prototype = state && state->m_pEntity ? state->m_pEntity->GetPrototype() : nullptr;
    if (const auto* placement =
            prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                      : nullptr)
        if (!placement->GetLayerDisplay().IsEmpty() && vbViewLinks::s_Get().m_pfnShowPlacementLayer)
            vbViewLinks::s_Get().m_pfnShowPlacementLayer(placement->GetLayerDisplay().c_str());
    return true;
}

// The options' tags that are not excluded, with the zoning manager's additional
// tag rules applied to them, become the tag filter of the entity's layouts.
void vplPlacementBuilding::ApplyOptionTags(const ctTagSearch& options, ceEntity* entity)
{
    ctTagContainer tags;
    for (const ctTagRequest& request : options.GetRequests())
        if (request.m_pTag && request.m_eMode != ctTagRequest::ctETagMode_EXCLUDE && !tags.HasTag(request.m_pTag))
            tags.AddTag(request.m_pTag);
    vplZoningApplyAdditionalTags(tags);
    if (auto* layouts =
            entity ? dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr)
        layouts->SetTags(tags, true, false);
}

void vplPlacementBuilding::PlaceFree(sbCoEntityPosition& position, P3f& at, P2f& direction, bool autoOrient)
{
    const sbPlacementRuler* ruler = s_GetContext().m_pManager ? s_GetContext().m_pManager->GetRuler() : nullptr;
    const P3f size = position.GetShapeSize();
    const f32 hx = 0.5f * size.x, hy = 0.5f * size.y;
    const sbPsEntityPosition* section = position.GetSection();
    // FaceWater stands last so that it runs only when the section asks for it and the direction
    // may be chosen automatically. It can rewrite position and direction, which is why the left
    // vector is computed after it.
    const bool facesWater =
        section && section->m_bUseWaterBorderOrientation && autoOrient && FaceWater(position, at, direction);
    const P2f left(-direction.y, direction.x);
    if (ruler && !facesWater)
    {
        // The footprint's corner goes onto the grid and the building with it.
        const P2f corner(at.x - hx * direction.x - hy * left.x, at.y - hx * direction.y - hy * left.y);
        P2f snapped = corner;
        ruler->SnapToGrid(snapped);
        at.x += snapped.x - corner.x;
        at.y += snapped.y - corner.y;
    }
    // In free build the position is final here: no border clamp, and the height keeps the value it
    // came in with.
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
        return;
    const f32 step = ruler ? ruler->GetGridStep() : 0.f;
    if (const sbSceneManager* scenes = sbSceneManager::s_FindInstance())
    {
        const sbSceneDimension dimension = scenes->GetSceneDimension(0);
        const f32 margin = scenes->GetTerrainBorderMargin();
        // The scene is centred on the origin, so one half extent per axis, less the margin, serves
        // for both sides.
        const f32 limits[2] = {0.5f * dimension.m_fX - margin, 0.5f * dimension.m_fY - margin};
        P2f corners[4];
        BuildingCorners(at, direction, hx, hy, corners);
        for (int axis = 0; axis < 2; ++axis)
        {
            f32 high = 0.f, low = 0.f;
            for (const P2f& corner : corners)
            {
                const f32 c = axis == 0 ? corner.x : corner.y;
                high = std::max(high, c - limits[axis]);
                low = std::max(low, -limits[axis] - c);
            }
            // Too far on the low side pushes up, too far on the high side pushes down. With a
            // limit of 480, a corner at 487 and step 5, the excess 7 becomes 10 and the corner
            // ends at 477. With no excess both corrections are 0.
            const f32 move = s_BorderCorrection(low, step) - s_BorderCorrection(high, step);
            (axis == 0 ? at.x : at.y) += move;
        }
    }
    // Read after the clamp, since the height has to belong to the final x and y. Water counts as
    // ground here, so a building over water rests on its surface.
    if (vplGroundPicker* picker = s_GetContext().m_pGroundPicker)
        at.z = picker->GetHeight(at.x, at.y, true) + (ruler ? ruler->GetSnapToPavementHeight() : 0.f);
}

// The layer constraints of the PLACEMENT section at the points the ground check
// compares: the footprint's corner and its samples about every ten units. The
// first failing point refuses the building with the failing layer's own
// feedback (the rules' default one for a layer without its own), shown at the
// building's position.
static bool BuildingCheckLayers(vplPlacementState* state, sbCoEntityPosition& position)
{
    const vplPSPlacement* section = BuildingPlacementSectionOf(state);
    if (!section)
        return true;
    const P3f& at = position.GetPosition();
    const P3f size = position.GetShapeSize();
    ssfOrientedRect footprint;
    footprint.SetFromCentreAndAxis(P2f(at.x, at.y), position.GetDirection(), size.x, size.y, 0.0f);
    const f32 length = std::max(0.f, footprint.GetLength()), width = std::max(0.f, footprint.GetWidth());
    const P2f& forward = footprint.GetAxis();
    const P2f& left = footprint.GetNormal();
    const P2f& corner = footprint.GetOrigin();
    const auto refuses = [&](f32 u, f32 v) {
        const P3f point(corner.x + u * forward.x + v * left.x, corner.y + u * forward.y + v * left.y, at.z);
        slaLayerBase* failing = nullptr;
        // The constraints name the layer that failed, and the manager may hold a feedback of its
        // own for it.
        if (section->GetLayerConstraints().Check(point, &failing))
            return false;
        if (state->m_bShowFeedbacks)
        {
            vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
            if (scnFeedbackDefinition* own = manager ? manager->GetLayerFeedback(failing) : nullptr)
                vplPlacementBuilding::s_AddFeedback(own, at, state->m_pEntity);
            else
                vplPlacementBuilding::s_AddFeedback("ERROR_LAYER_CONSTRAINT", at, state->m_pEntity);
        }
        return true;
    };
    // The near corner needs its own test because the sample loops start at 1.
    if (refuses(0.f, 0.f))
        return false;
    // A footprint of 34 by 12 gives lround(3.4) = 3 and lround(1.2) = 1, so samples lie at 11.3,
    // 22.7 and 34 along it and at 12 across. At least one step per axis keeps the division valid
    // for a tiny footprint.
    const s32 nx = std::max(1, (s32)std::lround(length / kBuildingGroundSampleStep));
    const s32 ny = std::max(1, (s32)std::lround(width / kBuildingGroundSampleStep));
    for (s32 i = 1; i <= nx; ++i)
        for (s32 j = 1; j <= ny; ++j)
            if (refuses((f32)i / (f32)nx * length, (f32)j / (f32)ny * width))
                return false;
    return true;
}

// The level's bounds: a footprint that reaches past the scene's square is
// refused, wherever its position came from (a path given from outside, the
// free-build mode that skips the border clamp), before anything is listed.
static bool BuildingInsideTheScene(vplPlacementState* state, sbCoEntityPosition& position)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    if (!scenes)
        return true;
    const sbSceneDimension dimension = scenes->GetSceneDimension(0);
    // A scene without a real extent cannot bound anything, so nothing is refused on its account.
    if (!(dimension.m_fX > 0.f) || !(dimension.m_fY > 0.f))
        return true;
    const P3f size = position.GetShapeSize();
    P2f corners[4];
    BuildingCorners(position.GetPosition(), position.GetDirection(), 0.5f * size.x, 0.5f * size.y, corners);
    // The full half extent counts here, without the margin PlaceFree keeps. In a scene 1000 wide a
    // corner at exactly 500 passes. The negated comparison also refuses a NaN corner.
    for (const P2f& corner : corners)
        if (!(std::fabs(corner.x) <= 0.5f * dimension.m_fX) || !(std::fabs(corner.y) <= 0.5f * dimension.m_fY))
        {
            if (state->m_bShowFeedbacks)
                vplPlacementBuilding::s_AddFeedback("ERROR_INVALID_TERRAIN", position.GetPosition(), state->m_pEntity);
            return false;
        }
    return true;
}

void vplPlacementBuilding::UpdatePreview(vplPlacementState* state)
{
    // The order matters: Highlight reads the validity and the removal list that this pass writes.
    RunChecks(state);
    // The preview shows the pass's answer, the entities it removes highlighted.
    Highlight(state, true, false, true);
}

void vplPlacementBuilding::RunChecks(vplPlacementState* state)
{
    // The answer starts as a refusal, so each early return below refuses and only two places
    // accept.
    state->m_bValid = false;
    sbCoEntityPosition* position = BuildingPositionOf(state->m_pEntity);
    if (!position)
        return;
    if (!BuildingShapeOf(*position))
    {
        state->m_bValid = true;
        return;
    }
    vplBuildingPlugin* plugin = s_GetPlugin(state);
    if (plugin && !plugin->m_bPositionFound)
        return;
    if (!BuildingInsideTheScene(state, *position))
        return;
    // Comes before the ground checks and fills the removal list as it goes. A caller can switch it
    // off through the plugin; the later checks run all the same.
    if ((!plugin || plugin->m_bCheckCollisions) && !CheckCollisions(state, plugin, *position))
        return;
    // Both run, so that each shows its feedbacks; the dummies stand in for the
    // ground type where a building has them.
    const bool dummies = CheckDummies(state, *position);
    // A building with a dummy layout satisfies this part at once, and CheckGround is not called,
    // so it adds no feedback.
    const bool ground = s_GetDummyLayout(*position) != nullptr || CheckGround(state, *position);
    if (!dummies || !ground)
        return;
    if (!BuildingCheckLayers(state, *position))
        return;
    // Left to the end because it hands an update to the terraforming manager and may list more
    // entities for removal, which is of no use for a building already refused.
    if (!CheckTerraforming(state, *position))
        return;
    state->m_bValid = true;
    // The entities the building removes are the destructor's list, made with the
    // shrunk footprint and destroyed by the placing itself: neighbours that only
    // touch the footprint stay, and nothing is destroyed twice by the commit.
    if (vplPlacementManager* manager = s_GetContext().m_pManager)
        manager->MarkTreesUnderEntity(state->m_pEntity);
}

bool vplPlacementBuilding::CheckCollisions(vplPlacementState* state, vplBuildingPlugin* plugin,
                                           sbCoEntityPosition& position)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    sclCollisionShape* own = BuildingShapeOf(position);
    if (!manager || !own)
        return true;
    const sbPlacementRuler* ruler = manager->GetRuler();
    const f32 tolerance = ruler ? ruler->GetCollisionTolerance() : 0.f;
    // The footprint shrunk by the tolerance: shapes that only touch it pass.
    const P3f size = position.GetShapeSize();
    // A 20 by 10 building with tolerance 0.5 is tested with half extents 9.5 and 4.5. The lower
    // bound of 0 keeps a footprint smaller than the tolerance from turning inside out.
    const f32 hx = std::max(0.f, 0.5f * size.x - tolerance), hy = std::max(0.f, 0.5f * size.y - tolerance);
    P2f corners[4];
    BuildingCorners(position.GetPosition(), position.GetDirection(), hx, hy, corners);
    ssfPolygon outline;
    outline.SetPoints(oxVector<P2f>(corners, corners + 4));
    // An axis-aligned box narrows the candidates. For a turned building it also covers ground
    // outside the footprint, so each candidate is tested again against the exact outline.
    const sclBox2D box = sclBox2D::s_Around(corners, 4, 0.f);
    std::vector<sclCollisionShape*> found;
    manager->CollectShapesInRect(box, found);
    bool collides = false;
    for (sclCollisionShape* shape : found)
    {
        // Trees do not stop a building; RunChecks marks those under it once the placement is
        // valid.
        if (!shape || shape == own || shape->IsType(sclECollisionType_FOREST))
            continue;
        if (!shape->IntersectsPolygon(outline))
            continue;
        // The call stands to the left of the ||, so it runs for each overlapping shape even after
        // a refusal. Swapped round, the obstacles after the first would be neither listed nor
        // reported.
        collides = !TakeOrRefuse(state, plugin, shape, position.GetPosition(), "ERROR_BUILDING_COLLISION") || collides;
    }
    return !collides;
}

bool vplPlacementBuilding::TakeOrRefuse(vplPlacementState* state, vplBuildingPlugin* plugin, sclCollisionShape* shape,
                                        const P3f& at, const char* feedback)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    // A shape can belong to a part of something larger, so the test is made on the entity the
    // destructor resolves it to. One that leads back to the building being placed is no obstacle.
    ceEntity* root = m_Destructor.ResolveTarget(shape);
    if (root && root == state->m_pEntity)
        return true;
    // Taking an obstacle needs a plugin that allows it, a resolved entity, and a destructor that
    // does not call it blocking. If one of these is lacking, the obstacle refuses the building.
    if (plugin && plugin->m_bTakeOverlapped && root && !plugin->m_pDestructor->IsBlocking(root))
    {
        plugin->m_pDestructor->AddEntity(root);
        if (manager)
            manager->AddPendingShape(shape, true);
        return true;
    }
    if (state->m_bShowFeedbacks)
    {
        // Shown where the obstacle is: a road at its point nearest the building.
        P3f where = at;
        ceEntity* other = shape->GetEntity();
        const auto* lineShape =
            shape->IsType(sclECollisionType_TRANSPORTLINE) ? dynamic_cast<sclTransportLineShape*>(shape) : nullptr;
        // A negative result means the road gave no nearest point. The obstacle's own base position
        // is tried next, and without one the feedback stays at the building.
        P3f nearest;
        if (lineShape && lineShape->GetLine() &&
            lineShape->GetLine()->NearestPointOnCentreLine(at, nearest, true, false) >= 0)
            where = nearest;
        else if (const auto* base =
                     other ? dynamic_cast<const sbCoBasePosition*>(other->GetComponent(kBuildingBasePositionType))
                           : nullptr)
            base->CopyPosition(where);
        vplPlacementBuilding::s_AddFeedback(feedback, where, other);
    }
    return false;
}

bool vplPlacementBuilding::CheckGround(vplPlacementState* state, sbCoEntityPosition& position)
{
    const P3f& at = position.GetPosition();
    const P3f size = position.GetShapeSize();
    ssfOrientedRect footprint;
    footprint.SetFromCentreAndAxis(P2f(at.x, at.y), position.GetDirection(), size.x, size.y, 0.0f);
    return CheckFootprint(state, footprint, BuildingPlacementSectionOf(state), state->m_bShowFeedbacks);
}

bool vplPlacementBuilding::CheckFootprint(vplPlacementState* state, const ssfOrientedRect& footprint,
                                          const vplPSPlacement* section, bool showFeedbacks)
{
    // Without a PLACEMENT section the building is held to dry land.
    const vplEGroundType ground = section ? section->GetGroundType() : vplEGroundType_TERRAIN;
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    if (ground == vplEGroundType_ANY || !picker)
        return true;
    const f32 length = std::max(0.f, footprint.GetLength()), width = std::max(0.f, footprint.GetWidth());
    const P2f& forward = footprint.GetAxis();
    const P2f& left = footprint.GetNormal();
    const P2f& corner = footprint.GetOrigin();
    const f32 water = picker->GetWaterLevel();
    const auto fails = [&](f32 x, f32 y) {
        const f32 height = picker->GetHeight(x, y, false);
        // Ground exactly at the water level passes both ways. With water at 20, a height of 19.9
        // refuses a land building and 20.1 refuses a water one.
        return ground == vplEGroundType_WATER ? height > water : height < water;
    };
    const auto refuse = [&]() {
        if (showFeedbacks)
        {
            // The state may be null here, as the footprint and the section are passed in
            // separately. The feedback then sits at the terrain height of the centre and is tied
            // to no entity.
            ceEntity* entity = state ? state->m_pEntity : nullptr;
            const P2f centre = footprint.GetCentre();
            P3f at(centre.x, centre.y, picker->GetHeight(centre.x, centre.y, false));
            if (const sbCoEntityPosition* position = BuildingPositionOf(entity))
                at.z = position->GetPosition().z;
            vplPlacementBuilding::s_AddFeedback(
                ground == vplEGroundType_WATER ? "ERROR_MUSTPLACEONWATER" : "ERROR_MUSTPLACEONTERRAIN", at, entity);
        }
        return false;
    };
    if (fails(corner.x, corner.y))
        return refuse();
    // Samples about every ten units over the rectangle, out to its far sides.
    const s32 nx = std::max(1, (s32)std::lround(length / kBuildingGroundSampleStep));
    const s32 ny = std::max(1, (s32)std::lround(width / kBuildingGroundSampleStep));
    for (s32 i = 1; i <= nx; ++i)
        for (s32 j = 1; j <= ny; ++j)
        {
            // At the last step i / nx is 1, so the far edge itself is sampled and not merely a
            // point near it.
            const f32 u = (f32)i / (f32)nx * length, v = (f32)j / (f32)ny * width;
            if (fails(corner.x + u * forward.x + v * left.x, corner.y + u * forward.y + v * left.y))
                return refuse();
        }
    return true;
}

bool vplPlacementBuilding::CheckTerraforming(vplPlacementState* state, sbCoEntityPosition& position)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    vplLandscapeTerraformingManager* terraforming = manager ? manager->GetTerraformingManager() : nullptr;
    if (!terraforming)
        return true;
    vplTerraformingParams params;
    params.InitFromPrototype(state->m_pPrototype ? state->m_pPrototype : state->m_pEntity->GetPrototype(),
                             manager->GetRuler());
    // Terraforming switched off in the prototype: no ground is moved and the
    // ground check alone decides.
    if (!params.m_bEnabled)
        return true;
    // The footprint rectangle: the shape's size along the building's direction.
    const P3f& at = position.GetPosition();
    const P3f size = position.GetShapeSize();
    ssfOrientedRect footprint;
    footprint.SetFromCentreAndAxis(P2f(at.x, at.y), position.GetDirection(), size.x, size.y, 0.0f);
    // A building a zone lays is levelled from the surface it lies on.
    const vplBuildingPlugin* plugin = s_GetPlugin(state);
    ssfSurface* surface = plugin ? plugin->m_pLevelSurface : nullptr;
    // The update is deleted here only when it cannot be built. Past that point it goes to the
    // terraforming manager, whether valid or not, and this method does not delete it.
    vplLandscapeBuildingUpdate* update = OX_NEW(E_POOL_VIEW) vplLandscapeBuildingUpdate(params);
    if (!BuildingShapeOf(position) ||
        !(surface ? update->BuildFromBuilding(*surface) : update->BuildFromFootprint(footprint, at.z)))
    {
        OX_DELETE(update);
        return false;
    }
    // The network's pieces keep their own ground: the levelling leaves it under
    // a road or a crossing beside the building.
    P2f low, high;
    if (update->GetWorldRect(low, high))
    {
        sclBox2D area;
        area.x0 = low.x;
        area.y0 = low.y;
        area.x1 = high.x;
        area.y1 = high.y;
        std::vector<sclCollisionShape*> near;
        manager->CollectShapesInRect(area, near);
        // Has to happen before Compute, so that the kept ground is known when the levelling is
        // worked out.
        for (const sclCollisionShape* shape : near)
            if (shape &&
                (shape->IsType(sclECollisionType_TRANSPORTLINE) || shape->IsType(sclECollisionType_TRANSPORTJUNCTION)))
                update->KeepGroundUnder(*shape);
    }
    update->SwitchOn();
    update->Compute();
    update->CheckTolerance(1);
    // Read before the update is handed over. A refused one is added too, with the feedback flag,
    // and only afterwards does the method return false.
    const bool valid = update->IsValid();
    terraforming->AddUpdate(update, state->m_bShowFeedbacks);
    if (!valid)
        return false;
    // What stands on the ground the levelling changes goes with the building, or
    // stops it, as what its footprint overlaps: the click removes nothing the
    // preview did not list. Roads and crossings keep their ground (the footprint
    // itself is free of them, the collision pass saw to it); trees go through the
    // tree-clearing record.
    std::vector<sclCollisionShape*> standing;
    // The update is still read here after AddUpdate, so the manager must not have discarded it by
    // then.
    terraforming->CollectShapesOnWrittenGround(*update, standing);
    const sclCollisionShape* own = BuildingShapeOf(position);
    bool free = true;
    // As in the collision pass, the call comes before the && so that each shape standing there is
    // listed or reported, even when an earlier one has already refused the building.
    for (sclCollisionShape* shape : standing)
        if (shape != own && !shape->IsType(sclECollisionType_FOREST) &&
            !shape->IsType(sclECollisionType_TERRAINBORDER) && !shape->IsType(sclECollisionType_TRANSPORTLINE) &&
            !shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
            free = TakeOrRefuse(state, s_GetPlugin(state), shape, at, "ERROR_INVALID_TERRAFORMING") && free;
    return free;
}

void vplPlacementBuilding::ComputeCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    state->m_fRunningCost = 0.f;
    // Free build leaves all three costs at 0 in this part. The running cost is filled in for
    // public buildings alone.
    if (!vplPlacementEntityDestructor::s_IsFreeBuild())
    {
        if (const splPsMenuCondition* conditions = BuildingConditionsOf(state->m_pEntity))
            state->m_fBuildCost = (f32)conditions->GetConstructionCost();
        if (const auto* budget = state->m_pEntity ? dynamic_cast<const scCoBudgetAgent*>(state->m_pEntity->GetComponent(
                                                        scCoBudgetAgent::E_COMPONENT_TYPE))
                                                  : nullptr)
            if (const scPsBudgetAgent* proto = budget->GetProto())
                if (proto->m_bIsPublicBuilding)
                    state->m_fRunningCost = (f32)proto->GetUpkeepCost();
    }
    vplBuildingPlugin* plugin = s_GetPlugin(state);
    // The price of clearing the site goes into the build cost, and the destroy cost stays 0. A
    // building at 5000 with two listed entities at 300 and 200 comes to 5500. The list must be the
    // current one, so the checks have to run first.
    if (plugin && plugin->m_bDestroyListed)
        for (ceEntity* listed : plugin->m_pDestructor->GetEntities())
            if (plugin->m_pDestructor->CanDestroy(listed))
                state->m_fBuildCost += (f32)plugin->m_pDestructor->GetDestructionCost(listed);
}

// OnPointAdded empties the entity pointer once it has placed the building, so a commit after a
// click finds none and simply succeeds.
bool vplPlacementBuilding::Commit(vplPlacementState* state) { return state->m_pEntity ? OnPointAdded(state) : true; }

bool vplPlacementBuilding::OnPointAdded(vplPlacementState* state)
{
    if (!state->m_bComplete)
        return false;
    ceEntity* entity = state->m_pEntity;
    if (!entity)
        return true;
    vplBuildingPlugin* plugin = s_GetPlugin(state);
    // The tints have to go first, since the entities that carry them may be destroyed a few lines
    // below.
    if (plugin)
        s_ReleaseListedHighlights(*plugin);
    u32 removed = 0;
    if (plugin && plugin->m_bDestroyListed)
    {
        // Counted before DestroyEntities, with the same test ComputeCost uses, so that the log
        // line at the end can report the number.
        for (ceEntity* listed : plugin->m_pDestructor->GetEntities())
            removed += plugin->m_pDestructor->CanDestroy(listed) ? 1u : 0u;
        plugin->m_pDestructor->DestroyEntities();
    }
    // Done after the listed entities are gone, so the roads are refreshed against what is left
    // standing.
    if (plugin && plugin->m_bPlugSnapped)
        if (sbCoEntityPosition* position = BuildingPositionOf(entity))
            RefreshSnappedRoads(*position);
    if (plugin)
    {
        // Placed: the building is the city's now, shown untinted.
        if (plugin->m_uTint != 0)
            dbDisplayUtils::s_HighlightEntity(entity, BuildingHighlightOf(0));
        plugin->m_uTint = 0;
        plugin->m_bListedHighlighted = false;
    }
    if (scnCoConstructionState* construction = BuildingConstructionOf(entity))
    {
        const auto* section = dynamic_cast<const scnPsConstruction*>(
            entity->GetPrototypeSection(scnPsConstruction::E_SECTION_TYPE, true));
        // A zone lot stays empty and carries the prototype forced by the options, or null when
        // there are none. Any other building starts construction, or is finished at once in free
        // build.
        if (section && section->IsZoneConstruction())
        {
            // A zone lot waits empty for the prototype the placement options force.
            vplPlacementManager* manager = s_GetContext().m_pManager;
            vplPsPlacingZone* options = manager ? manager->GetOptionsSection() : nullptr;
            construction->SetForcedPrototype(options ? options->GetFirstPrototype("ForcedPrototype") : nullptr);
            construction->SetState(scnEConstructionState_EMPTY);
        }
        else
            construction->SetState(vplPlacementEntityDestructor::s_IsFreeBuild() ? scnEConstructionState_NORMAL
                                                                                 : scnEConstructionState_CONSTRUCTING);
    }
    // The building joins the company made for it as the city takes it.
    auto* company = static_cast<sgmCompany*>(state->m_pOwner);
    // A non-null agent implies a non-null company, and the AddMember call further down relies on
    // that. The agent learns its company before the entity is enabled and joins as a member after
    // it.
    sgmCoCompanyAgent* agent = company ? BuildingAgentOf(entity) : nullptr;
    if (agent)
        agent->SetCompany(company);
    if (!entity->IsEnabled())
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->EnableEntity(entity);
    if (agent)
        company->AddMember(agent);
    // The network layers hear of the new building (their hook may be unset).
    if (slaLayerTransportManager* layers = slaLayerTransportManager::s_FindInstance())
        if (const slaLayerTransportManager::MarkEntityLayersFn& placed = layers->GetMarkEntityLayersFunction())
            placed(entity);
    if (const sbCoEntityPosition* position = BuildingPositionOf(entity))
    {
        const P3f& at = position->GetPosition();
        const P2f& facing = position->GetDirection();
        OX_INFO("VIEWPLACEMENT",
                "vplPlacementBuilding: the building <%s> is placed at (%.2f, %.2f, %.2f) facing (%.2f, %.2f); "
                "%u entities listed with it are removed",
                entity->GetPrototype() ? entity->GetPrototype()->GetFilename().c_str() : "", at.x, at.y, at.z, facing.x,
                facing.y, removed);
    }
    // The city has the entity now. With the pointer cleared, Close cannot touch it, and a
    // following Commit does not place it again.
    state->m_pEntity = nullptr;
    return true;
}

bool vplPlacementBuilding::CanDestroy(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    scnCoConstructionState* construction = BuildingConstructionOf(entity);
    // BuildingConstructionOf accepts null, so the entity can be tested after the lookup.
    if (!entity || entity->IsFlagged() || !construction)
        return false;
    // Free build passes over the destroyable flag, but not over a destruction already under way.
    if (!vplPlacementEntityDestructor::s_IsFreeBuild() && !construction->IsDestroyable())
        return false;
    if (construction->GetState() == scnEConstructionState_DESTROYING)
        return false;
    // This query also writes: a positive answer resets the construction's destroy request to 0.
    construction->SetDestroyRequest(0);
    return true;
}

void vplPlacementBuilding::ComputeDestroyCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
        return;
    if (const splPsMenuCondition* conditions = BuildingConditionsOf(state->m_pEntity))
        state->m_fDestroyCost = (f32)conditions->GetDestructionCost();
}

bool vplPlacementBuilding::Destroy(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    scnCoConstructionState* construction = BuildingConstructionOf(entity);
    if (!entity || entity->IsFlagged() || !construction)
        return false;
    // Free build sends a message about the entity to the simulation and leaves its construction
    // state alone. Otherwise the building enters the destroying state.
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
    {
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
            messenger->Send(cmeMessage(0, entity));
    }
    else
        construction->SetState(scnEConstructionState_DESTROYING);
    return true;
}

namespace
{
// The entities an upgrade changes: every member of the entity's company, else the entity.
oxVector<ceEntity*> BuildingUpgradedEntities(ceEntity* entity)
{
    oxVector<ceEntity*> entities;
    const ceComponent* agent = entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE);
    const ceComponent* company = agent ? sgmCompany::s_GetCoCompanyOfAgent(agent) : nullptr;
    // The list is cleared before the fallback, because a failed member query may have left entries
    // in it. The result is therefore never empty and holds at least the entity itself.
    if (!company || !sgmCompany::s_GetMemberEntities(company, entities) || entities.empty())
    {
        entities.clear();
        entities.push_back(entity);
    }
    return entities;
}
} // namespace

bool vplPlacementBuilding::CanUpgrade(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    const scnCoConstructionState* construction = BuildingConstructionOf(entity);
    // An upgrade needs a target prototype by name and a building that is either finished or empty;
    // one still being built, upgraded or destroyed is refused.
    if (!entity || entity->IsFlagged() || state->m_TargetPrototype.IsEmpty() || !construction)
        return false;
    const s32 current = construction->GetState();
    return current == scnEConstructionState_NORMAL || current == scnEConstructionState_EMPTY;
}

void vplPlacementBuilding::ComputeUpgradeCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    ceEntity* entity = state->m_pEntity;
    if (!entity || state->m_TargetPrototype.IsEmpty())
        return;
    // Summed in double precision and narrowed once at the end. The target name is resolved
    // separately for each member, since its zone section may map the name to another prototype; a
    // member it resolves to nothing for adds no cost. A road with a price of 1200 and 4 sections
    // comes to 4800.
    f64 cost = 0.0;
    for (ceEntity* upgraded : BuildingUpgradedEntities(entity))
        if (ceEntityPrototype* prototype =
                upgraded ? ResolvePrototype(upgraded, state->m_TargetPrototype.c_str()) : nullptr)
            if (const auto* conditions = dynamic_cast<const splPsMenuCondition*>(
                    prototype->GetSection(sbEPrototypeSection_CONDITIONS, false)))
                cost += conditions->GetConstructionCost();
    // A road is priced per section.
    if (const auto* line =
            dynamic_cast<const stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)))
        cost *= (f64)line->GetSectionCount();
    state->m_fBuildCost = (f32)cost;
}

bool vplPlacementBuilding::Upgrade(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    if (!entity || entity->IsFlagged())
        return false;
    scnCoConstructionState* construction = BuildingConstructionOf(entity);
    if (!construction)
        return false;
    const oxVector<ceEntity*> entities = BuildingUpgradedEntities(entity);
    // An entity on its own is put into the upgrading state by ReplacePrototypes, and only if its
    // prototype was really changed. For a whole company that marking is off, and the entity the
    // upgrade was asked for carries the state alone.
    const bool alone = entities.size() == 1 && entities[0] == entity;
    ReplacePrototypes(entities, state->m_TargetPrototype.c_str(), alone);
    if (!alone)
        construction->SetState(scnEConstructionState_UPGRADING);
    return true;
}

bool vplPlacementBuilding::SetPath(vplPlacementState* state, const oxVector<P3f>& points)
{
    sbCoEntityPosition* position = BuildingPositionOf(state->m_pEntity);
    // One point sets the place, two set the place and the direction, and a longer path is refused
    // before anything moves.
    if (!position || points.size() > 2)
        return false;
    auto* display =
        dynamic_cast<dbCoBuildingDisplay*>(state->m_pEntity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    if (points.empty())
    {
        // No place given: the display is told so, and the path is refused.
        if (display)
            display->Refresh(0);
        return false;
    }
    // A position given from outside is one the checks judge, as a cursor's would be.
    if (vplBuildingPlugin* plugin = s_GetPlugin(state))
        plugin->m_bPositionFound = true;
    if (points.size() == 2)
    {
        // The second point only shows where to face. From (0, 0) to (0, 10) the building stands at
        // the origin and is given the direction (0, 10).
        const P2f direction(points[1].x - points[0].x, points[1].y - points[0].y);
        // Two equal points give no direction: the building keeps its own.
        const bool turns =
            std::isfinite(direction.x) && std::isfinite(direction.y) && (direction.x != 0.f || direction.y != 0.f);
        position->SetPositionAndDirection(points[0], turns ? direction : position->GetDirection());
    }
    else
        position->SetPosition(points[0]);
    // Told last, so that the display refreshes with the building in its new place.
    if (display)
        display->Refresh(1);
    return true;
}
