// Mesh nodes: drawing, skinning, light sets and ray tests, and their action handlers.
#include "sgMesh.h"

#include "mmIntersection.h"
#include "mmOBB.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mshMeshLoader.h"
#include "mshSkin.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"
#include "sgSkinBinding.h"

// Draws, skins, lights and picks nodes that show a shared mesh. The cull handler sets the visible
// flag that drawing, PrepareRender and visible-only picks read later, so culling has to come
// first. The light handlers empty and refill the light set that Render hands to the pass. Skinning
// is brought up to date from both PrepareRender and Render, and its setup runs lazily on first
// use.
MP_IMPLEMENT_PROPERTY_SET(sgMesh)

void sgMesh::s_FillPropertySet(mpPropertySet<sgMesh>& set) { set.Derive(sgGraphic::s_GetPropertySet(), "Graphic"); }

// The set comes from OX_NEW, so the pointer carries a deleter that calls OX_DELETE in place of the
// default delete.
sgMesh::sgMesh() : m_pLightSet(OX_NEW(20) sgLightSet(), [](sgLightSet* p) { OX_DELETE(p); }) {}

sgMesh::~sgMesh()
{
    m_pLightSet->Clear();
    m_SkinInitializer = SkinInitializer();
    m_pMesh.reset();
}

oxRefPtr<sgMesh> sgMesh::s_Create() { return oxRefPtr<sgMesh>(OX_NEW(sgNodeAllocator) sgMesh()); }

mpIterator& sgMesh::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sgMesh>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* sgMesh::GetProperty(const char* path)
{
    mpIterator it;
    GetIterator(it);
    if (!path || !it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}

oxString& sgMesh::GetTypeName(oxString& out) const
{
    out = "sgMesh";
    return out;
}

void sgMesh::SetMesh(const oxString& name, const mshMeshPtr& mesh)
{
    SetName(name);
    m_pMesh = mesh;
    // Makes the next UpdateSkinning run the skin initializer again, for the new mesh.
    m_bSkinInitialized = false;
    SyncBoundsFromMesh();
}

namespace
{
// The mesh bank's mesh of the key, loaded when missing; null (reported by the loader) when none.
mshMeshPtr MeshOfKey(const oxString& key)
{
    mshMeshLoader* loader = mshMeshLoader::GetInstance();
    mshMeshIndirectPtr indirect = loader ? loader->Load(key, true, false) : mshMeshIndirectPtr();
    return indirect ? indirect->GetMesh() : mshMeshPtr();
}
} // namespace

// When no mesh loads, the node still takes the key as its name and drops its earlier mesh; its
// bounds stay as they were, because SyncBoundsFromMesh returns early without a mesh.
bool sgMesh::SetMeshByKey(const oxString& key)
{
    const mshMeshPtr mesh = MeshOfKey(key);
    SetMesh(key, mesh);
    return mesh != nullptr;
}

void sgMesh::SyncBoundsFromMesh()
{
    if (!m_pMesh)
        return;
    const mmSphere& sphere = m_pMesh->GetBoundingSphere();
    SetBoundingBox(m_pMesh->GetBoundingBox());
    SetBoundingSphere(sphere.center, sphere.radius);
}

void sgMesh::PrepareRender()
{
    if (IsVisible())
        UpdateSkinning();
}

void sgMesh::UpdateSkinning()
{
    // A multiple skinning marked for recomputation is skinned again before it is drawn.
    if (m_pMesh)
        if (const mshMultipleSkinning* skinning = m_pMesh->GetMultipleSkinning(); skinning && skinning->m_bDirty)
            sgSkinBinding::s_Recompute(*this);
    if (!m_pMesh || !IsSkinned())
        return;
    // Held to the end of the method: the initializer runs in one thread at a time, and no second
    // call on this node resizes m_vBoneMatrices while the mesh reads it.
    oxCriticalSectionScope guard(m_SkinLock);
    // An initializer that returns false leaves the flag clear, so the next update tries again.
    if (!m_bSkinInitialized && m_SkinInitializer)
        m_bSkinInitialized = m_SkinInitializer(*this);
    OX_ASSERT_TEXT(m_bSkinInitialized, "SCENEGRAPH", "IsSkinInitialized()",
                   "Trying to render a skinned mesh without initialized skinning !");
    const mshSkinMdl* model = m_pMesh->GetSkin()->GetSkinMdl();
    if (!m_vSkinBones.empty() && model)
    {
        const mmMatrix44& world = GetWorldMatrix();
        const size_t count = model->m_vBones.size();
        // Sized by the skin model, not by the node list: with 4 model bones and 3 nodes, the
        // fourth matrix comes from the bind pose, while nodes beyond the model's count are
        // ignored.
        m_vBoneMatrices.resize(count);
        u32 missing = 0;
        for (size_t b = 0; b < count; ++b)
        {
            const sgNodePtr bone = b < m_vSkinBones.size() ? m_vSkinBones[b] : sgNodePtr();
            if (bone)
                m_vBoneMatrices[b] = bone->GetWorldMatrix();
            else
            {
                // The bone's bind matrix in the mesh's space: the palette gives the bind pose.
                mmMatrix44::Multiply(m_vBoneMatrices[b], world, model->m_vBones[b].m_Bind);
                ++missing;
            }
        }
        // Skinning is repeated for each draw, so the gap is reported once per bone list;
        // SetSkinBones arms the report again.
        if (missing != 0 && !m_bReportedMissingBones)
        {
            m_bReportedMissingBones = true;
            OX_ERROR("SCENEGRAPH",
                     "sgMesh::UpdateSkinning: %u bones of the skin of %s have no node; they stay in bind pose", missing,
                     GetName().c_str());
        }
        // The shared mesh keeps no pointer into this node past the update.
        m_pMesh->SetBoneSource(&m_vBoneMatrices);
        m_pMesh->UpdateSkinning(GetWorldMatrix());
        m_pMesh->SetBoneSource(nullptr);
        return;
    }
    m_pMesh->UpdateSkinning(GetWorldMatrix());
}

void sgMesh::SetSkinBones(const oxVector<sgNodePtr>& bones)
{
    m_vSkinBones = bones;
    m_bReportedMissingBones = false;
}

void sgMesh::Render(sgRenderContext& context)
{
    context.m_pFadeState = GetFadeState().Get();
    context.m_pBox = &GetBoundingBox();
    // A mesh with a display state of its own draws with it; others with their holder's.
    const sgRenderValues* holderValues = context.m_pRenderValues;
    if (GetDisplayState())
        context.m_pRenderValues = GetDisplayState();
    sgGraphic::Render(context);
    // Tested after the base class has rendered, so a mesh that casts no shadow leaves out its own
    // geometry here but not what sgGraphic::Render draws.
    if (context.GetPassMask() == 8 && !IsShadowCast())
    {
        context.m_pRenderValues = holderValues;
        return;
    }
    if (IsVisible() && m_pMesh)
    {
        // Must come before the mesh draws, since the pass may still hold the lights of the mesh
        // drawn before it.
        m_pLightSet->HandToPass(context);
        UpdateSkinning();
        OX_ASSERT_TEXT(IsSkinInitialized(), "SCENEGRAPH", "IsSkinInitialized()",
                       "Trying to render a skinned mesh (%s) without initialized skinning !",
                       m_pMesh->GetKey().c_str());
        m_pMesh->Render(&context, GetWorldMatrix());
    }
    context.m_pFadeState = nullptr;
    context.m_pBox = nullptr;
    // Gives the holder's values back, so that what is drawn next does not use this mesh's display
    // state.
    context.m_pRenderValues = holderValues;
}

bool sgMesh::LocalRay(mmRay& out, const mmRay& ray)
{
    mmMatrix44 inverse;
    // A matrix without an inverse, such as one with a scale of 0 on an axis, means no hit.
    if (!inverse.Invert(GetWorldMatrix()))
        return false;
    mmMatrix44::TransformPoint(out.origin, inverse, ray.origin);
    mmMatrix44::TransformNormal(out.direction, inverse, ray.direction);
    // The inverse also undoes scale: under a world scale of 2, a unit direction arrives with
    // length 0.5. Distances along the local ray are therefore in mesh units, not world units.
    out.direction.Normalize();
    f32 distance = 0.f;
    // A cheap test that spares the triangle search for rays passing the bounding sphere by.
    return mmIntersection::RayIntersectSphere(distance, out, GetBoundingSphere());
}

// Searches in the mesh's space and carries the result back to the world; point and normal are
// written only on a hit.
bool sgMesh::RayTest(P3f& point, P3f& normal, const mmRay& ray, bool nearest, bool twoSided)
{
    mmRay local;
    if (!m_pMesh || !LocalRay(local, ray))
        return false;
    P3f hit;
    mmTriangle triangle;
    if (!m_pMesh->Pick(hit, triangle, local, nearest, twoSided))
        return false;
    const mmMatrix44& world = GetWorldMatrix();
    mmMatrix44::TransformPoint(point, world, hit);
    mmMatrix44::TransformNormal(normal, world, P3f::Cross(triangle.e1, triangle.e2));
    // The cross product's length depends on the triangle's size and on the world scale, so it is
    // brought back to 1.
    normal.Normalize();
    return true;
}

bool sgMesh::RayHits(const mmRay& ray)
{
    mmRay local;
    return m_pMesh && LocalRay(local, ray) && m_pMesh->IsHit(local);
}

// ---- Handlers ----

namespace
{
// The cast is unchecked: the handlers below may be set only for classes that derive from sgMesh.
sgMesh& AsMesh(const sgNodePtr& node) { return static_cast<sgMesh&>(*node); }

// Outside one plane rejects; cutting a plane lets the box decide; inside every plane accepts.
bool MeshInFrustum(sgMesh& mesh, const mmFrustum& frustum)
{
    const mmSphere& sphere = mesh.GetWorldSphere();
    bool cuts = false;
    for (u32 i = 0; i < mmEFrustumPlane_MAX; ++i)
    {
        // Positive distances lie outside the plane. With radius 2, a distance of 3 rejects, 1 or
        // -1 cuts and -5 is inside; exactly 2 neither rejects nor cuts.
        const f32 outside = frustum.GetPlane((mmEFrustumPlane)i).DotCoord(sphere.center);
        if (outside > sphere.radius)
            return false;
        if (std::abs(outside) < sphere.radius)
            cuts = true;
    }
    if (!cuts)
        return true;
    // The sphere is looser than the box, so the dearer box test runs only for meshes near the
    // frustum's edge.
    return frustum.IntersectOBB(mmOBB(mesh.GetBoundingBox(), mesh.GetWorldMatrix()));
}

bool CullMesh(const sgNodePtr& node, void* param, sgAction&)
{
    sgMesh& mesh = AsMesh(node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    // Cleared before the hidden test, so a mesh hidden since the last cull does not keep its old
    // visible flag.
    mesh.SetVisible(false);
    if (mesh.IsHidden())
        return false;
    bool accepted = false;
    if (mesh.HasMesh())
        accepted = !context.m_bFrustumCulling || MeshInFrustum(mesh, context.m_Frustum);
    mesh.SetVisible(accepted);
    context.m_bAccepted = accepted;
    if (accepted)
        context.m_bTransparent = mesh.IsTransparent();
    // Independent of acceptance: graphics held by this node may be in view when its own mesh is
    // not, or when it has none.
    return mesh.GetGraphicCount() != 0;
}

bool ClearMeshLights(const sgNodePtr& node, void*, sgAction&)
{
    AsMesh(node).ClearLights();
    return true;
}

bool GatherMeshLights(const sgNodePtr& node, void*, sgAction& action)
{
    // The cast requires this handler to be registered for the light preparing action alone.
    AsMesh(node).GatherLights(static_cast<sgActionPrepareLightset&>(action).GetEntries());
    return true;
}

bool PickMesh(const sgNodePtr& node, void* param, sgAction&)
{
    sgMesh& mesh = AsMesh(node);
    // A hidden mesh ends the walk here, while one that is only not visible, below, is passed over
    // and the walk goes on.
    if (mesh.IsHidden())
        return false;
    const sgPickParam& pick = *static_cast<sgPickParam*>(param);
    const sgPickRequest& request = *pick.m_pRequest;
    if (request.m_uVisibleOnly && !mesh.IsVisible())
        return true;
    P3f point, normal;
    const mmRay ray(request.m_Origin, request.m_Direction.GetNormalized());
    if (!mesh.RayTest(point, normal, ray, request.m_uRayOptionA != 0, request.m_uRayOptionB != 0))
        return true;
    // The distance is measured in the world from the request's origin, so hits on meshes of
    // different scale compare correctly.
    if (pick.m_pHits)
        pick.m_pHits->push_back(sgPickHit{node, point, normal, (point - request.m_Origin).Length()});
    // After a hit the walk goes on below this node only when sorted hits are wanted.
    return request.m_uSortedHits != 0;
}
} // namespace

void sgMesh::s_RegisterHandlers(sgActionCtrl& controller)
{
    const u32 id = sgEObjectClassID_MESH;
    controller.SetHandler(sgEAction_CULL, id, CullMesh);
    controller.SetHandler(sgEAction_PREPARE_LIGHTS, id, GatherMeshLights);
    controller.SetHandler(sgEAction_RESET_LIGHTS, id, ClearMeshLights);
    controller.SetHandler(sgEAction_PICK, id, PickMesh);
}

void sgMesh::GatherLights(const sgLightSetEntries& entries)
{
    // Gathering appends, so without this a second run would list each light twice.
    m_pLightSet->Clear();
    m_pLightSet->GatherLights(entries, GetWorldSphere());
}

// ---- Stored form ----

bool sgMesh::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsReading();
    // Written bounds follow the mesh's current ones.
    if (!reading)
        SyncBoundsFromMesh();
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    // Reading fills local copies, and the node changes only once the whole record has been read,
    // so a damaged stream leaves it as it was.
    GraphicRecord record = GetGraphicRecord();
    bool ok = SerializeGraphicRecord(stream, record);
    // The mesh itself is not stored, only its key, from which reading fetches it through the mesh
    // loader.
    oxString key = m_pMesh ? m_pMesh->GetKey() : oxString();
    ok = ok && key.SerializeStr(stream);
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
    {
        OX_ERROR("SCENEGRAPH", "sgMesh::Serialize: the mesh record is cut short or damaged");
        return false;
    }
    OX_ASSERT_TEXT(!key.IsEmpty(), "CORE", "!strKey.empty()", "Serializing a sgMesh whose mshMesh has no key!");
    if (reading)
    {
        SetGraphicRecord(record);
        m_pMesh = key.IsEmpty() ? mshMeshPtr() : MeshOfKey(key);
        m_bSkinInitialized = false;
    }
    // An empty key reports failure even though the graphic record has been applied by then; a key
    // whose mesh cannot be loaded does not, and leaves the node without a mesh.
    return !key.IsEmpty() && tag.IsValid();
}
