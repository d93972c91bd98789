/*
 * Keeps a building's display object and its foundation in step with the entity's prototype
 * section, construction state, lot and position. Work enters through PostLoad, OnEnable, Refresh,
 * SetTransform or s_LinkRefresh; where EnsureNode is called it runs before UpdateFundament,
 * because the foundation is placed relative to the building's node. m_pBuilding and m_pFundation
 * are created in their collections and handed back to them, not deleted here, and either may be
 * null between calls. m_iShownState records the state the current object was built for, and a
 * mismatch is what triggers a rebuild.
 */
#include "dbCoBuildingDisplay.h"

#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "ctTagContainer.h"
#include "dbBuildingDisplayManager.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "doBuildingCollection.h"
#include "doFundationCollection.h"
#include "doObjectDesc.h"
#include "ggFundament.h"
#include "ggLodMesh.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "sgGraphic.h"
#include "sgMesh.h"
#include "sltCoLayouts.h"

namespace
{
constexpr s32 kDisplaySection = 1;    // sbEPrototypeSection_DISPLAY
constexpr s32 kLayoutsComponent = 18; // SLTCOLAYOUTS

// The lot of a position: its ENTITYPOSITION section's footprint, when it has both sides.
const sbPsEntityPosition* Lot(const sbCoEntityPosition* position)
{
    // A null position is accepted, so callers can pass the result of GetPosition without testing
    // it first.
    const sbPsEntityPosition* section = position ? position->GetSection() : nullptr;
    if (!section)
        return nullptr;
    const P2f size = section->GetDimension();
    // Both sides must be above zero: a lot of 20 by 0 counts as no lot, so neither bounds nor a
    // foundation are sized from it.
    return (size.x > 0.f && size.y > 0.f) ? section : nullptr;
}

// Without the building collection there is no display to make (a run without display).
bool HasDisplayObjects() { return doTObjectCollection<doBuilding>::s_GetInstance(true) != nullptr; }
} // namespace

dbCoBuildingDisplay::dbCoBuildingDisplay() { BindPool("DBCOBUILDINGDISPLAY"); }

dbCoBuildingDisplay::~dbCoBuildingDisplay() = default;

dbPsDisplay* dbCoBuildingDisplay::GetDisplaySection() const
{
    ceEntity* entity = GetEntity();
    // The prototype's own section: a prototype without one gets no building object.
    return entity ? static_cast<dbPsDisplay*>(entity->GetPrototypeSection(kDisplaySection, false)) : nullptr;
}

// Null without an entity or without the component. EnsureNode then skips its state comparison and
// CreateNode asks for the model without a state.
scnCoConstructionState* dbCoBuildingDisplay::GetConstructionState() const
{
    ceEntity* entity = GetEntity();
    return entity ? static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                  : nullptr;
}

sbCoEntityPosition* dbCoBuildingDisplay::GetPosition() const
{
    ceEntity* entity = GetEntity();
    return entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

// The display is built here because Serialize restores no data of its own; the section, lot and
// state all come from the entity.
void dbCoBuildingDisplay::PostLoad(cbSave*)
{
    EnsureNode();
    UpdateFundament();
}

void dbCoBuildingDisplay::OnEnable(bool enable)
{
    // A building placed after the load gets its display when it is enabled.
    if (enable && !m_pBuilding)
        EnsureNode();
    // EnsureNode may have made nothing, for example without a DISPLAY section, so the pointer is
    // tested again.
    if (!m_pBuilding)
        return;
    if (enable)
    {
        UpdateFundament();
        const dbPsDisplay* section = GetDisplaySection();
        // A section limited to edit mode shows its foundation only while edit mode is on; any
        // other section shows it whenever the component is enabled.
        ShowFoundation(!(section && section->IsEditModeOnly()) || dbDisplayLinks::s_Get().EditMode());
    }
    else
        ShowFoundation(false);
    if (m_pBuilding->GetNodePtr())
        m_pBuilding->SetEnabled(enable);
}

bool dbCoBuildingDisplay::Serialize(oxStreamIO& stream, cbSave* save)
{
    // The tag stands for the whole chunk, so it is constructed before the direction is tested;
    // when saving, nothing follows it.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!stream.IsLoading())
        return true;
    // A newer chunk was reported by the chunk layer; what it holds is not known here.
    if (tag.GetVersion() > E_CHUNK_VERSION || !tag.IsValid())
        return false;
    // With the current version at 1, only a chunk marked 0 counts as older. Loading still
    // succeeds, and the component is queued in the save.
    if (tag.GetVersion() < E_CHUNK_VERSION && save)
        save->AddUnique(this);
    return true;
}

void dbCoBuildingDisplay::EnsureNode()
{
    // Nothing to build without display objects or without a DISPLAY section.
    const dbPsDisplay* section = GetDisplaySection();
    if (!HasDisplayObjects() || !section)
        return;
    const scnCoConstructionState* construction = GetConstructionState();
    // Without a placement model the object is kept whatever the state does. m_iShownState starts
    // at 5, so a first call with such a model also comes through here, and DestroyNode then finds
    // nothing to hand back.
    if (construction && section && !section->GetPlacementModel()->IsEmpty() &&
        m_iShownState != construction->GetState())
        DestroyNode();
    dbCoBaseDisplay::EnsureNode();
}

// The order of the steps matters: the building object gives m_spNode, the foundation is placed
// against m_spNode, and the edit visibility is applied once both objects exist.
void dbCoBuildingDisplay::CreateNode()
{
    dbPsDisplay* section = GetDisplaySection();
    const scnCoConstructionState* construction = GetConstructionState();
    sbCoEntityPosition* position = GetPosition();
    doTObjectCollection<doBuilding>* buildings = doTObjectCollection<doBuilding>::s_GetInstance();
    if (section && buildings)
    {
        // An object left from an earlier call goes back to the collection before the pointer is
        // overwritten, otherwise nothing here could remove it any more.
        if (m_pBuilding)
        {
            buildings->Remove(m_pBuilding);
            m_pBuilding = nullptr;
        }
        doObjectDesc desc;
        const s32 state = construction ? construction->GetState() : scnEConstructionState_EMPTY;
        // A null pointer says that the entity has no construction component, which is a different
        // request from passing EMPTY. The EMPTY fallback above is therefore never handed to the
        // section.
        desc.m_strResourceFile = *section->GetModelForState(construction ? &state : nullptr);
        desc.m_strPlaceholderFile = *section->GetPlaceholder();
        desc.m_iScene = GetEntity() ? GetEntity()->GetScene() : 0;
        if (position)
        {
            mmMatrix44 world;
            position->GetMatrix(world);
            desc.m_oTransform.SetFromMatrix(world);
        }
        m_pBuilding = buildings->Create(desc);
        if (m_pBuilding)
        {
            const sgNodePtr node = m_pBuilding->GetNodePtr();
            if (const sbPsEntityPosition* lot = Lot(position))
            {
                const P2f size = lot->GetDimension();
                mmAABB box;
                // The box is centred on the origin and stands on z 0: a lot of 20 by 10 gives the
                // corners (10, 5, 30) and (-10, -5, 0).
                box.AddPoint(P3f(size.x * 0.5f, size.y * 0.5f, kLotBoxHeight));
                box.AddPoint(P3f(-size.x * 0.5f, -size.y * 0.5f, -0.f));
                if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
                {
                    sgGraphic& graphic = static_cast<sgGraphic&>(*node);
                    // Merging the graphic's own box keeps parts that overhang the lot or rise
                    // above it inside the bounds. The sphere is then taken from the same merged
                    // box, so both bounds describe one volume.
                    box.AddBox(graphic.GetBoundingBox());
                    graphic.SetBoundingBox(box);
                    graphic.Invalidate();
                    graphic.SetBoundingSphere(box.GetCenter(), box.GetRadius());
                }
            }
            m_pBuilding->SetOwner(static_cast<ceComponent*>(this));
            // While the component is not enabled the object's flag is left alone; OnEnable sets it
            // later.
            if (IsEnabled() && node)
                m_pBuilding->SetEnabled(true);
        }
    }
    if (m_pBuilding)
    {
        // The node is published before the foundation step below, because UpdateFundament reads
        // m_spNode.
        m_spNode = m_pBuilding->GetNodePtr();
        const dbBuildingDisplayManager* manager = dbBuildingDisplayManager::s_FindInstance();
        ctTag* underground = manager ? manager->GetUndergroundTag() : nullptr;
        ceEntity* entity = GetEntity();
        // The layouts are looked up only when there is a tag to compare with. The dynamic_cast
        // gives null when the component is absent or of another class, and the building is then
        // not marked.
        const auto* layouts = (underground && entity)
                                  ? dynamic_cast<const sltCoLayouts*>(entity->GetComponent(kLayoutsComponent))
                                  : nullptr;
        if (layouts && layouts->GetTags(false).HasTag(underground) && m_spNode &&
            m_spNode->IsClassCompatible(ggEClassID_BUILDING))
            static_cast<ggBuilding&>(*m_spNode).SetUnderground(1);
    }
    // A foundation still held here was placed under the previous node, so it is removed and made
    // again under the new one. When there is none, nothing is made at this point: the callers of
    // EnsureNode run UpdateFundament themselves.
    if (m_pFundation)
    {
        if (doTObjectCollection<doFundation>* foundations = doTObjectCollection<doFundation>::s_GetInstance())
            foundations->Remove(m_pFundation);
        m_pFundation = nullptr;
        UpdateFundament();
    }
    // This follows the foundation step so that a foundation made just above gets the same
    // visibility as the building.
    if (section && section->IsEditModeOnly())
        SetEditVisible(dbDisplayLinks::s_Get().EditMode());
    // From here on EnsureNode keeps this object until the construction state moves away from the
    // recorded one.
    if (construction)
        m_iShownState = construction->GetState();
    dbCoBaseDisplay::CreateNode();
}

void dbCoBuildingDisplay::DestroyNode()
{
    if (m_pBuilding)
    {
        // The collection may already be gone, in which case there is nothing to hand back to and
        // the pointer is simply cleared.
        if (doTObjectCollection<doBuilding>* buildings = doTObjectCollection<doBuilding>::s_GetInstance())
            buildings->Remove(m_pBuilding);
        m_pBuilding = nullptr;
    }
    if (m_pFundation)
    {
        if (doTObjectCollection<doFundation>* foundations = doTObjectCollection<doFundation>::s_GetInstance())
            foundations->Remove(m_pFundation);
        m_pFundation = nullptr;
    }
    m_spNode = nullptr;
}

// The first successful call creates the foundation; each later one keeps the object and only
// places it again under the building.
void dbCoBuildingDisplay::UpdateFundament()
{
    const sbPsEntityPosition* lot = Lot(GetPosition());
    if (!lot)
        return;
    const P2f size = lot->GetDimension();
    mmTransform transform;
    // The scale holds half sizes: a lot of 20 by 10 with a fundament height of 4 gives (10, 5, 2).
    // It reaches the foundation through the descriptor at creation.
    transform.m_Scale = P3f(size.x * 0.5f, size.y * 0.5f, lot->m_fFundamentHeight * 0.5f);
    if (!m_pFundation)
    {
        dbPsDisplay* section = GetDisplaySection();
        doObjectDesc desc;
        if (section)
            desc.m_strResourceFile = *section->GetFundamentModel();
        desc.m_iScene = GetEntity() ? GetEntity()->GetScene() : 0;
        desc.m_oTransform = transform;
        // An empty name means that there is no section or that it names no fundament model, so the
        // collection is not asked for an object.
        if (desc.m_strResourceFile.IsEmpty())
            return;
        doTObjectCollection<doFundation>* foundations = doTObjectCollection<doFundation>::s_GetInstance();
        m_pFundation = foundations ? foundations->Create(desc) : nullptr;
        if (!m_pFundation)
            return;
    }
    const sgNodePtr node = m_pFundation->GetNodePtr();
    if (!node)
        return;
    // Placed once under the building, the foundation keeps the world matrix it got there.
    if (m_spNode)
        m_spNode->UpdateWorldMatrix();
    // The building's matrix was refreshed just before, since a stale one would carry over into the
    // foundation. The link has to come first, then the update, then the detach; detaching earlier
    // would leave the foundation without the building's placement.
    LinkNode(node);
    node->UpdateWorldMatrix();
    node->DetachFromParent();
}

void dbCoBuildingDisplay::SetConstructionRatio(f32 ratio)
{
    OX_ASSERT_TEXT(ratio >= 0.0f && ratio <= 1.0f, "DISPLAY", "_Ratio >= 0.0f && _Ratio <= 1.0f", "%s",
                   "construction ratio out of range");
    // Stored before the early return, so GetConstructionRatio answers correctly even while there
    // is no building object.
    m_fConstructionRatio = ratio;
    if (!m_pBuilding || !m_pBuilding->GetNodePtr())
        return;
    // A ratio of 0.995 is within the tolerance and shows the whole model; 0.5 on a model 12 high
    // turns the clip on and cuts at 6.
    if (std::fabs(1.f - ratio) < 0.01f)
        m_pBuilding->EnableConstructionClip(false);
    else
    {
        m_pBuilding->EnableConstructionClip(true);
        m_pBuilding->SetConstructionHeight(GetHeight() * ratio);
    }
}

bool dbCoBuildingDisplay::SetDeteriorated(bool deteriorated)
{
    if (!m_pBuilding)
        return false;
    doObject::s_SetDeteriorated(m_pBuilding->GetNodePtr(), deteriorated);
    return true;
}

void dbCoBuildingDisplay::SetPlacementHighlight(bool on, const mgColor* colour)
{
    // A null colour keeps the one stored earlier, so a request can be switched on or off without
    // repeating its colour.
    m_bPlacementHighlight = on;
    if (colour)
        m_oPlacementHighlight = *colour;
    ApplyHighlight();
}

void dbCoBuildingDisplay::SetLayerHighlight(bool on, const mgColor* colour)
{
    m_bLayerHighlight = on;
    if (colour)
        m_oLayerHighlight = *colour;
    ApplyHighlight();
}

void dbCoBuildingDisplay::ApplyHighlight()
{
    if (!m_pBuilding)
        return;
    // Each request keeps its own flag and colour. With both on the placement colour wins, and when
    // placement is switched off the layer colour comes back without a new call.
    const mgColor* colour = m_bPlacementHighlight ? &m_oPlacementHighlight
                            : m_bLayerHighlight   ? &m_oLayerHighlight
                                                  : nullptr;
    m_pBuilding->SetHighlight(m_bPlacementHighlight || m_bLayerHighlight, colour);
}

void dbCoBuildingDisplay::ShowFoundation(bool visible)
{
    const sgNodePtr node = m_pFundation ? m_pFundation->GetNodePtr() : sgNodePtr();
    // The class test guards the static_cast; a missing foundation or a node of another class
    // leaves everything unchanged.
    if (node && node->IsClassCompatible(ggEClassID_FUNDAMENT))
        static_cast<ggFundament&>(*node).SetVisible(visible);
}

void dbCoBuildingDisplay::SetEditVisible(bool visible)
{
    if (m_pBuilding)
        m_pBuilding->SetVisible(visible);
    ShowFoundation(visible);
}

void dbCoBuildingDisplay::SetTransform(const mmMatrix44& matrix)
{
    if (!m_pBuilding || !m_pBuilding->GetNodePtr())
        return;
    mmTransform transform;
    transform.SetFromMatrix(matrix);
    m_pBuilding->SetTransform(transform);
    // Called after the move, because the foundation takes its place from the building's new world
    // matrix.
    UpdateFundament();
}

f32 dbCoBuildingDisplay::GetHeight() const
{
    const sgNodePtr node = m_pBuilding ? m_pBuilding->GetNodePtr() : sgNodePtr();
    if (!node)
        return 0.f;
    // The lot's box added to the node's bounds is no part of the model: a mesh's own box gives
    // the height the cut shares out.
    if (node->IsClassCompatible(sgEObjectClassID_MESH))
        if (const mshMeshPtr& mesh = static_cast<const sgMesh&>(*node).GetMesh())
        {
            const mmAABB& box = mesh->GetBoundingBox();
            // A mesh box from z 0 to 8 with a z scale of 1.5 gives 12. An empty box has no usable
            // corners and counts as 0.
            return box.IsEmpty() ? 0.f : (box.p1.z - box.p0.z) * node->GetLocalTransform().m_Scale.z;
        }
    // Reached for a node that is no mesh, or for a mesh node without mesh data; the display object
    // then answers with its own height.
    return m_pBuilding->GetHeight();
}

void dbCoBuildingDisplay::Refresh(s32 value)
{
    if (value == 0)
        return;
    EnsureNode();
    UpdateFundament();
}

void dbCoBuildingDisplay::s_LinkRefresh(ceComponent* display)
{
    // The dynamic_cast gives null for a null pointer as well as for another kind of component, so
    // both are ignored.
    if (auto* building = dynamic_cast<dbCoBuildingDisplay*>(display))
    {
        building->EnsureNode();
        building->UpdateFundament();
    }
}

void dbCoBuildingDisplay::s_LinkDeteriorated(ceComponent* display, bool deteriorated)
{
    if (auto* building = dynamic_cast<dbCoBuildingDisplay*>(display))
        building->SetDeteriorated(deteriorated);
}
