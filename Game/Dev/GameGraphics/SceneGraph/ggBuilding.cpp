// The building node: its render object, its load from a model of levels, its cull (the show
// switch, the level, the frame's lists, the shadow rescue, the instances) and the zones.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "ggDummy.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "ggLodNodeFilter.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "mshMeshLoader.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "sgAction.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgStringBank.h"

namespace
{
// One switch for all buildings: while it is on, marked buildings leave instancing and draw
// themselves.
bool s_bIndividualDraw = false;

// The fallback stands in when no render flags object exists.
bool FlagOn(ggERenderFlag flag, bool fallback)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(flag) : fallback;
}

// The first mesh node of the model, the model included, depth first.
sgMesh* FirstMeshNode(sgNode* node)
{
    if (!node)
        return nullptr;
    if (node->IsClassCompatible(sgEObjectClassID_MESH))
        return static_cast<sgMesh*>(node);
    for (u32 i = 0; i < node->GetNbChild(); ++i)
        if (sgMesh* found = FirstMeshNode(node->FindChild(i).Get()))
            return found;
    return nullptr;
}

// Whether the ray from origin along direction (t >= 0) meets the box.
bool RayMeetsBox(const P3f& origin, const P3f& direction, const mmAABB& box)
{
    return mmIntersection::RayIntersectAABB(mmRay(origin, direction), box);
}
} // namespace

oxString& ggBuilding::GetTypeName(oxString& out) const
{
    out = "ggBuilding";
    return out;
}

ggBuilding::ggBuilding() { AttachRenderObject(*this); }

ggBuilding::~ggBuilding()
{
    // Only an instance that joined a batch leaves one: a building whose mesh never loaded, or
    // whose shadow collection took no record, holds an instance with no batch.
    if (m_ShadowInstance.IsBatchable())
        m_ShadowInstance.Disconnect();
    if (m_MainInstance.IsBatchable())
        m_MainInstance.Disconnect();
}

ggLodRenderObjectPtr ggBuilding::CreateRenderObject() const
{
    return ggMakeRenderObject<ggBuildingRenderObject>("Game/Dev/GameGraphics/SceneGraph/ggBuilding");
}

// Null while no render object is attached, so callers test the result before using it.
ggBuildingRenderObject* ggBuilding::BuildingState() const
{
    // Every render object of the kind comes from CreateRenderObject above.
    return static_cast<ggBuildingRenderObject*>(m_pRenderObject.get());
}

// An existing render object is set again rather than replaced, which keeps the construction
// offset, dirt and highlight stored in it.
void ggBuilding::ReattachRenderObject()
{
    if (!m_pRenderObject)
    {
        AttachRenderObject(*this);
        return;
    }
    SetDisplayState(m_pRenderObject);
}

void ggBuilding::s_SetIndividualDraw(bool on) { s_bIndividualDraw = on; }
bool ggBuilding::s_IsIndividualDraw() { return s_bIndividualDraw; }

u32 ggBuilding::FilterChildren(const sgNodePtr& model) const
{
    ggLodManager* lods = ggLodManager::s_GetInstance();
    OX_ASSERT_TEXT(lods, "CORE", "ggLodManager::s_GetInstance() != 0", "no level-of-detail manager");
    if (!model)
        return 0;
    // Without a manager the model stays unfiltered and its plain child count is returned.
    return lods ? lods->GetFilter().Apply(model) : model->GetNbChild();
}

bool ggBuilding::AttachMesh(const oxString& meshName, const sgNodePtr& model)
{
    bool loaded = false;
    if (model)
    {
        // The filter comes first, so that both ways of loading below see the model as the filter
        // leaves it.
        FilterChildren(model);
        loaded = ggLodMesh::Load(model, true);
        if (loaded)
        {
            // Without a mesh name, the model's; a model without a name (the display's holder of
            // the loaded levels) gives the finest level's.
            oxString name = meshName.IsEmpty() ? model->GetName() : meshName;
            if (name.IsEmpty() || name == sgGetStringBank().GetEmptyName())
                name = GetLodName(GetBestLod());
            // An empty mesh name with a model called Tower gives the node name Tower_B.
            SetName(name + oxString("_B"));
        }
        else
            loaded = AttachFirstMesh(meshName, model);
        // The dummies wait for a successful load because LoadDummies asks which levels the
        // building has. The steps after this block run even when the model is null or fails to
        // load.
        if (loaded)
            LoadDummies(model, ggDummyServices::s_FromRoot());
    }
    SetShadowCast(true);
    if (m_pPreloaded && m_pPreloaded->GetMesh())
        ConnectInstances();
    Invalidate();
    return loaded;
}

// The way in for a model that does not load as levels: it takes the mesh of the first mesh node
// found. On failure it returns before SetMesh and SetName, so the building's mesh and name stay as
// they were.
bool ggBuilding::AttachFirstMesh(const oxString& meshName, const sgNodePtr& model)
{
    mshMeshPtr mesh;
    oxString name = meshName;
    if (sgMesh* source = FirstMeshNode(model.Get()))
    {
        if (name.IsEmpty())
            name = source->GetName();
        mesh = source->GetMesh();
        // A node without a mesh in memory is loaded by its own name, not by the name the caller
        // passed, which only serves to name the result.
        if (!mesh && !source->GetName().IsEmpty())
            if (mshMeshLoader* loader = mshMeshLoader::GetInstance())
                if (mshMeshIndirectPtr loaded = loader->Load(source->GetName(), true, false))
                    mesh = loaded->GetMesh();
    }
    if (!mesh)
        return false;
    SetMesh(name, mesh);
    SetName(name + oxString("_B"));
    return true;
}

bool ggBuilding::ConnectInstances()
{
    const mshMeshPtr mesh = m_pPreloaded ? m_pPreloaded->GetMesh() : mshMeshPtr();
    if (!mesh)
        return false;
    // Both results are stored before they are combined, so the shadow instance is connected even
    // when the main one fails.
    const bool main = m_MainInstance.Connect(mesh->GetKey(), mesh.get(), false);
    const bool shadow = m_ShadowInstance.Connect(mesh->GetKey(), mesh.get(), true);
    // Both start hidden; UpdateInstances shows them once the building qualifies for instancing.
    m_MainInstance.SetVisible(false);
    m_ShadowInstance.SetVisible(false);
    return main && shadow;
}

void ggBuilding::UpdateLod(const sgCullContext& context)
{
    ggLodManager* lods = ggLodManager::s_GetInstance();
    OX_ASSERT_TEXT(lods, "CORE", "ggLodManager::s_GetInstance() != 0", "no level-of-detail manager");
    if (!lods)
        return;
    const f32 size = ComputeScreenSize(context, *this, GetBoundingBox());
    // The level follows from the building's size on screen. It can lie past the worst level the
    // model has, and then the early return below does not apply and ApplyLod does the clamping.
    const s32 level = lods->GetBuildingLevel(size);
    // The level shown already, and present, is what the clamped switch would keep.
    if (level == (s32)m_uCurrentLevel && level <= (s32)GetWorstLod() && HasLod((u32)level))
        return;
    ApplyLod((u32)level, true);
}

bool ggBuilding::IsInstanced() const
{
    // Every condition must hold: the flag is on (a missing flags object counts as off), level 3 is
    // current, the main instance has a batch and the building is visible. With individual draw on,
    // a marked building is refused while unmarked ones stay instanced.
    return FlagOn(ggERenderFlag_BuildingInstancing, false) && m_uCurrentLevel == 3 && m_MainInstance.IsBatchable() &&
           IsVisible() && (!m_bMarked || !s_bIndividualDraw);
}

// Returns true when the main instance replaces the node's own drawing. A highlighted building gets
// false and draws itself, although its shadow still comes from the shadow instance.
bool ggBuilding::UpdateInstances()
{
    if (!IsInstanced())
    {
        // An earlier instanced frame may have switched the node's own shadow off, so it is
        // restored here.
        SetShadowCast(true);
        return false;
    }
    const mmMatrix44& world = GetWorldMatrix();
    const ggBuildingRenderObject* state = BuildingState();
    const f32 offset = state ? state->m_fConstructionOffset : kNoConstructionCut;
    const bool highlighted = state && state->m_bHighlight;
    if (!highlighted)
    {
        // Elements 3 and 7 of the copied matrix carry the dirt and the construction offset, so the
        // node's own matrix stays untouched. Dirt 0.5 with offset 2 gives m[3] = 0.5 and m[7] = 2;
        // without dirt, m[3] keeps the world matrix's value.
        mmMatrix44 main = world;
        if (state && state->m_bDirt)
            main.m[3] = state->m_fDirtIntensity;
        main.m[7] = offset;
        m_MainInstance.ShowWithWorldMatrix(main);
    }
    // The shadow takes the same construction offset, so that it is cut like the building; dirt has
    // no part in it.
    mmMatrix44 shadow = world;
    shadow.m[7] = offset;
    m_ShadowInstance.ShowWithWorldMatrix(shadow);
    // The shadow instance casts the shadow now, and the node casting it too would draw it twice.
    SetShadowCast(false);
    return !highlighted;
}

bool ggBuilding::s_Cull(const sgNodePtr& node, void* param, sgAction&)
{
    auto* building = dynamic_cast<ggBuilding*>(node.Get());
    // A node of another kind or a missing context answers true and changes nothing.
    return building && param ? building->Cull(*static_cast<sgCullContext*>(param), &node) : true;
}

bool ggBuilding::s_CullZone(const sgNodePtr& node, void* param, sgAction&)
{
    auto* zone = dynamic_cast<sgGraphic*>(node.Get());
    if (!zone || !param)
        return true;
    const sgCullContext& context = *static_cast<const sgCullContext*>(param);
    // Hidden wins over everything. With frustum culling off, a zone that is not hidden counts as
    // visible wherever it stands. The result is stored on the zone as well as returned.
    const bool visible =
        !zone->IsHidden() && (!context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(zone->GetWorldSphere()));
    zone->SetVisible(visible);
    return visible;
}

bool ggBuilding::s_PickZone(const sgNodePtr& node, void* param, sgAction&)
{
    auto* zone = dynamic_cast<sgGraphic*>(node.Get());
    const sgPickParam* pick = static_cast<const sgPickParam*>(param);
    // Without a request there is no ray to test, so the answer is false, whereas s_CullZone
    // answers true when its parameter is missing.
    if (!zone || !pick || !pick->m_pRequest)
        return false;
    mmAABB box;
    zone->GetWorldBoundingBox(box);
    return RayMeetsBox(pick->m_pRequest->m_Origin, pick->m_pRequest->m_Direction, box);
}

bool ggBuilding::Cull(sgCullContext& context, const sgNodePtr* self)
{
    // This answer only serves the switched-off case below; otherwise the base cull replaces it.
    bool answer = GetNbChild() != 0;
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (flags && !flags->Get(ggERenderFlag_ShowBuilding))
    {
        SetVisible(false);
        context.m_bAccepted = false;
        return answer;
    }
    // The base cull must come first: the steps below read the visible flag and the acceptance it
    // leaves behind. The buildings list is filled before the shadow rescue, so a rescued building
    // is not in it.
    answer = ggLodMesh::Cull(context, self);
    if (context.m_bAccepted)
        if (auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(context.m_pTraversal))
            list->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).push_back(sgNodePtr(this));
    // A building just outside the view but near the camera on the sun's side still casts its
    // shadow into the view.
    if (!(GetGraphicFlags() & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN | FLAG_VISIBLE)))
    {
        const mmSphere& sphere = GetWorldSphere();
        const mmAABB& box = GetBoundingBox();
        const P3f camera = context.GetCameraPosition();
        const P3f toCentre = sphere.center - camera;
        // The reach is the box height plus the sphere radius, compared with the horizontal
        // distance only. A box 20 high with radius 15 reaches 35, so a building 30 away passes
        // (1225 > 900) and one 40 away does not.
        const f32 reach = (box.p1.z - box.p0.z) + sphere.radius;
        const ggManager* root = ggManager::s_GetInstanceIfAny();
        const ggShaderSettings* shading = root ? root->GetShaderSettings().Get() : nullptr;
        // Without a sun light the direction is straight up, and the dot product then only asks
        // whether the centre is above the camera.
        const P3f sun = shading && shading->GetSunLight() ? shading->GetSunLight()->m_Direction : P3f(0.f, 0.f, 1.f);
        if (reach * reach > toCentre.x * toCentre.x + toCentre.y * toCentre.y && sun.Dot(toCentre) > 0.f)
        {
            SetVisible(true);
            context.m_bAccepted = true;
        }
    }
    // This follows the rescue because instancing requires a visible building, so a rescued one can
    // be instanced too. Acceptance is withdrawn to keep the node from drawing on top of its
    // instance.
    if (UpdateInstances())
    {
        context.m_bAccepted = false;
        if (context.m_pObjectList)
            context.m_pObjectList->push_back(sgNodePtr(this));
        return answer;
    }
    const bool boundings = flags && flags->Get(ggERenderFlag_ShowBuildingBoundings);
    // Set on each pass that gets here, so switching the flag off also clears both displays; no
    // flags object means off.
    SetFlag(FLAG_SHOW_BBOX, boundings);
    SetFlag(FLAG_SHOW_CULL_SPHERE, boundings);
    return answer;
}

// The value lives in the render object and UpdateInstances reads it at the next cull. Without a
// render object the call has no effect.
void ggBuilding::SetConstructionOffset(f32 offset)
{
    if (ggBuildingRenderObject* state = BuildingState())
        state->m_fConstructionOffset = offset;
}

f32 ggBuilding::GetConstructionOffset() const
{
    const ggBuildingRenderObject* state = BuildingState();
    return state ? state->m_fConstructionOffset : kNoConstructionCut;
}

void ggBuilding::SetDirt(bool on, f32 intensity)
{
    if (ggBuildingRenderObject* state = BuildingState())
    {
        // The intensity is stored even when dirt is off, but UpdateInstances uses it only while
        // dirt is on.
        state->m_bDirt = on;
        state->m_fDirtIntensity = intensity;
    }
}

bool ggBuilding::GetDirt(f32* intensity) const
{
    const ggBuildingRenderObject* state = BuildingState();
    // The pointer may be null. The intensity is reported even when dirt is off, so the return
    // value must be checked as well.
    if (intensity)
        *intensity = state ? state->m_fDirtIntensity : 0.f;
    return state && state->m_bDirt;
}

void ggBuilding::ResetConstructionOffset(bool keep)
{
    if (!keep)
        SetConstructionOffset(kNoConstructionCut);
}

// Only dummies of the particle kind are hidden; lights and named ones stay. The notification is
// sent even when the building has no dummies.
void ggBuilding::HideParticleDummies()
{
    if (m_pDummies)
    {
        oxVector<ggDummy*> particles;
        m_pDummies->CollectKind(ggEDummyKind_PARTICLE, particles);
        for (ggDummy* dummy : particles)
            dummy->Hide(*this);
    }
    NotifyParticlesHidden();
}

namespace
{
bool BuildingIsDummyName(const oxString& name)
{
    const char* text = name.c_str();
    // The prefix is matched without regard to case: Ps+smoke passes, ps_smoke does not. The tests
    // stop at the first mismatch, so a name shorter than three characters is not read past its
    // end. The unsigned casts matter because tolower is undefined for negative values other than
    // EOF.
    return text && std::tolower((unsigned char)text[0]) == 'p' && std::tolower((unsigned char)text[1]) == 's' &&
           text[2] == '+';
}

bool BuildingIsKnownDummyKind(u32 kind)
{
    switch (kind)
    {
    case ggEDummyKind_NAMED:
    case ggEDummyKind_PARTICLE:
    case ggEDummyKind_LIGHT:
    case ggEDummyKind_STREET_LIGHT:
    case ggEDummyKind_CAR_RED_LIGHT:
        return true;
    default:
        return false;
    }
}
} // namespace

// All or nothing: the building ends with a dummy for every matching node or with none. The old
// dummies go first, so a call that fails or has no source also leaves the building without any.
u32 ggBuilding::LoadDummies(const sgNodePtr& source, const ggDummyServices& services)
{
    OX_DELETE(m_pDummies);
    m_pDummies = nullptr;
    if (!source || !services.m_pParticles)
        return 0;
    // The dummy nodes: under the model, and under its finest level's mesh node (every mesh node
    // while the levels are not known).
    std::vector<sgNodePtr> nodes;
    const auto take = [&](const sgNodePtr& node) {
        if (node && node->HasName() && BuildingIsDummyName(node->GetName()))
            nodes.push_back(node);
    };
    // False while no level is loaded, as after AttachFirstMesh on a new building; the name test
    // below is then skipped.
    const bool levels = HasLod(GetBestLod());
    for (u32 i = 0; i < source->GetNbChild(); ++i)
    {
        const sgNodePtr child = source->FindChild(i);
        take(child);
        if (!child || !child->IsClassCompatible(sgEObjectClassID_MESH))
            continue;
        // Passing over the other levels keeps a dummy that is repeated under each of them from
        // being loaded more than once.
        if (levels && child->GetName() != GetLodName(GetBestLod()))
            continue;
        for (u32 j = 0; j < child->GetNbChild(); ++j)
            take(child->FindChild(j));
    }
    // Exactly k_MaxDummies nodes are still accepted; one more refuses them all rather than cutting
    // the list short.
    if (nodes.size() > k_MaxDummies)
    {
        OX_ERROR("GAMEGRAPHICS", "ggBuilding: <%s> holds %u dummies, more than the %u a building takes; it keeps none",
                 source->GetName().c_str(), (u32)nodes.size(), (u32)k_MaxDummies);
        return 0;
    }
    ggDummy* head = nullptr;
    for (const sgNodePtr& node : nodes)
    {
        ggDummy* dummy = ggDummy::Create(node->GetName(), services);
        if (!dummy || !BuildingIsKnownDummyKind(dummy->GetKind()))
        {
            OX_ERROR("GAMEGRAPHICS", "ggBuilding: the dummy <%s> of <%s> is of no known kind; the building keeps none",
                     node->GetName().c_str(), source->GetName().c_str());
            // The failing dummy is not in the chain yet, so it is deleted apart from the head.
            OX_DELETE(dummy);
            OX_DELETE(head);
            return 0;
        }
        mmMatrix44 local(true);
        node->GetLocalMatrix(local);
        dummy->GetLocalTransform().SetFromMatrix(local);
        if (head)
            head->Append(dummy);
        else
            head = dummy;
    }
    // The chain is handed to the building only once every node has succeeded. Each node gave one
    // dummy by then, so the node count is the dummy count.
    m_pDummies = head;
    return (u32)nodes.size();
}
