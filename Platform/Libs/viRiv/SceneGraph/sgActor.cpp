// Actor nodes: the hierarchy set-up, skin binding, bounds from the key bones, the stored form,
// the shared record and the handlers of the actor kind.
#include "sgActor.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include "mmIntersection.h"
#include "mshSkin.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "sgActionCtrl.h"
#include "sgActorChannelBinding.h"
#include "sgCullContext.h"
#include "sgGraphBuilder.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgMesh.h"
#include "sgRenderContext.h"

namespace
{
// Turns a loaded node tree into an actor and supplies the handlers that cull, sort, draw, animate
// and pick it. Set-up runs in a fixed order: adopt the loaded children, find the biped root,
// insert the blending node, bind the skins, collect the key bones and compute the bounds from
// them. ResolveReferences repeats the same set-up on an actor whose children are already in place.
// At run time the cull handler stores the visible flag that the distance and render handlers read,
// so culling has to come first.
const char* const kBlendingNodeName = "MotionBlendingNode";

// The nodes below root (root itself excluded) in pre-order, children in insertion order;
// deeper subtrees than the graph limit are left out.
void ActorCollectBelow(const sgNodePtr& root, oxVector<sgNodePtr>& out, u32 depth = 0)
{
    if (depth >= sgMaxGraphDepth)
        return;
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = root->FindChild(i);
        if (!child)
            break;
        out.push_back(child);
        ActorCollectBelow(child, out, depth + 1);
    }
}

// Returns the first match in pre-order; root itself is not tested. The subtree is collected anew
// on each call, which makes a lookup per bone costly on large hierarchies.
sgNodePtr ActorFindBelow(const sgNodePtr& root, const oxString& name)
{
    oxVector<sgNodePtr> nodes;
    ActorCollectBelow(root, nodes);
    for (const sgNodePtr& node : nodes)
        if (node->IsNamed(name))
            return node;
    return sgNodePtr();
}
} // namespace

sgActor::sgActor() = default;

sgActor::~sgActor()
{
    m_vKeyBones.clear();
    m_pBipRoot = sgNodePtr();
    m_MainPlayer = sgMotionPlayer();
    m_SecondaryPlayer = sgMotionPlayer();
    m_pSharedRecord = sgActorSharedRecordPtr();
}

oxRefPtr<sgActor> sgActor::s_Create() { return oxRefPtr<sgActor>(OX_NEW(sgNodeAllocator) sgActor()); }

oxRefPtr<sgActor> sgActor::s_CreateFromHierarchy(const oxString& path, sgGraphEngine& engine, const sgNodePtr& parent,
                                                 void* builderArgument)
{
    oxRefPtr<sgActor> actor = s_Create();
    actor->SetName(path + oxString("#"));
    actor->m_pEngine = &engine;
    actor->BuildHierarchy(path, engine, parent, builderArgument);
    return actor;
}

oxString& sgActor::GetTypeName(oxString& out) const
{
    out = "sgActor";
    return out;
}

// ---- Hierarchy ----

bool sgActor::BuildHierarchy(const oxString& path, sgGraphEngine& engine, const sgNodePtr& parent,
                             void* builderArgument)
{
    (void)builderArgument;
    // Wraps this in a counting pointer, so the actor must already be held by another one, as in
    // s_CreateFromHierarchy; otherwise releasing self could delete it.
    const sgNodePtr self(this);
    const sgNodePtr holder = parent ? parent : engine.GetRoot();
    if (holder)
        holder->AddChild(self);
    // A temporary holder for the loaded tree: SetupHierarchy moves its children to the actor and
    // takes over its name.
    const sgNodePtr loaded(sgNode::s_Create());
    sgGraphBuilder builder;
    const bool bBuilded = builder.Build(path, loaded, engine, nullptr);
    OX_ASSERT_TEXT(bBuilded, "CORE", "bBuilded", "sgActor::BuildHierarchy failed to load the hierarchy\n");
    // Runs even after a failed load, and the actor stays attached to its parent; the return value
    // reports the failure.
    SetupHierarchy(loaded, engine);
    return bBuilded;
}

void sgActor::SetupHierarchy(const sgNodePtr& source, sgGraphEngine& engine)
{
    if (!m_pEngine)
        m_pEngine = &engine;
    const sgNodePtr self(this);
    const oxString sourceName = source ? source->GetName() : GetName();
    SetName(sourceName + oxString("_ACTOR"));
    if (source && source.Get() != this)
    {
        // Index 0 is read each time because the loop relies on AddChild taking the child away from
        // source, so the next one moves up. A refused child would stay at 0 and repeat forever,
        // hence the break.
        while (sgNodePtr child = source->FindChild(0))
            if (!AddChild(child))
                break;
    }
    sgNodePtr bip;
    m_pEngine->FindNodeByName(bip, oxString("Bip01"), self);
    // The search starts at the actor, so a match on the actor itself is dropped: the biped root
    // must lie below it.
    m_pBipRoot = bip.Get() == this ? sgNodePtr() : bip;
    sgNodePtr blending;
    m_pEngine->FindNodeByName(blending, oxString(kBlendingNodeName), self);
    // An existing blending node is kept, so repeating the set-up does not wrap the children a
    // second time.
    if (m_pBipRoot && !blending)
    {
        m_pBipRoot->SetUserFlags((u8)(m_pBipRoot->GetUserFlags() | sgUserFlags::CHANNEL_POSITION));
        const sgNodePtr node(sgNode::s_Create());
        node->SetName(kBlendingNodeName);
        // The new node joins the actor after this loop. Added earlier, it would sit among the
        // children being moved and finally be handed to itself.
        while (sgNodePtr child = FindChild(0))
            if (!node->AddChild(child))
                break;
        AddChild(node);
    }
    // The bounds depend on both steps before them: binding hides bone graphics, which the bounds
    // then leave out, and collecting fills the key bone list they run over.
    BindSkins();
    CollectKeyBones();
    UpdateBoundsFromBones();
}

void sgActor::ResolveReferences(sgGraphEngine& engine, const sgNodePtr&) { SetupHierarchy(sgNodePtr(this), engine); }

sgNodePtr sgActor::GetMotionBlendingNode() const
{
    // Goes by position, not by name: set-up leaves the inserted node as the first child, and
    // another child placed ahead of it would be returned instead.
    return m_pBipRoot && GetNbChild() != 0 ? FindChild(0) : sgNodePtr();
}

void sgActor::CollectKeyBones()
{
    m_vKeyBones.clear();
    if (m_pEngine)
        m_vKeyBones = m_pEngine->ApplyBiped(oxVector<oxString>(), sgNodePtr(this));
}

void sgActor::BindSkins()
{
    const sgNodePtr self(this);
    oxVector<sgNodePtr> nodes;
    ActorCollectBelow(self, nodes);
    for (const sgNodePtr& node : nodes)
    {
        if (!node->IsClassCompatible(sgEObjectClassID_MESH))
            continue;
        sgMesh& mesh = static_cast<sgMesh&>(*node);
        if (!mesh.IsSkinned())
            continue;
        // Held for the rest of this iteration, so the binding, the bone slots and the initialized
        // flag change together under the mesh's skin lock.
        oxCriticalSectionScope guard(mesh.GetSkinLock());
        mshSkin* skin = mesh.GetMesh()->GetSkin();
        mshSkinMdl* model = skin->GetSkinMdl();
        if (!model || !skin->GetInstance())
            continue;
        skin->GetInstance()->Bind(*model);
        oxVector<sgNodePtr> slots;
        for (const mshBone& bone : model->m_vBones)
        {
            sgNodePtr pBone = ActorFindBelow(self, bone.m_Name);
            OX_ASSERT_TEXT(pBone, "GRAPH3D", "pBone", "Could not find bone '%s' under 'Bip01'.", bone.m_Name.c_str());
            if (pBone && pBone->IsClassCompatible(sgEObjectClassID_GRAPHIC))
                static_cast<sgGraphic&>(*pBone).SetHidden(true);
            // A missing bone still takes a slot, as null, to keep slot numbers equal to bone
            // numbers: if bone 2 of 5 is not found, bones 3 and 4 stay at 3 and 4.
            slots.push_back(pBone);
        }
        mesh.SetSkinBones(slots);
        mesh.SetSkinInitialized(true);
    }
}

void sgActor::GetSkinBones(oxVector<sgNodePtr>& out) const
{
    oxVector<sgNodePtr> nodes;
    ActorCollectBelow(sgNodePtr(const_cast<sgActor*>(this)), nodes);
    for (const sgNodePtr& node : nodes)
    {
        if (!node->IsClassCompatible(sgEObjectClassID_MESH) || !static_cast<sgMesh&>(*node).IsSkinned())
            continue;
        // Appends to out without clearing it. A bone shared by two meshes, or already in the
        // caller's list, appears once, and null slots are dropped.
        for (const sgNodePtr& bone : static_cast<sgMesh&>(*node).GetSkinBones())
            if (bone && std::find(out.begin(), out.end(), bone) == out.end())
                out.push_back(bone);
    }
}

bool sgActor::Prepare(sgGraphEngine&)
{
    oxVector<sgNodePtr> nodes;
    ActorCollectBelow(sgNodePtr(this), nodes);
    // Tests the exact mesh identifier, so other mesh-compatible kinds do not hold the actor back.
    // An actor without meshes counts as ready.
    for (const sgNodePtr& node : nodes)
        if (node->GetClassID() == sgEObjectClassID_MESH && !static_cast<sgMesh&>(*node).HasMesh())
            return false;
    return true;
}

void sgActor::SetTransform(const mmTransform& transform)
{
    SetLocalTransformRaw(transform);
    Invalidate();
}

void sgActor::SetHiddenBelow(const sgNodePtr& node, bool hidden, u32 depth)
{
    if (depth >= sgMaxGraphDepth)
        return;
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = node->FindChild(i);
        if (!child)
            break;
        // The qualified call bypasses overrides, so a nested actor gets just its flag set here;
        // the recursion below handles its subtree.
        if (child->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            static_cast<sgGraphic&>(*child).sgGraphic::SetHidden(hidden);
        SetHiddenBelow(child, hidden, depth + 1);
    }
}

void sgActor::SetHidden(bool hidden)
{
    // An unchanged state ends here without touching the subtree, so nodes added since the last
    // change keep their own flag.
    if (GetFlag(FLAG_HIDDEN) == hidden)
        return;
    SetFlag(FLAG_HIDDEN, hidden);
    SetHiddenBelow(sgNodePtr(this), hidden, 0);
}

// ---- Bounds ----

void sgActor::UpdateBoundsFromBones()
{
    if (!m_uBoundsFromBones)
        return;
    mmMatrix44 inverse;
    // A matrix without an inverse, for example one with zero scale, must not leave the bone
    // transforms below undefined.
    if (!inverse.Invert(GetWorldMatrix()))
        inverse = mmMatrix44(true);
    mmAABB box, mainBox;
    for (const sgNodePtr& bone : m_vKeyBones)
    {
        if (!bone || bone.Get() == this)
            continue;
        const bool graphic = bone->IsClassCompatible(sgEObjectClassID_GRAPHIC);
        if (graphic && static_cast<sgGraphic&>(*bone).IsHidden())
            continue;
        // A bone without graphics gets a cube 0.2 wide around its origin, so plain joints still
        // extend the box: unrotated and unscaled joints at heights 0 and 1.8 span -0.1 to 1.9.
        const mmAABB local = graphic ? static_cast<sgGraphic&>(*bone).GetBoundingBox()
                                     : mmAABB(P3f(-0.1f, -0.1f, -0.1f), P3f(0.1f, 0.1f, 0.1f));
        if (local.IsEmpty())
            continue;
        mmMatrix44 relative;
        // Takes the bone from its own space through world space into the actor's, so the box does
        // not depend on where the actor stands.
        mmMatrix44::Multiply(relative, inverse, bone->GetWorldMatrix());
        mmAABB carried;
        mmAABB::Transform(carried, relative, local);
        box.AddBox(carried);
        if (bone->GetUserFlags() & sgUserFlags::MAIN_BONE)
            mainBox.AddBox(carried);
    }
    // With no usable bone the bounds become a point at the actor's origin, because an empty box
    // has no meaningful centre or radius.
    if (box.IsEmpty())
        box.Set(P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f));
    m_RootCentre = m_pBipRoot ? m_pBipRoot->GetLocalTransform().m_Position : box.GetCenter();
    // Without a main bone the root keeps its own height rather than the empty box's.
    if (!mainBox.IsEmpty())
    {
        // The height comes from the bottom of the main bones, made relative to the blending node:
        // a bottom of -0.1 and a node at 0.9 give -1.0.
        m_RootCentre.z = mainBox.p0.z;
        if (const sgNodePtr blending = GetMotionBlendingNode())
            m_RootCentre.z -= blending->GetLocalTransform().m_Position.z;
    }
    SetBoundingBox(box);
    SetBoundingSphere(box.GetCenter(), box.GetRadius());
    Invalidate();
    UpdateWorldMatrix();
}

// ---- Shared record ----

sgActorSharedRecord& sgActor::GetSharedRecord()
{
    if (m_pSharedRecord)
    {
        // Entering and leaving waits for a thread that holds the lock, but the lock is not held on
        // return; callers that need it must enter it themselves.
        m_pSharedRecord->GetLock().Enter();
        m_pSharedRecord->GetLock().Leave();
        return *m_pSharedRecord;
    }
    // One static record stands in for all actors without their own, so a write through this
    // reference would show up in the others.
    static const std::unique_ptr<sgActorSharedRecord> s_Empty = std::make_unique<sgActorSharedRecord>();
    return *s_Empty;
}

// ---- Stored form ----

bool sgActor::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsReading();
    // Has to look at the stream before the tag below starts consuming the chunk; the end check
    // needs the answer.
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    // Reading fills these local copies, which reach the actor after the whole record has passed
    // its checks. A damaged record therefore leaves the actor's fields unchanged.
    GraphicRecord record = GetGraphicRecord();
    u8 bytes[3] = {m_uSetting, m_uRootMotion, m_uRootMotionPending};
    bool ok = SerializeGraphicRecord(stream, record);
    // The byte order is part of the stored form, and the first failure stops further access to the
    // stream.
    for (u8& byte : bytes)
        ok = ok && stream.SerializeU8(byte) == 1;
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
    {
        OX_ERROR("SCENEGRAPH", "sgActor::Serialize: the actor record is cut short or damaged");
        return false;
    }
    if (reading)
    {
        SetGraphicRecord(record);
        m_uSetting = bytes[0];
        m_uRootMotion = bytes[1];
        m_uRootMotionPending = bytes[2];
    }
    return tag.IsValid();
}

// ---- Handlers ----

namespace
{
sgActor& AsActor(const sgNodePtr& node) { return static_cast<sgActor&>(*node); }

bool CullActor(const sgNodePtr& node, void* param, sgAction&)
{
    sgActor& actor = AsActor(node);
    // Not null when reached through sgIActionPriority::VisitWithPriority, which returns before the
    // handler if there is no context.
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    if (actor.IsHidden())
    {
        actor.SetVisible(false);
        return false;
    }
    const bool visible = !context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(actor.GetWorldSphere());
    actor.SetVisible(visible);
    context.m_bAccepted = visible;
    // Independent of visibility: an actor outside the frustum still has its graphics visited,
    // while one without graphics ends the walk here.
    return actor.GetGraphicCount() != 0;
}

bool DistanceActor(const sgNodePtr& node, void*, sgAction& action)
{
    sgActor& actor = AsActor(node);
    // This cast holds only for priority actions, so the handler must not be registered on a plain
    // sgAction.
    sgIActionPriority& priority = static_cast<sgIActionPriority&>(action);
    if (actor.IsHidden())
    {
        priority.Priority() = -1.f;
        return false;
    }
    if (!actor.IsVisible())
    {
        priority.Priority() = -1.f;
        return false;
    }
    // Measured to the sphere's centre, without the radius: a centre at (3, 4, 0) seen from the
    // origin gives 5.
    priority.Priority() = (actor.GetWorldSphere().center - priority.GetCameraPosition()).Length();
    return true;
}

bool RenderActor(const sgNodePtr& node, void* param, sgAction&)
{
    sgActor& actor = AsActor(node);
    if (actor.IsHidden() || !actor.IsVisible() || !param)
        return false;
    actor.Render(*static_cast<sgRenderContext*>(param));
    return true;
}

bool AnimateActor(const sgNodePtr& node, void*, sgAction&)
{
    sgActor& actor = AsActor(node);
    // A hidden actor skips its own animation, but its children are still visited.
    if (!actor.IsHidden())
        actor.AnimateHook();
    return true;
}

bool PickActor(const sgNodePtr& node, void* param, sgAction&)
{
    sgActor& actor = AsActor(node);
    if (actor.IsHidden() || !param)
        return false;
    const sgPickRequest* request = static_cast<sgPickParam*>(param)->m_pRequest;
    if (!request)
        return false;
    const mmSphere& sphere = actor.GetWorldSphere();
    const P3f direction = request->m_Direction.GetNormalized();
    const P3f toCentre = sphere.center - request->m_Origin;
    // The clamp makes the ray start at its origin, so for a sphere behind it the nearest point is
    // the origin itself.
    const f32 along = std::max(0.f, toCentre.Dot(direction));
    const P3f nearest = request->m_Origin + direction * along;
    // Decides whether the children are tested and records no hit itself. Origin (0, 0, 0),
    // direction (2, 0, 0) and centre (5, 1, 0) give along 5 and distance 1, so a radius of 2
    // passes; merely touching does not.
    return (sphere.center - nearest).Length() < sphere.radius;
}

bool PassThroughActor(const sgNodePtr&, void*, sgAction&) { return true; }
} // namespace

void sgActor::s_RegisterHandlers(sgActionCtrl& controller)
{
    // These slots are filled before inheritance runs, so the actor keeps its own handlers and
    // takes base ones just for the remaining actions.
    const u32 id = sgEObjectClassID_ACTOR;
    controller.SetHandler(sgEAction_CULL, id, CullActor);
    controller.SetHandler(sgEAction_DISTANCE, id, DistanceActor);
    controller.SetHandler(sgEAction_ANIMATE, id, AnimateActor);
    controller.SetHandler(sgEAction_RENDER, id, RenderActor);
    controller.SetHandler(sgEAction_PICK, id, PickActor);
    controller.SetHandler(sgEAction_MARK_BONES, id, PassThroughActor);
}
