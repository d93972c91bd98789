/*
 * Shows one layout entry in the editors as a small node tree plus a marker box, and answers
 * selection rays against that box. Setup builds a root node with a model node under it; SetOwner
 * then gives access to the entry through the owner's entity and may move the root under a
 * containing element. Each Refresh passes the entry to UpdateFromEntry, which looks up the
 * marker's size and colour and lets DrawMarker record the pick box and matrix. Pick reads that
 * record, so it misses until an update has filled it. Parent, attached flag and shown flag are
 * kept apart from the nodes so that they can be applied again when these change.
 */
#include "deObjectBase.h"

#include <cstring>
#include <utility>

#include "ceEntity.h"
#include "dbCoEditorDisplay.h"
#include "dbDisplayLinks.h"
#include "dbEditorDisplayManager.h"
#include "dbTerraformDisplayManager.h"
#include "doObjectCollection.h"
#include "doObjectDesc.h"
#include "dsSceneUtils.h"
#include "mmTransform.h"
#include "oxString.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sltCoEditableData.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"

namespace
{
constexpr s32 kEditorPlayState = 0;
constexpr f32 kEditorPickEnlargement = 1.005f;

// The ray's entry into the box (slab test), as a fraction of the direction; false when it misses.
bool deRayHitsBox(const P3f& origin, const P3f& direction, const mmAABB& box, f32& at)
{
    // Starting at 0 puts the entry at the origin itself when the ray begins inside the box, and
    // rejects a box lying wholly behind it. There is no upper limit of 1, so boxes beyond the tip
    // of the direction are hit too.
    f32 nearest = 0.0f, farthest = 3.4e38f;
    const f32 o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const f32 lo[3] = {box.p0.x, box.p0.y, box.p0.z}, hi[3] = {box.p1.x, box.p1.y, box.p1.z};
    for (u32 axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of faces would divide by zero; it can hit only if its origin
        // already lies between them.
        if (d[axis] == 0.0f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        // With a box from -1 to 1, an origin at -3 and a direction of 2, t0 is 1 and t1 is 2, so
        // the ray enters after one whole direction. A negative direction gives the two in reverse
        // order, hence the swap.
        f32 t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        nearest = t0 > nearest ? t0 : nearest;
        farthest = t1 < farthest ? t1 : farthest;
        if (!(nearest <= farthest))
            return false;
    }
    at = nearest;
    return true;
}
} // namespace

deObjectBase::~deObjectBase()
{
    m_ptrModel = nullptr;
    m_ptrParent = nullptr;
    m_ptrRoot = nullptr;
}

bool deObjectBase::s_IsDummyModel(const oxString& file)
{
    for (const char* dummy : k_aszDummyModels)
        if (file.EqualsNoCase(dummy))
            return true;
    return false;
}

bool deObjectBase::Setup(const doObjectDesc& desc)
{
    if (!doObject::Setup(desc))
        return false;
    m_ptrRoot = sgNode::s_Create();
    // The loader hangs what it reads under this temporary node. Just the first child is taken
    // over, and it must leave the holder before it goes under the root.
    sgNodePtr holder = sgNode::s_Create();
    bool loaded = false;
    if (!s_IsDummyModel(desc.m_strResourceFile))
        loaded = dsSceneUtils::s_LoadGraphicObject(holder, desc.m_strResourceFile, desc.m_strPlaceholderFile, true);
    sgNodePtr model = loaded ? holder->GetChild(0) : sgNodePtr();
    if (model)
        model->DetachFromParent();
    else
        model = sgNode::s_Create();
    m_ptrModel = model;
    m_ptrRoot->AddChild(m_ptrModel);
    // The raw setter is paired with Invalidate, here and in SetLocalTransform.
    m_ptrRoot->SetLocalTransformRaw(desc.m_oTransform);
    m_ptrRoot->Invalidate();
    // A model that did not load still leaves a usable object: its marker shows the entry.
    return true;
}

bool deObjectBase::Shutdown()
{
    if (m_ptrRoot)
        m_ptrRoot->DetachFromParent();
    return doObject::Shutdown();
}

// The root leaves its parent while the pointer still reaches it. Afterwards GetLocalTransform
// answers identity, and the attach and transform setters pass over the missing root.
bool deObjectBase::Destroy()
{
    if (m_ptrRoot)
        m_ptrRoot->DetachFromParent();
    m_ptrModel = nullptr;
    m_ptrParent = nullptr;
    m_bInContainer = false;
    m_ptrRoot = nullptr;
    m_pOwner = nullptr;
    return doObject::Destroy();
}

void deObjectBase::SetTransform(const mmTransform& transform) { SetLocalTransform(transform, false); }

void deObjectBase::OnLink(doObjectCollection*) {}

// SetParent accepts a parent only while none is set, so forgetting it here lets a later link
// choose a new one.
void deObjectBase::OnUnlink() { m_ptrParent = nullptr; }

void deObjectBase::Refresh(s32 argument) { UpdateFromEntry(argument, GetEntry()); }

const mmTransform& deObjectBase::GetLocalTransform() const
{
    // The method returns a reference, so the fallback for an object without a root must outlive
    // the call.
    static const mmTransform kIdentity;
    return m_ptrRoot ? m_ptrRoot->GetLocalTransform() : kIdentity;
}

void deObjectBase::SetLocalTransform(const mmTransform& transform, bool direct)
{
    if (!m_ptrRoot)
        return;
    if (direct)
    {
        m_ptrRoot->SetLocalTransformRaw(transform);
        m_ptrRoot->Invalidate();
    }
    else
        m_ptrRoot->SetLocalTransform(transform.m_Position, transform.m_Rotation, transform.m_Scale);
}

void deObjectBase::AttachChild(const sgNodePtr& node)
{
    if (m_ptrRoot && node)
        m_ptrRoot->AddChild(node);
}

void deObjectBase::s_DetachChild(const sgNodePtr& node)
{
    if (node)
        node->DetachFromParent();
}

ceEntity* deObjectBase::GetOwnerEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

sltCoEditableData* deObjectBase::GetOwnerData() const
{
    ceEntity* entity = GetOwnerEntity();
    return entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sltLayoutEntry* deObjectBase::GetEntry() const
{
    sltCoEditableData* data = GetOwnerData();
    return data ? data->GetEntry() : nullptr;
}

void deObjectBase::SetOwner(ceComponent* owner)
{
    m_pOwner = owner;
    // An element inside another element hangs under the containing element's editor object.
    const sltCoEditableData* data = GetOwnerData();
    ceEntity* container = data ? data->GetParentElement() : nullptr;
    auto* display = container
                        ? dynamic_cast<dbCoEditorDisplay*>(container->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE))
                        : nullptr;
    deObjectBase* outer = display ? display->GetDisplayObject() : nullptr;
    // Without a containing editor object the parent stays as it was. An object must not be hung
    // under its own root either.
    if (!outer || outer == this)
        return;
    SetAttached(false);
    // Assigned directly, because SetParent would keep a scene root that linking has already set.
    // The detach before and the attach after move the root over, and leave the attached flag true.
    m_ptrParent = outer->GetRootNode();
    m_bInContainer = true;
    SetAttached(true);
}

void deObjectBase::SetAttached(bool attached)
{
    // The flag is stored even when there is no root or parent yet; SetParent applies it once a
    // parent is known.
    m_bAttached = attached;
    if (!m_ptrRoot)
        return;
    if (!attached)
        m_ptrRoot->DetachFromParent();
    else if (m_ptrParent && m_ptrRoot->GetParent() != m_ptrParent.Get())
        m_ptrParent->AddChild(m_ptrRoot);
}

void deObjectBase::SetParent(const sgNodePtr& parent)
{
    // The first parent wins. A container's node set by SetOwner therefore survives a later link to
    // the scene root, and the call below moves the root back under it or detaches it if the object
    // is hidden.
    if (!m_ptrParent)
        m_ptrParent = parent;
    SetAttached(m_bAttached);
}

void deObjectBase::ShowModel(bool show)
{
    // Only a graphic can be hidden as a node. For a plain node the flag still counts, since
    // DrawMarker reads it and leaves out the box.
    m_bModelShown = show;
    if (m_ptrModel && m_ptrModel->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        static_cast<sgGraphic*>(m_ptrModel.Get())->SetHidden(!show);
}

void deObjectBase::SetShown(bool shown)
{
    SetAttached(shown);
    ShowModel(shown);
}

bool deObjectBase::CanUpdate() const
{
    if (dbDisplayLinks::s_Get().ViewState() == kEditorPlayState)
        return false;
    const ceEntity* entity = GetOwnerEntity();
    return !entity || entity->IsEnabled();
}

void deObjectBase::LookUpMarker(const char* type, const char* name)
{
    // A size other than zero marks the lookup as done, so later configuration changes do not reach
    // this object. While no parameter set is found the size stays zero and the next update tries
    // again.
    if (!(m_MarkerSize.x == 0.0f && m_MarkerSize.y == 0.0f && m_MarkerSize.z == 0.0f))
        return;
    const dbEditorDisplayManager* manager = dbEditorDisplayManager::s_FindInstance();
    const dbEditorDisplayParam* param = manager ? manager->FindDisplayParam(type, name) : nullptr;
    if (!param)
        return;
    m_MarkerSize = param->m_DisplaySize;
    m_MarkerColor = param->m_DisplayColor;
}

void deObjectBase::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!CanUpdate())
        return;
    if (entry)
    {
        switch (entry->GetType())
        {
        case sltELayoutEntryType_DUMMY:
        case sltELayoutEntryType_ACTOR:
        case sltELayoutEntryType_PLUG:
            LookUpMarker(entry->GetTypeName().c_str(), "");
            break;
        case sltELayoutEntryType_PLACEMENTDUMMY:
        {
            const char* type = "";
            if (std::strstr(entry->GetID().c_str(), "Terrain"))
                type = "DummyTerrain";
            // Tested second, so an ID holding both words, such as "TerrainWater", ends as
            // DummyWater. Both searches respect case.
            if (std::strstr(entry->GetID().c_str(), "Water"))
                type = "DummyWater";
            LookUpMarker(type, "");
            break;
        }
        default:
            break;
        }
    }
    // Drawn for the other entry types and for a null entry as well, with whatever size is held, so
    // the pick record is renewed on each update that passes CanUpdate.
    DrawMarker();
}

void deObjectBase::DrawMarker()
{
    if (m_ptrModel && m_bModelShown)
    {
        const mmMatrix44& world = m_ptrModel->GetWorldMatrix();
        // The display manager is optional; the pick record below is written without it.
        if (dbTerraformDisplayManager* boxes = dbTerraformDisplayManager::s_FindInstance())
            boxes->AddBox(world, m_MarkerSize, m_MarkerColor);
        const P3f scale = m_ptrModel->GetLocalTransform().m_Scale;
        // The box is centred on the node, so half the scaled size goes to each side: size 4 at
        // scale 0.5 gives a box from -1 to 1 on that axis.
        const P3f half(m_MarkerSize.x * scale.x * 0.5f, m_MarkerSize.y * scale.y * 0.5f,
                       m_MarkerSize.z * scale.z * 0.5f);
        m_PickBox.Set(P3f(-half.x, -half.y, -half.z), half);
        m_PickMatrix = world;
    }
    else
    {
        // The zero box is the sign for "nothing to pick" that Pick tests first; without this reset
        // a hidden object could still be selected at its last place.
        m_PickBox.Set(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 0.0f));
        m_PickMatrix.SetIdentity();
    }
}

void deObjectBase::ReplaceModelNode(const sgNodePtr& node)
{
    // The old node goes first so that the root does not carry two models. A null node is accepted
    // and leaves the object without a model.
    if (m_ptrModel)
        m_ptrModel->DetachFromParent();
    m_ptrModel = node;
    if (m_ptrModel && m_ptrRoot)
        m_ptrRoot->AddChild(m_ptrModel);
    // The new node knows nothing of the current shown flag, so it is applied again.
    ShowModel(m_bModelShown);
}

void deObjectBase::GetPickInfo(deObjectPickInfo& out) const
{
    out.m_uValid = 1;
    out.m_uFlag = 1;
    const sltLayoutCollisionBoxInfo* collision = sltLayoutCollisionBoxInfo::Get(GetEntry());
    if (collision && collision->IsValid() && collision->IsUsed())
    {
        out.m_Box = collision->GetBox();
        out.m_Matrix.SetFromTransform(GetLocalTransform());
    }
    else if (m_ptrModel && m_ptrModel->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        out.m_Box = static_cast<const sgGraphic*>(m_ptrModel.Get())->GetBoundingBox();
        out.m_Matrix = m_ptrModel->GetWorldMatrix();
    }
    else
    {
        out.m_Box = m_PickBox;
        mmTransform unit = GetLocalTransform();
        // DrawMarker has already multiplied the pick box by the model node's scale; the root's own
        // scale is left out here.
        unit.m_Scale = P3f(1.0f, 1.0f, 1.0f);
        out.m_Matrix.SetFromTransform(unit);
    }
    // Touches elements 0 to 2, 4 to 6 and 8 to 10 and leaves the translation in 12 to 14 alone, so
    // the box grows about the matrix origin: a corner at 10 moves to 10.05.
    for (u32 row = 0; row < 3; ++row)
        for (u32 column = 0; column < 3; ++column)
            out.m_Matrix.m[row * 4 + column] *= kEditorPickEnlargement;
}

bool deObjectBase::Pick(const P3f& origin, const P3f& direction, oxVector<sgPickHit>& results) const
{
    // Empty means no extent on all three axes; a box that is flat on one axis can still be hit.
    const bool empty =
        m_PickBox.p0.x == m_PickBox.p1.x && m_PickBox.p0.y == m_PickBox.p1.y && m_PickBox.p0.z == m_PickBox.p1.z;
    if (empty || !CanUpdate() || !m_ptrModel)
        return false;
    mmMatrix44 inverse;
    // A matrix that cannot be inverted, for instance with a zero scale, has no box space to test
    // in.
    if (!inverse.Invert(m_PickMatrix))
        return false;
    P3f localOrigin, localTip;
    mmMatrix44::TransformPoint(localOrigin, inverse, origin);
    // Taking both ends of the direction into box space, without normalising, keeps the fraction
    // the same there and in the world, so it can be applied to the world direction below.
    mmMatrix44::TransformPoint(localTip, inverse, origin + direction);
    f32 at = 0.0f;
    if (!deRayHitsBox(localOrigin, localTip - localOrigin, m_PickBox, at))
        return false;
    const P3f point = origin + direction * at;
    // The distance is a world length, not the fraction: a direction of length 2 hit at 1.5 gives
    // 3.
    results.push_back(sgPickHit{m_ptrModel, point, P3f(0.0f, 0.0f, 1.0f), (point - origin).Length()});
    return true;
}
