/*
 * Seeds a square outline at the cursor, lets the surface's expand operation grow it against nearby
 * collision shapes, and judges the result by the coverage that operation reports. UpdateFromRay
 * runs Compute one to three times and leaves the geometry in the entity's surface position
 * component. The border and ground checks, the cost methods and Validate all read that component,
 * so they describe whichever Compute ran last. The surface pass hands its validity to Update
 * through m_bRayValid, so UpdateFromRay has to run before Update. Commit enables the finished
 * entity and clears the state's pointer to it.
 */
#include "vplPlacementPlaza.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "dsNodeUserData.h"
#include "dsSceneUtils.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedbackManager.h"
#include "sclCollisionShape.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "splPsMenuCondition.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSOExpand.h"
#include "ssfSOInfo.h"
#include "ssfSurface.h"
#include "stTransportManager.h"
#include "vplAreaTools.h"
#include "vplGroundPicker.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPSPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementManager.h"
#include "vplPlacementTerraform.h"
#include "vplTerraformingParams.h"

namespace
{
constexpr const char* kPlazaModule = "VIEWPLACEMENT";
constexpr s32 kLandscapeType = 16;
constexpr s32 kBasePositionType = 26;

// The entity behind a picked scene object: the owner of its record or of its nearest ancestor's.
ceEntity* PickedEntity(const sgNodePtr& node)
{
    if (!node)
        return nullptr;
    dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(node);
    auto* component = record ? static_cast<ceComponent*>(record->GetComponent()) : nullptr;
    return component ? component->GetEntity() : nullptr;
}

// A price per unit of area, which both cost methods multiply by the counted area. An entity
// without a conditions section costs nothing.
f32 PlazaConditionCost(ceEntity* entity, bool destruction)
{
    const auto* conditions =
        entity ? dynamic_cast<splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false))
               : nullptr;
    if (!conditions)
        return 0.f;
    return (f32)(destruction ? conditions->GetDestructionCost() : conditions->GetConstructionCost());
}

// A feedback of the definition at the point, for the entity, through the manager.
void PlazaFeedback(scnFeedbackDefinition* definition, const P3f& at, ceEntity* entity)
{
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    // Tested before anything is created. If Open found no definition, the border check still
    // decides validity but shows no feedback.
    if (!definition || !manager || !feedbacks)
        return;
    if (scnFeedback* feedback = feedbacks->CreateFeedback(definition))
    {
        feedback->SetPosition(at);
        manager->AddFeedback(feedback, entity);
    }
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplPlacementPlaza, vplPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPlacementPlaza, GetIterator)

void vplPlacementPlaza::s_FillPropertySet(mpPropertySet<vplPlacementPlaza>& set)
{
    // These strings are the names the properties are reached by, separate from the member names.
    // The header's initial values hold until a property is set.
    set.AddVariable("ErrorCoverageRatio", &vplPlacementPlaza::m_fErrorCoverageRatio, 0);
    set.AddVariable("WarningCoverageRatio", &vplPlacementPlaza::m_fWarningCoverageRatio, 0);
    set.AddVariable("FirstLimitDistance", &vplPlacementPlaza::m_fFirstLimitDistance, 0);
    set.AddVariable("SecondLimitDistance", &vplPlacementPlaza::m_fSecondLimitDistance, 0);
}

vplPlacementPlaza* vplPlazaToolAccess::GetMember(vplPlacementManager* owner) const
{
    return owner ? dynamic_cast<vplPlacementPlaza*>(owner->*m_Member) : nullptr;
}

ssfSOExpand* vplPlacementPlaza::s_FindExpand(ssfCoSurfacePosition& position)
{
    // The first operation of the expand type ends the search, even if the cast then gives null.
    for (ssfSurfaceOperation* operation : position.GetSurfaces())
        if (operation && operation->GetType() == ssfESurfaceType_SO_EXPAND)
            return dynamic_cast<ssfSOExpand*>(operation);
    return nullptr;
}

f32 vplPlacementPlaza::s_CountedArea(ssfCoSurfacePosition& position)
{
    f32 area = 0.f;
    // CheckGround uses the same CountsInArea test, so the surfaces that are priced are also the
    // ones whose ground is sampled.
    for (ssfSurfaceOperation* operation : position.GetSurfaces())
        if (operation && operation->CountsInArea())
            area += operation->ComputeArea();
    return area;
}

bool vplPlacementPlaza::Open(vplPlacementState* state)
{
    state->m_bComplete = false;
    if (!vplSurfacePositionOf(state->GetEntity()))
    {
        OX_ERROR_BUILD(kPlazaModule, "[vplPlacementPlaza] : Missing component SSFCOSURFACEPOSITION on entity");
        return false;
    }
    if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
    {
        // Looked up once and kept; a lookup that gave null is tried again at the next Open.
        if (!m_pErrorFeedback)
            m_pErrorFeedback = feedbacks->FindDefinition("<ID>ERROR_PLAZA_NOBORDER</ID>");
        if (!m_pWarningFeedback)
            m_pWarningFeedback = feedbacks->FindDefinition("<ID>WARNING_PLAZA_NOBORDER</ID>");
    }
    return true;
}

// Each call replaces the outline and the obstacle candidates on the entity itself, so the returned
// coverage always belongs to the geometry now in place. UpdateFromRay depends on this when it goes
// back to an earlier size by calling again.
f32 vplPlacementPlaza::Compute(vplPlacementState* state, f32 limit)
{
    ++m_uComputations;
    ceEntity* plaza = state->GetEntity();
    ssfCoSurfacePosition* position = vplSurfacePositionOf(plaza);
    if (!position)
        return 0.f;
    if (ssfSOExpand* expand = s_FindExpand(*position))
    {
        // Drops the previous pass's obstacles before the outline changes, so none of them stays a
        // candidate for the new seed.
        expand->SetSources(oxVector<ssfSurface*>());
        expand->SetCandidates(oxVector<sclCollisionShape*>());
    }
    // The seed: a square around the ground hit, when the landscape is under the cursor.
    oxVector<P3f> outline;
    if (GetGroundHit(state->m_Ray, state->m_RayHit, true, false, true))
    {
        ceEntity* picked = PickedEntity(state->m_RayHit.m_pPicked);
        // The picked entity must carry the landscape component. Over anything else the outline
        // stays empty.
        if (picked && picked->GetComponent(kLandscapeType))
        {
            // The limit is half the side: 20 with a hit at (100, 50) gives corners from (80, 30)
            // to (120, 70), all at the height of the hit.
            const P3f& p = state->m_RayHit.m_Position;
            outline = {P3f(p.x - limit, p.y - limit, p.z), P3f(p.x - limit, p.y + limit, p.z),
                       P3f(p.x + limit, p.y + limit, p.z), P3f(p.x + limit, p.y - limit, p.z)};
        }
    }
    // An empty outline is set too, so the seed from an earlier cursor position does not linger
    // once the cursor leaves the landscape.
    position->SetOutline(outline);
    // The seeding may have made the expand operation.
    ssfSOExpand* expand = s_FindExpand(*position);
    if (expand)
    {
        // Switched on only for the Rebuild below; this method leaves it off again before
        // returning.
        expand->EnableCompute(true);
        const ssfSOInfoExpand* info = expand->GetExpandInfo();
        // How far beyond the seed obstacles are searched for: the expand width from the
        // operation's info, or the default when it has none.
        const f32 margin = info ? *const_cast<ssfSOInfoExpand*>(info)->GetExpandWidth() : s_fDefaultExpandMargin;
        sclBox2D rect;
        // Starts inverted, as an empty box, and the first vertex replaces it. With no vertices the
        // margin would turn it into a real box near the origin, from -4 to 5 for a margin of 5,
        // which is why the collection below also requires a non-empty outline.
        rect.x0 = rect.y0 = 1.f;
        rect.x1 = rect.y1 = 0.f;
        for (u32 i = 0; i < (u32)outline.size(); ++i)
        {
            const P3f& p = outline[i];
            rect.x0 = i ? std::min(rect.x0, p.x) : p.x;
            rect.y0 = i ? std::min(rect.y0, p.y) : p.y;
            rect.x1 = i ? std::max(rect.x1, p.x) : p.x;
            rect.y1 = i ? std::max(rect.y1, p.y) : p.y;
        }
        rect.x0 -= margin;
        rect.y0 -= margin;
        rect.x1 += margin;
        rect.y1 += margin;
        std::vector<sclCollisionShape*> shapes;
        vplPlacementManager* manager = s_GetContext().m_pManager;
        if (manager && !outline.empty())
            manager->CollectShapesInRect(rect, shapes);
        std::vector<ceEntity*> owners;
        // The plaza's own shape can lie in the rectangle and must not become an obstacle to
        // itself.
        for (sclCollisionShape* shape : shapes)
            if (ceEntity* owner = shape ? shape->GetEntity() : nullptr)
                if (owner != plaza)
                    owners.push_back(owner);
        // Entities connected through junctions are added whether or not they lie in the rectangle.
        // They are appended untested, so the next loop checks again for null and for the plaza.
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
        {
            std::vector<ceEntity*> connected;
            transport->GetAdjacentJunctionEntities(owners, connected);
            owners.insert(owners.end(), connected.begin(), connected.end());
        }
        oxVector<sclCollisionShape*> obstacles;
        // The candidate is the shape of the owner's base position component, not the shape found
        // in the rectangle. Owners without that component or without a shape drop out.
        for (ceEntity* owner : owners)
            if (owner && owner != plaza)
                if (auto* base = dynamic_cast<sbCoBasePosition*>(owner->GetComponent(kBasePositionType)))
                    if (sclCollisionShape* shape = base->GetCollisionShape())
                        obstacles.push_back(shape);
        // An owner can appear several times, through several shapes or through a junction as well.
        // std::unique removes only neighbouring duplicates, so the sort must come first. It orders
        // by address, so the order of candidates carries no meaning.
        std::sort(obstacles.begin(), obstacles.end());
        obstacles.erase(std::unique(obstacles.begin(), obstacles.end()), obstacles.end());
        expand->SetCandidates(obstacles);
    }
    // Runs even without an expand operation, so that the surface follows the new outline; the
    // coverage returned is then 0.
    position->Rebuild();
    if (!expand)
        return 0.f;
    expand->EnableCompute(false);
    return expand->GetCoverage();
}

bool vplPlacementPlaza::UpdateFromRay(vplPlacementState* state)
{
    m_uComputations = 0;
    // Set without any condition: this pass only shapes the plaza, and refusals come later from
    // Update.
    state->m_bValid = true;
    state->m_bComplete = true;
    m_bRayValid = state->m_bValid;
    const f32 first = Compute(state, m_fFirstLimitDistance);
    // With a warning ratio of 0.99, a first coverage of 0.5 leads to the larger seed. If that
    // gives 0.7 it stays; if it gives 0.3, a third Compute is needed, because the second has
    // already overwritten the entity's geometry. On a tie the larger seed stays.
    if (first < m_fWarningCoverageRatio)
    {
        const f32 second = Compute(state, m_fSecondLimitDistance);
        // A larger seed that covers less: the first square again.
        if (second < m_fWarningCoverageRatio && first > second)
            Compute(state, m_fFirstLimitDistance);
    }
    return true;
}

void vplPlacementPlaza::CheckBorder(vplPlacementState* state)
{
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    ssfSOExpand* expand = position ? s_FindExpand(*position) : nullptr;
    if (!expand)
        return;
    // With the default ratios, 0.1 is refused, 0.5 is accepted with a warning, and 0.99 or more
    // passes silently, since both comparisons are strict.
    const f32 coverage = expand->GetCoverage();
    const P3f& at = state->m_RayHit.m_Position;
    if (coverage < m_fErrorCoverageRatio)
    {
        PlazaFeedback(m_pErrorFeedback, at, state->GetEntity());
        state->m_bValid = false;
        return;
    }
    if (coverage < m_fWarningCoverageRatio)
        PlazaFeedback(m_pWarningFeedback, at, state->GetEntity());
    state->m_bValid = true;
}

bool vplPlacementPlaza::CheckGround(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    // Without a surface position or a ground picker there is nothing to sample, and the check
    // passes.
    if (!position || !picker)
        return true;
    ceEntityPrototype* prototype = state->m_pPrototype ? state->m_pPrototype : entity->GetPrototype();
    const auto* section =
        prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true))
                  : nullptr;
    // Without a placement section the plaza must stand on terrain, and no layer rule applies.
    const vplEGroundType ground = section ? section->GetGroundType() : vplEGroundType_TERRAIN;
    const f32 water = picker->GetWaterLevel();
    bool passed = true;
    for (ssfSurfaceOperation* sub : position->GetSurfaces())
    {
        if (!sub || !sub->CountsInArea() || sub->GetVertices().empty())
            continue;
        const oxVector<P3f>& vertices = sub->GetVertices();
        f32 minX = vertices[0].x, minY = vertices[0].y, maxX = minX, maxY = minY;
        for (const P3f& v : vertices)
        {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        const f32 width = maxX - minX, depth = maxY - minY;
        // The step is stretched or shrunk so that a whole number of steps spans the box. A width
        // of 34 gives 3 steps of about 11.3, and a width of 4 rounds to 0 and is raised to 1,
        // which also keeps the division below from being by zero.
        const s32 nx = std::max(1, (s32)std::lround(width / s_fGroundSampleStep));
        const s32 ny = std::max(1, (s32)std::lround(depth / s_fGroundSampleStep));
        bool failed = false;
        // Sampling of a surface stops at its first failing point, so feedback marks one place per
        // surface. The remaining surfaces are still checked.
        for (s32 i = 1; i <= nx && !failed; ++i)
            for (s32 j = 1; j <= ny && !failed; ++j)
            {
                // Indices start at 1, so samples run from one step inside the minimum edge up to
                // the maximum edge.
                const f32 x = minX + (f32)i * width / (f32)nx, y = minY + (f32)j * depth / (f32)ny;
                // The grid covers the bounding box, so points of it outside the actual outline are
                // skipped.
                if (!sub->GetOutline().Contains(P2f(x, y)))
                    continue;
                const P3f at(x, y, picker->GetHeight(x, y, false));
                // Feedback is optional, but the failure is recorded either way. One point can
                // report both a ground type and a layer refusal, as the tests below are
                // independent.
                const auto refuse = [&](const char* id) {
                    failed = true;
                    if (state->m_bShowFeedbacks)
                        vplPlacementBuilding::s_AddFeedback(id, at, entity);
                };
                // Ground exactly at water level passes both this test and the next.
                if (water > at.z && ground == vplEGroundType_TERRAIN)
                    refuse("ERROR_MUSTPLACEONTERRAIN");
                if (water < at.z && ground == vplEGroundType_WATER)
                    refuse("ERROR_MUSTPLACEONWATER");
                if (section && !section->GetLayerConstraints().Check(at, nullptr))
                    refuse("ERROR_LAYER_CONSTRAINT");
            }
        if (failed)
            passed = false;
    }
    // Only ever clears the validity, so a refusal by the border check survives a passing ground
    // check.
    if (!passed)
        state->m_bValid = false;
    return passed;
}

bool vplPlacementPlaza::Update(vplPlacementState* state)
{
    // The manager clears the validity before this pass; without an expand
    // operation the border check leaves it alone, so the surface pass's answer
    // is restored first and only the ground check can still refuse.
    state->m_bValid = m_bRayValid;
    // Has to come before the ground check: it can set the validity to true, which in the opposite
    // order would undo a ground refusal.
    CheckBorder(state);
    CheckGround(state);
    return true;
}

bool vplPlacementPlaza::Validate(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    vplPlacementManager* manager = s_GetContext().m_pManager;
    if (!position || !manager)
        return true;
    // The pending shape and the marked trees stay in place even when no terraforming update
    // results below.
    if (sclCollisionShape* shape = position->GetCollisionShape())
        manager->AddPendingShape(shape, false);
    manager->MarkTreesUnderEntity(entity);
    vplTerraformingParams params;
    params.InitFromPrototype(state->m_pPrototype ? state->m_pPrototype : entity->GetPrototype(), manager->GetRuler());
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    // Owned here until it is handed over: it is deleted when there is no terraforming manager or
    // Build fails, and otherwise passed to AddUpdate. True is returned in both cases, so
    // terraforming is no condition for the placement.
    auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeSurfaceUpdate(params);
    // The plaza's parts are levelled as pieces of road, each to its own plane.
    if (!terraforming || !update->Build(*position, true))
    {
        OX_DELETE(update);
        return true;
    }
    update->SetActive(true);
    terraforming->AddUpdate(update, true);
    return true;
}

void vplPlacementPlaza::ComputeCost(vplPlacementState* state)
{
    // Each cost method zeroes the other's figure, so the state never carries a build and a destroy
    // cost from different passes.
    state->m_fDestroyCost = 0.f;
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    if (vplPlacementEntityDestructor::s_IsFreeBuild() || !position)
    {
        state->m_fBuildCost = 0.f;
        return;
    }
    // A construction cost of 2 with counted surfaces of 400 and 100 gives 2 * 500 = 1000.
    state->m_fBuildCost = PlazaConditionCost(state->GetEntity(), false) * s_CountedArea(*position);
}

void vplPlacementPlaza::ComputeDestroyCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    if (vplPlacementEntityDestructor::s_IsFreeBuild() || !position)
    {
        state->m_fDestroyCost = 0.f;
        return;
    }
    // Same area as for building, but at the destruction cost, so the two prices differ only by the
    // rate.
    state->m_fDestroyCost = PlazaConditionCost(state->GetEntity(), true) * s_CountedArea(*position);
}

bool vplPlacementPlaza::Destroy(vplPlacementState* state) { return vplDestroyAreaEntity(state); }

bool vplPlacementPlaza::AddPoint(vplPlacementState* state)
{
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    ssfSurface* surface = position ? position->GetSurface() : nullptr;
    // Only the first click is recorded, and only for a plaza with an outline.
    if (surface && surface->GetVertices().size() > 2 && state->m_vClickedPoints.empty())
        state->AddClickedPoint(vplPlacementPoint{state->m_Ray, state->m_RayHit});
    // True also when the click was not recorded, so the result does not tell whether a point was
    // added.
    return true;
}

bool vplPlacementPlaza::RemoveLastPoint(vplPlacementState* state)
{
    state->RemoveLastClickedPoint();
    return false;
}

bool vplPlacementPlaza::Commit(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    if (!entity)
        return true;
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    // Without a surface the entity is neither enabled nor released, yet the result is still true.
    if (position && position->GetSurface())
    {
        if (!entity->IsEnabled())
            if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
                entities->EnableEntity(entity);
        // The state lets go of the placed plaza, so that it is no longer tied to this placement.
        state->m_pEntity = nullptr;
    }
    return true;
}
