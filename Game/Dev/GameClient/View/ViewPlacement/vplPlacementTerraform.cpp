/*
 * Runs the terraforming brush: each mouse ray builds a new landscape update under the cursor, and
 * the entities it touches are collected, highlighted, priced and, on commit, destroyed.
 * UpdateFromRay creates the update and stores it in the plugin held by the placement state; the
 * later steps read it there and do nothing useful while it is null. Validate fills the destroy
 * list from that update, and Update, ComputeCost and Commit work on this list. UpdateFromRay does
 * not empty the list, so Validate has to follow it before the list matches the new brush position.
 * The brush settings come from the entity's prototype merged with the manager's options.
 */
#include "vplPlacementTerraform.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cbPools.h"
#include "cmeMessage.h"
#include "dbDisplayUtils.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "splPsMenuCondition.h"
#include "ssfCoSurfacePosition.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplTerraformingParams.h"

namespace
{
constexpr const char* kTerraformModule = "VIEWPLACEMENT";

// Null when the section has no parameter tree, the path is not found or the node has no variable;
// the two readers below turn that into "not set" or the fallback.
mpBaseVariable* BrushVariable(vplPsPlacingZone& zone, const char* path)
{
    mpPropertyTree* tree = zone.GetParameters();
    mpProperty* node = tree ? tree->FindByPath(path) : nullptr;
    return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
}

bool BrushFloat(vplPsPlacingZone& zone, const char* path, f32& out)
{
    mpBaseVariable* variable = BrushVariable(zone, path);
    return variable && variable->GetAsF32(out);
}

// The text form is tried first, in any letter case, then the number: "True" gives true, an empty
// text gives false, and a text such as "1" falls through to the number test, where nonzero means
// true. The fallback is used when the variable is missing or gives neither form.
bool BrushBool(vplPsPlacingZone& zone, const char* path, bool fallback)
{
    mpBaseVariable* variable = BrushVariable(zone, path);
    if (!variable)
        return fallback;
    oxString text;
    if (variable->ToString(text))
    {
        std::string value = text.c_str();
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return (char)std::tolower(c); });
        if (value == "true")
            return true;
        if (value == "false" || value.empty())
            return false;
    }
    s32 number = 0;
    return variable->GetAsS32(number) ? number != 0 : fallback;
}

// An entity without a CONDITIONS section in its prototype costs 0.
f32 BrushConstructionCost(ceEntity* entity)
{
    const auto* conditions =
        entity ? dynamic_cast<splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false))
               : nullptr;
    return conditions ? (f32)conditions->GetConstructionCost() : 0.f;
}
} // namespace

ssfCoSurfacePosition* vplSurfacePositionOf(ceEntity* entity)
{
    return entity ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                  : nullptr;
}

void vplBrushParameters::Read(ceEntity* entity)
{
    *this = vplBrushParameters();
    auto* own =
        entity ? dynamic_cast<vplPsPlacingZone*>(entity->GetPrototypeSection(sbEPrototypeSection_PLACINGZONE, false))
               : nullptr;
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    vplPsPlacingZone* options = manager ? manager->GetOptionsSection() : nullptr;
    // The merged section refers to its sources' parameters: it lives only here.
    vplPsPlacingZone merged;
    // Either source may be null here: the entity may have no PLACINGZONE section, and there may be
    // no manager.
    merged.Merge(own, options);
    m_bAdjustHeight = BrushBool(merged, "AdjustHeight", false);
    // The width is read into a local first, so that the default of 40 stays when the parameter is
    // missing.
    f32 width = 0.f;
    if (BrushFloat(merged, "ShapeWidth", width))
        m_fShapeWidth = width;
    // The flag records whether a width was given at all, so that a given width of 0 differs from
    // none; UpdateFromRay replaces the cut width only when it is set.
    m_bHasSmoothWidth = BrushFloat(merged, "SmoothWidth", m_fSmoothWidth);
    m_bDestroyTrees = BrushBool(merged, "DestroyTrees", false);
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplPlacementTerraform, vplPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPlacementTerraform, GetIterator)

void vplPlacementTerraform::s_FillPropertySet(mpPropertySet<vplPlacementTerraform>& set)
{
    // Publishes each highlight style as a group of properties bound to its index in m_vHighlights,
    // so the enum values and the order of that vector have to agree. Without a style property set
    // only UseShape is added.
    if (mpPropertySet<dbHighlightDesc>* styles = dbHighlightDesc::s_GetPropertySet())
    {
        const oxEnumText<vplEPlacementTerraformHighlight>* names =
            oxEnumText<vplEPlacementTerraformHighlight>::s_GetInstance();
        for (u32 i = 0; i < (u32)vplEPlacementTerraformHighlight_COUNT; ++i)
        {
            const oxFixedString* name = names->GetText((s32)i);
            std::string text = name ? name->c_str() : "";
            const std::string prefix = "vplEPlacementTerraformHighlight_";
            // The group name is the enum text without its prefix:
            // vplEPlacementTerraformHighlight_DESTROY becomes DESTROY. A text that does not start
            // with the prefix is used whole.
            if (text.compare(0, prefix.size(), prefix) == 0)
                text = text.substr(prefix.size());
            set.Aggregate(styles,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vplPlacementTerraform, dbHighlightDesc>>(
                              &vplPlacementTerraform::m_vHighlights, i),
                          text.c_str());
        }
    }
    set.AddVariable("UseShape", &vplPlacementTerraform::m_bUseShape, 0);
}

vplPlacementTerraform::vplPlacementTerraform() { vplInitDestroyHighlights(m_vHighlights); }

vplPlacementTerraform::~vplPlacementTerraform() { m_vHighlights.clear(); }

// Null for a null state, for a state without tool data and for tool data of another type, so
// callers test the result before use.
vplTerraformPlugin* vplPlacementTerraform::s_GetPlugin(const vplPlacementState* state)
{
    return state ? dynamic_cast<vplTerraformPlugin*>(state->m_spToolData.get()) : nullptr;
}

void vplPlacementTerraform::ApplyHighlight(ceEntity* entity, vplEPlacementTerraformHighlight index)
{
    m_Record.Apply(entity, m_vHighlights, (s32)index);
}

void vplPlacementTerraform::ResetHighlights() { vplResetDestroyHighlights(m_DirtyRect, m_Record, m_vHighlights); }

// Refuses an entity without a surface position, because the brush outline is written into that
// component on every ray.
bool vplPlacementTerraform::Open(vplPlacementState* state)
{
    state->m_bComplete = false;
    if (!vplSurfacePositionOf(state->GetEntity()))
    {
        OX_ERROR_BUILD(kTerraformModule,
                       "[vplPlacementTerraforming] : Missing component SSFCOSURFACEPOSITION on entity");
        return false;
    }
    m_DirtyRect.Clear();
    m_vpCollected.clear();
    return true;
}

void vplPlacementTerraform::Close(vplPlacementState* state)
{
    state->m_bComplete = false;
    ResetHighlights();
    m_vpCollected.clear();
}

// Rebuilds the brush for the current ray. False means there is no surface or the tool data is of
// another type; true only means the brush was moved, and m_pUpdate may still be null, which
// Validate, Update and Commit answer with false.
bool vplPlacementTerraform::UpdateFromRay(vplPlacementState* state)
{
    // The marks and the collection belong to the previous brush position and would otherwise stay
    // behind as the cursor moves on.
    ResetHighlights();
    m_vpCollected.clear();
    ssfCoSurfacePosition* surface = vplSurfacePositionOf(state->GetEntity());
    if (!surface)
        return false;
    // The data is made on the first ray and kept for the following ones; only the update inside it
    // is replaced.
    if (!state->m_spToolData)
        state->m_spToolData = std::make_shared<vplTerraformPlugin>();
    vplTerraformPlugin* plugin = s_GetPlugin(state);
    if (!plugin)
        return false;
    // The previous update was handed to the terraforming manager, which owns it, so the pointer is
    // dropped here and not deleted.
    plugin->m_pUpdate = nullptr;
    vplBrushParameters brush;
    brush.Read(state->GetEntity());
    GetGroundHit(state->m_Ray, state->m_RayHit, false, true, brush.m_bAdjustHeight);
    const P3f& p = state->m_RayHit.m_Position;
    // The outline is a segment along x, starting at the ground hit: a hit at x = 100 with the
    // default width of 40 gives the points x = 100 and x = 140, with the same y and z.
    surface->SetOutline(oxVector<P3f>{p, P3f(p.x + brush.m_fShapeWidth, p.y, p.z)});

    vplPlacementManager* manager = s_GetContext().m_pManager;
    vplTerraformingParams params;
    params.InitFromPrototype(state->GetEntity()->GetPrototype(), manager ? manager->GetRuler() : nullptr);
    // Without a SmoothWidth parameter the cut width from InitFromPrototype stays.
    if (brush.m_bHasSmoothWidth)
        params.m_fCutWidth = brush.m_fSmoothWidth;
    params.m_abFlags[1] = false;
    params.m_abFlags[2] = true;
    params.m_bClamp = true;
    auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeSurfaceUpdate(params);
    vplLandscapeTerraformingManager* terraforming = manager ? manager->GetTerraformingManager() : nullptr;
    // An update that was not handed over still belongs to this method, so it is deleted here. The
    // plugin's pointer stays null and no later step can reach the deleted object.
    if (!terraforming || !update->Init(*surface, m_bUseShape))
    {
        update->Clear();
        OX_DELETE(update);
        return true;
    }
    update->ComputeImpacts();
    // From the AddUpdate call on, the manager owns the update and the plugin only refers to it.
    plugin->m_pUpdate = update;
    terraforming->AddUpdate(update, true);
    return true;
}

bool vplPlacementTerraform::Validate(vplPlacementState* state)
{
    vplTerraformPlugin* plugin = s_GetPlugin(state);
    if (!plugin || !plugin->m_pUpdate)
        return false;
    // The rectangle of the reshaped area is kept because ResetHighlights passes it on when the
    // marks are removed.
    plugin->m_pUpdate->GetRect(m_DirtyRect.m_fMinX, m_DirtyRect.m_fMinY, m_DirtyRect.m_fMaxX, m_DirtyRect.m_fMaxY);
    m_vpCollected.clear();
    plugin->m_pUpdate->CollectImpactedEntities(m_vpCollected, plugin->m_DestroyList);
    // The brush itself is no entity of the city.
    m_vpCollected.erase(std::remove(m_vpCollected.begin(), m_vpCollected.end(), state->GetEntity()),
                        m_vpCollected.end());
    vplDestroyListDestructor& destructor = plugin->m_DestroyList.GetDestructor();
    // The list is emptied and filled again on each call, so entities from an earlier brush
    // position are neither priced nor destroyed.
    destructor.ClearEntities();
    for (ceEntity* entity : m_vpCollected)
        destructor.AddEntity(entity);
    // Entities that cannot be destroyed get no mark here; Update hands them to the indestructible
    // check with the same record and styles.
    for (ceEntity* entity : m_vpCollected)
        if (destructor.CanDestroy(entity))
            ApplyHighlight(entity, vplEPlacementTerraformHighlight_DESTROY);
    return true;
}

// A stroke needs no series of points, so the placement counts as complete on every update. Both
// flags are set ahead of the check, which receives the state, so that whatever it writes there is
// not overwritten.
bool vplPlacementTerraform::Update(vplPlacementState* state)
{
    state->m_bValid = true;
    state->m_bComplete = true;
    vplTerraformPlugin* plugin = s_GetPlugin(state);
    if (!plugin || !plugin->m_pUpdate)
        return false;
    vplCheckIndestructible(*state, plugin->m_DestroyList.GetDestructor(),
                           plugin->m_DestroyList.GetDestructor().GetEntities(), true, false, m_Record, m_vHighlights);
    return true;
}

// Everything goes into the build cost and the destroy cost stays 0: a brush of 100 over two
// destroyable entities of 30 and 20 gives 150, and an entity that cannot be destroyed adds
// nothing. Without an update the costs keep their values.
void vplPlacementTerraform::ComputeCost(vplPlacementState* state)
{
    vplTerraformPlugin* plugin = s_GetPlugin(state);
    if (!plugin || !plugin->m_pUpdate)
        return;
    state->m_fDestroyCost = 0.f;
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
    {
        state->m_fBuildCost = 0.f;
        // The stroke's earth is free too: the manager adds the terraforming cost to the price.
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            if (vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager())
                terraforming->SetCostFactor(0.f);
        return;
    }
    state->m_fBuildCost = BrushConstructionCost(state->GetEntity());
    const vplDestroyListDestructor& destructor = plugin->m_DestroyList.GetDestructor();
    for (ceEntity* entity : destructor.GetEntities())
        if (destructor.CanDestroy(entity))
            state->m_fBuildCost += (f32)destructor.GetDestructionCost(entity);
}

bool vplPlacementTerraform::AddPoint(vplPlacementState* state)
{
    state->AddClickedPoint(vplPlacementPoint{state->m_Ray, state->m_RayHit});
    return true;
}

// Drops all clicked points, not just the last one, and returns false in every case.
bool vplPlacementTerraform::RemoveLastPoint(vplPlacementState* state)
{
    state->m_vClickedPoints.clear();
    return false;
}

// Destroys the entities Validate listed and then removes the highlights. It fails, with nothing
// destroyed, when the entity, the plugin or the update is missing.
bool vplPlacementTerraform::Commit(vplPlacementState* state)
{
    vplTerraformPlugin* plugin = s_GetPlugin(state);
    if (!state->GetEntity() || !plugin || !plugin->m_pUpdate)
        return false;
    // A copy: a removal announced while destroying unlists the entity.
    const oxVector<ceEntity*> listed = plugin->m_DestroyList.GetDestructor().GetEntities();
    for (ceEntity* entity : listed)
    {
        // Only entities still listed: one removed meanwhile is no longer there.
        const oxVector<ceEntity*>& now = plugin->m_DestroyList.GetDestructor().GetEntities();
        // The live list is looked up again for each entity: with A, B and C listed, if destroying
        // A unlists C, then B is still handled and C is skipped without being dereferenced.
        if (std::find(now.begin(), now.end(), entity) == now.end())
            continue;
        if (plugin->m_DestroyList.GetDestructor().CanDestroy(entity))
            DestroyImpactedEntity(entity);
    }
    ResetHighlights();
    return true;
}

// Picks one way of removal per entity: lines go to the transport manager, junctions are left
// alone, and other entities are either removed at once or put into the destroying state.
void vplPlacementTerraform::DestroyImpactedEntity(ceEntity* entity)
{
    // The company's head goes in the member's place; a flagged entity on the way stops it.
    for (u32 depth = 0; entity; ++depth)
    {
        if (entity->IsFlagged())
            return;
        ceEntity* head = vplPlacementEntityDestructor::s_GetCompanyHead(entity);
        // The walk ends at an entity that has no head or is its own head: from a member M with
        // head H, it moves to H and stops there. The depth limit ends it after 65 moves, should
        // the heads form a loop.
        if (!head || head == entity || depth > 64)
            break;
        entity = head;
    }
    // A null argument skips the loop and ends here.
    if (!entity || entity->IsFlagged())
        return;
    // The line test comes first, so an entity with both components is treated as a line. The line
    // is only reported to the transport manager; no message is sent for it here.
    if (entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
    {
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->AddRemovedLine(entity);
        return;
    }
    if (entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
        return;
    auto* construction =
        dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // With free build, or without a construction state to run through, the entity goes at once by
    // a type-0 message on the simulation messenger.
    if (vplPlacementEntityDestructor::s_IsFreeBuild() || !construction)
    {
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
            messenger->Send(cmeMessage(0, entity));
        return;
    }
    // An entity already in the destroying state is not put into it a second time, and one that is
    // not destroyable stays as it is.
    if (construction->IsDestroyable() && construction->GetState() != scnEConstructionState_DESTROYING)
        construction->SetState(scnEConstructionState_DESTROYING);
}
