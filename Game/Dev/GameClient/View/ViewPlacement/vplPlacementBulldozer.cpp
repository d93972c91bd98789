/*
 * Rebuilds the selection from scratch on each new ray: UpdateFromRay drops the old highlights and
 * destroy list, then takes the brush path or the pick path depending on whether the state's entity
 * has a surface position. The list lives in a vplDestroyListPlugin held by the placement state,
 * and Validate, Update, ComputeCost and Commit read it from there, so they find nothing until a
 * ray has been processed. The dirty rectangle and the highlight record belong to the tool itself,
 * which is why Close and Commit end by resetting them.
 */
#include "vplPlacementBulldozer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dsNodeUserData.h"
#include "dsSceneUtils.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "sbEPrototypeSection.h"
#include "sclCollisionShape.h"
#include "splPsMenuCondition.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurface.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "vplPlacementManager.h"
#include "vplPlacementTerraform.h"

namespace
{
// The display components whose pick selects nothing: the landscape's (DLVCOLANDSCAPE)
// and a transport junction's (DTCOTRANSPORTJUNCTION).
constexpr s32 kBulldozerLandscapeDisplayType = 16;
constexpr s32 kBulldozerJunctionDisplayType = 27;

// The valid outlines of the surface position: those of its active operations'
// parts, else those of its own surface's parts.
oxVector<const ssfPolygon*> BulldozerOutlines(ssfCoSurfacePosition& surface)
{
    // The pointers refer to outlines inside the surface's parts, so call this after SetOutline and
    // use the result before the surface is reshaped again.
    oxVector<const ssfPolygon*> outlines;
    for (ssfSurfaceOperation* operation : surface.GetSurfaces())
        if (operation && operation->IsActive())
            for (ssfSurfacePart* part : operation->GetParts())
                if (part && part->GetOutline().GetPointCount() >= 3)
                    outlines.push_back(&part->GetOutline());
    if (outlines.empty())
        if (ssfSurface* own = surface.GetSurface())
            for (ssfSurfacePart* part : own->GetParts())
                if (part && part->GetOutline().GetPointCount() >= 3)
                    outlines.push_back(&part->GetOutline());
    return outlines;
}

// Whether the ground point lies on the level (the game scene's extent, centred on the origin); a
// point that is not a number lies nowhere. Without a scene manager every finite point does.
bool OnTheLevel(const P3f& point)
{
    // This test has to come first, because the branch without a scene manager accepts whatever
    // reaches it.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    if (!scenes)
        return true;
    const sbSceneDimension dimension = scenes->GetSceneDimension(0);
    // The edge counts as inside: with m_fX = 2000, x = -1000 is accepted and x = 1000.5 is not.
    return std::fabs(point.x) <= 0.5f * dimension.m_fX && std::fabs(point.y) <= 0.5f * dimension.m_fY;
}

// Compares addresses only and never dereferences the entity, so it can be asked about a pointer
// whose entity may already be gone. Commit relies on this.
bool Listed(const vplPlacementEntityDestructor& destructor, const ceEntity* entity)
{
    const oxVector<ceEntity*>& held = destructor.GetEntities();
    return std::find(held.begin(), held.end(), entity) != held.end();
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplPlacementBulldozer, vplPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPlacementBulldozer, GetIterator)

void vplPlacementBulldozer::s_FillPropertySet(mpPropertySet<vplPlacementBulldozer>& set)
{
    if (mpPropertySet<dbHighlightDesc>* styles = dbHighlightDesc::s_GetPropertySet())
    {
        const oxEnumText<vplEPlacementBulldozerHighlight>* names =
            oxEnumText<vplEPlacementBulldozerHighlight>::s_GetInstance();
        // Publishes one highlight property per enum value, bound to the slot of m_vHighlights with
        // the same index. ApplyHighlight passes the enum value as that index, so the enum order
        // and the slot order must stay the same.
        for (u32 i = 0; i < (u32)vplEPlacementBulldozerHighlight_COUNT; ++i)
        {
            const oxFixedString* name = names->GetText((s32)i);
            // Text such as vplEPlacementBulldozerHighlight_DESTROY becomes the property name
            // DESTROY. Text without the prefix is used unchanged, and a missing text gives an
            // empty name.
            std::string text = name ? name->c_str() : "";
            const std::string prefix = "vplEPlacementBulldozerHighlight_";
            if (text.compare(0, prefix.size(), prefix) == 0)
                text = text.substr(prefix.size());
            set.Aggregate(styles,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vplPlacementBulldozer, dbHighlightDesc>>(
                              &vplPlacementBulldozer::m_vHighlights, i),
                          text.c_str());
        }
    }
}

vplPlacementBulldozer::vplPlacementBulldozer() { vplInitDestroyHighlights(m_vHighlights); }

vplPlacementBulldozer::~vplPlacementBulldozer() { m_vHighlights.clear(); }

vplDestroyListPlugin* vplPlacementBulldozer::s_GetPlugin(const vplPlacementState* state)
{
    // Gives null for a null state, for a state without tool data and for tool data of another
    // type, so callers need only one check.
    return state ? dynamic_cast<vplDestroyListPlugin*>(state->m_spToolData.get()) : nullptr;
}

void vplPlacementBulldozer::ApplyHighlight(ceEntity* entity, vplEPlacementBulldozerHighlight index)
{
    m_Record.Apply(entity, m_vHighlights, (s32)index);
}

void vplPlacementBulldozer::ResetHighlights() { vplResetDestroyHighlights(m_DirtyRect, m_Record, m_vHighlights); }

bool vplPlacementBulldozer::Open(vplPlacementState* state)
{
    state->m_bComplete = false;
    m_DirtyRect.Clear();
    return true;
}

void vplPlacementBulldozer::Close(vplPlacementState* state)
{
    state->m_bComplete = false;
    ResetHighlights();
}

void vplPlacementBulldozer::CollectUnderShape(vplPlacementState* state, vplDestroyListDestructor& destructor)
{
    ssfCoSurfacePosition* surface = vplSurfacePositionOf(state->GetEntity());
    vplPlacementManager* manager = s_GetContext().m_pManager;
    if (!surface || !manager)
        return;
    const oxVector<const ssfPolygon*> outlines = BulldozerOutlines(*surface);
    // The first point seeds all four sides, so values left in the rectangle from before cannot
    // widen it. Points (2, 5) and (6, 1) give a minimum of (2, 1) and a maximum of (6, 5).
    bool first = true;
    for (const ssfPolygon* outline : outlines)
        for (const P2f& point : outline->GetPoints())
        {
            if (first)
            {
                m_DirtyRect.m_fMinX = m_DirtyRect.m_fMaxX = point.x;
                m_DirtyRect.m_fMinY = m_DirtyRect.m_fMaxY = point.y;
                first = false;
                continue;
            }
            m_DirtyRect.m_fMinX = std::min(m_DirtyRect.m_fMinX, point.x);
            m_DirtyRect.m_fMinY = std::min(m_DirtyRect.m_fMinY, point.y);
            m_DirtyRect.m_fMaxX = std::max(m_DirtyRect.m_fMaxX, point.x);
            m_DirtyRect.m_fMaxY = std::max(m_DirtyRect.m_fMaxY, point.y);
        }
    // Still set when no outline supplied a point; the rectangle is then unchanged and there is
    // nothing to search.
    if (first)
        return;
    sclBox2D box;
    box.x0 = m_DirtyRect.m_fMinX;
    box.y0 = m_DirtyRect.m_fMinY;
    box.x1 = m_DirtyRect.m_fMaxX;
    box.y1 = m_DirtyRect.m_fMaxY;
    std::vector<sclCollisionShape*> shapes;
    // The rectangle around all outlines is only a coarse filter. A shape in its corner, or between
    // two outlines, is sorted out by the polygon test below.
    manager->CollectShapesInRect(box, shapes);
    for (const ssfPolygon* outline : outlines)
        for (sclCollisionShape* shape : shapes)
        {
            // Several shapes can resolve to the same root, and one shape can touch several
            // outlines, so the Listed test keeps a root from being added twice. The brush's own
            // entity is excluded as well. These tests run before the polygon test, which is then
            // spared for roots that could not be added anyway.
            ceEntity* root = destructor.ResolveTarget(shape);
            if (!root || root == state->GetEntity() || !destructor.CanDestroy(root) || Listed(destructor, root))
                continue;
            if (shape->IntersectsPolygon(*outline))
                destructor.AddEntity(root);
        }
}

void vplPlacementBulldozer::CollectPicked(vplPlacementState* state, vplDestroyListDestructor& destructor)
{
    const sgNodePtr& picked = state->m_RayHit.m_pPicked;
    if (!picked)
        return;
    dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(picked);
    if (!record)
        return;
    // Stays null for an owner kind other than the two handled below, and is passed on to
    // vplBaseShapeOf that way.
    ceEntity* entity = nullptr;
    if (record->GetOwnerKind() == dsNodeUserData::eOwner_COMPONENT)
    {
        auto* component = static_cast<ceComponent*>(record->GetComponent());
        if (!component || component->IsKindOf(kBulldozerLandscapeDisplayType) ||
            component->IsKindOf(kBulldozerJunctionDisplayType))
            return;
        entity = component->GetEntity();
    }
    else if (record->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
        entity = static_cast<ceEntity*>(record->GetOwner());
    sclCollisionShape* shape = vplBaseShapeOf(entity);
    if (!shape)
        return;
    ceEntity* root = destructor.ResolveTarget(shape);
    if (!root || !destructor.CanDestroy(root) || Listed(destructor, root))
        return;
    // Written only once the root is accepted, so a rejected pick does not touch the rectangle. The
    // box is that of the picked entity's base shape, while the entity listed is the root resolved
    // from it.
    sclBox2D box;
    shape->GetBoundingBox(box, 0.f);
    m_DirtyRect.m_fMinX = box.x0;
    m_DirtyRect.m_fMinY = box.y0;
    m_DirtyRect.m_fMaxX = box.x1;
    m_DirtyRect.m_fMaxY = box.y1;
    destructor.AddEntity(root);
}

bool vplPlacementBulldozer::UpdateFromRay(vplPlacementState* state)
{
    // Runs before the list is cleared and refilled, so that highlights of the previous selection
    // do not linger on entities the new ray no longer covers.
    ResetHighlights();
    // Created on the first ray and reused afterwards. Existing tool data of another type is kept,
    // and the lookup below then fails and the method returns false.
    if (!state->m_spToolData)
        state->m_spToolData = std::make_shared<vplDestroyListPlugin>();
    vplDestroyListPlugin* plugin = s_GetPlugin(state);
    if (!plugin)
        return false;
    vplDestroyListDestructor& destructor = plugin->GetDestructor();
    // Emptied before the hit tests, so the early return for a ray that misses the level leaves an
    // empty selection, not the previous one.
    destructor.ClearEntities();
    ssfCoSurfacePosition* surface = vplSurfacePositionOf(state->GetEntity());
    if (surface)
    {
        vplBrushParameters brush;
        brush.Read(state->GetEntity());
        // A stroke off the level removes nothing.
        if (!GetGroundHit(state->m_Ray, state->m_RayHit, false, true, true) || !OnTheLevel(state->m_RayHit.m_Position))
            return true;
        // Set only after the hit has passed the level test, so the cursor keeps its last good
        // position while the ray is off the level.
        state->m_CursorHit = state->m_RayHit;
        const P3f& p = state->m_RayHit.m_Position;
        // The outline is given as two points, the centre and a second one offset along x by the
        // shape width: a hit at (100, 40) with width 16 gives (100, 40) and (116, 40). This must
        // precede both uses of BulldozerOutlines below, or they would work on the previous frame's
        // outline.
        surface->SetOutline(oxVector<P3f>{p, P3f(p.x + brush.m_fShapeWidth, p.y, p.z)});
        // The trees under this frame's outline (the brush has no base-position shape to mark
        // them with), with no widening.
        if (brush.m_bDestroyTrees)
            if (vplPlacementManager* manager = s_GetContext().m_pManager)
                manager->MarkTreesUnderOutlines(BulldozerOutlines(*surface), 0.f);
        CollectUnderShape(state, destructor);
    }
    else
    {
        // A click off the level removes nothing, whatever the ray meets there.
        if (GetGroundHit(state->m_Ray, state->m_RayHit, false, false, true) && OnTheLevel(state->m_RayHit.m_Position))
        {
            // The cursor hit is the tool's centre, where its feedback balloon stands.
            state->m_CursorHit = state->m_RayHit;
            CollectPicked(state, destructor);
        }
    }
    return true;
}

bool vplPlacementBulldozer::Validate(vplPlacementState* state)
{
    // Loops over a copy, so the loop does not depend on the list staying unchanged while entities
    // are checked and highlighted.
    if (vplDestroyListPlugin* plugin = s_GetPlugin(state))
        for (ceEntity* entity : oxVector<ceEntity*>(plugin->GetDestructor().GetEntities()))
            if (plugin->GetDestructor().CanDestroy(entity))
                ApplyHighlight(entity, vplEPlacementBulldozerHighlight_DESTROY);
    return true;
}

bool vplPlacementBulldozer::Update(vplPlacementState* state)
{
    // Both flags are set before the check for indestructible entities, which receives the state;
    // setting them afterwards would overwrite anything it had written there.
    state->m_bValid = true;
    state->m_bComplete = true;
    if (vplDestroyListPlugin* plugin = s_GetPlugin(state))
        vplCheckIndestructible(*state, plugin->GetDestructor(), plugin->GetDestructor().GetEntities(), false, true,
                               m_Record, m_vHighlights);
    return true;
}

void vplPlacementBulldozer::ComputeCost(vplPlacementState* state)
{
    vplDestroyListPlugin* plugin = s_GetPlugin(state);
    if (!plugin)
        return;
    // The removal is charged through the build cost, so the destroy cost stays zero. With a
    // construction cost of 50 and two listed entities costing 100 and 30 to destroy, the build
    // cost is 180. Free build makes both zero.
    state->m_fDestroyCost = 0.f;
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
    {
        state->m_fBuildCost = 0.f;
        return;
    }
    ceEntity* entity = state->GetEntity();
    const auto* conditions =
        entity ? dynamic_cast<splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false))
               : nullptr;
    // An entity without a conditions section, or no entity at all, starts the sum at zero.
    state->m_fBuildCost = conditions ? (f32)conditions->GetConstructionCost() : 0.f;
    for (ceEntity* listed : plugin->GetDestructor().GetEntities())
        state->m_fBuildCost += (f32)plugin->GetDestructor().GetDestructionCost(listed);
}

bool vplPlacementBulldozer::AddPoint(vplPlacementState* state)
{
    state->AddClickedPoint(vplPlacementPoint{state->m_Ray, state->m_RayHit});
    return true;
}

bool vplPlacementBulldozer::RemoveLastPoint(vplPlacementState* state)
{
    // Drops all clicked points, not just the newest.
    state->m_vClickedPoints.clear();
    return false;
}

bool vplPlacementBulldozer::Commit(vplPlacementState* state)
{
    if (!state->GetEntity())
        return false;
    if (vplDestroyListPlugin* plugin = s_GetPlugin(state))
    {
        vplDestroyListDestructor& destructor = plugin->GetDestructor();
        // A copy: a removal announced while destroying unlists the entity.
        const oxVector<ceEntity*> listed = destructor.GetEntities();
        std::string removed;
        u32 count = 0;
        // Destroying one entity may unlist others that are still in the copy, so each is looked up
        // in the live list again. Listed must stay the first operand, since CanDestroy and the
        // lines below need an entity that still exists.
        for (ceEntity* entity : listed)
            if (Listed(destructor, entity) && destructor.CanDestroy(entity))
            {
                // The name is read before Destroy, after which the entity may no longer be usable.
                // The separator depends on the count before its increment, so two removals read
                // "a, b", and an entity without a prototype shows as "?".
                const ceEntityPrototype* prototype = entity->GetPrototype();
                removed += (count++ ? ", " : "") + std::string(prototype ? prototype->GetFilename().c_str() : "?");
                destructor.Destroy(entity);
            }
        // The player sees the removal in the city; the log says what went and what it cost.
        if (count > 0)
            OX_INFO("VIEWPLACEMENT", "vplPlacementBulldozer: %u removed for $%u: %s", count, state->m_uPrice,
                    removed.c_str());
    }
    ResetHighlights();
    return true;
}
