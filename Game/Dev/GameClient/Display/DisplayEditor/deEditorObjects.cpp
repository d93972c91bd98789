/*
 * Turns layout entries into what the editor draws and picks: each UpdateFromEntry casts the entry
 * to the kind it handles and adjusts arrows, model nodes, scale or pick box to it. Loads and
 * rebuilds are guarded by a kept name, flag or entry copy, so repeated updates with an unchanged
 * entry do not load again. Junctions, tracks, plugs and collision boxes also run the base update,
 * while trees, carpets, sub-layouts and furniture replace it entirely. A sub-layout gathers the
 * pick boxes its elements have stored, so its result is only as current as their last update.
 */
#include "deEditorObjects.h"

#include <cctype>
#include <cstring>

#include "ceEntity.h"
#include "dbCoEditorDisplay.h"
#include "dsSceneUtils.h"
#include "ggLodMesh.h"
#include "ggManager.h"
#include "ggSurface.h"
#include "ggTree.h"
#include "mmTransform.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "sltLayoutEntryCollisionBox.h"
#include "sltLayoutEntryTree.h"

namespace
{
constexpr u32 kEditorObjectsAllocator = 11;

// The order must match deEJunctionID, because s_FindJunctionID casts the index straight to the
// enum. For example, the name "car_road_garden_02" matches index 4 and yields
// deEJunctionID_CAR_ROAD_GARDEN.
constexpr const char* kJunctionNames[deEJunctionID_COUNT] = {
    "WALKER_BUILDING_GARDEN", "WALKER_ROAD_GARDEN", "WALKER_CARPARK_GARDEN", "CAR_BUILDING_GARDEN",
    "CAR_ROAD_GARDEN",        "CAR_CARPARK_GARDEN", "BUILDING_GARDEN",       "ROAD_GARDEN",
};

bool deStartsNoCase(const char* text, const char* start)
{
    // Running out of start means a match, and running out of text first means none. The unsigned
    // char casts matter because tolower is undefined for negative char values.
    for (; *start; ++text, ++start)
        if (!*text || std::tolower((unsigned char)*text) != std::tolower((unsigned char)*start))
            return false;
    return true;
}

// An arrow under the root, loaded now; null when the model does not load.
sgNodePtr deLoadArrow(deObjectBase& object)
{
    sgNodePtr holder = sgNode::s_Create();
    const oxString file(deObjectBase::k_szArrowModel);
    // The holder is attached only after a successful load, so a failure leaves the object's
    // children unchanged and the caller with a null arrow, which dePlaceArrow ignores.
    if (!dsSceneUtils::s_LoadGraphicObject(holder, file, file, true))
        return sgNodePtr();
    object.AttachChild(holder);
    return holder;
}

// Rows given as axes before scaling, then scaled to the axis lengths (0.7, 0.5, 0.7).
void dePlaceArrow(const sgNodePtr& arrow, const P3f& x, const P3f& y, const P3f& z, const P3f& position)
{
    if (!arrow)
        return;
    mmMatrix44 m(true);
    const f32 lengths[3] = {0.7f, 0.5f, 0.7f};
    const P3f* axes[3] = {&x, &y, &z};
    // Each matrix row is one axis times its length, and the position goes into elements 12 to 14.
    // For the normal arrow of a track, the y axis (0, 0, -1) becomes the row (0, 0, -0.5).
    for (u32 row = 0; row < 3; ++row)
    {
        m.m[row * 4 + 0] = axes[row]->x * lengths[row];
        m.m[row * 4 + 1] = axes[row]->y * lengths[row];
        m.m[row * 4 + 2] = axes[row]->z * lengths[row];
    }
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    mmTransform transform;
    // A matrix that cannot be turned into a transform leaves the arrow where it was.
    if (transform.SetFromMatrix(m))
    {
        arrow->SetLocalTransformRaw(transform);
        arrow->Invalidate();
    }
}
} // namespace

deEJunctionID deJunction::s_FindJunctionID(const char* name)
{
    if (!name)
        return deEJunctionID_UNDEFINED;
    for (s32 i = 0; i < deEJunctionID_COUNT; ++i)
        if (deStartsNoCase(name, kJunctionNames[i]))
            return (deEJunctionID)i;
    return deEJunctionID_UNDEFINED;
}

void deJunction::UpdateFromEntry(s32 flag, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    // The marker lookup uses fixed arguments, so once per object is enough; the flag is set
    // whether or not an entry was passed.
    if (!m_bLookedUp)
    {
        LookUpMarker("Junction", "");
        m_bLookedUp = true;
    }
    if (entry)
    {
        const auto* junction = dynamic_cast<const sltLayoutEntryJunction*>(entry);
        const sltCoEditableData* data = GetOwnerData();
        const bool known = s_FindJunctionID(entry->GetID().c_str()) != deEJunctionID_UNDEFINED;
        // Any one of three conditions doubles the size: a known name prefix, an address junction,
        // or the flag on the owner's data. An entry that is not a sltLayoutEntryJunction can still
        // qualify by name or data.
        m_fScale = (known || (junction && junction->IsAddress()) || (data && data->GetFlag())) ? 2.0f : 1.0f;
        // Starts from the current transform so that only the scale changes and position and
        // rotation stay.
        mmTransform transform = GetLocalTransform();
        transform.m_Scale = P3f(m_fScale, m_fScale, m_fScale);
        SetLocalTransform(transform, true);
    }
    deObjectBase::UpdateFromEntry(flag, entry);
}

void deTrack::ShowArrow(sgNodePtr& arrow, bool& shown, bool show)
{
    // The flag decides, not the pointer. An arrow whose model failed to load is null but counts as
    // shown, so the load is not repeated on each update, only after the orientation has turned it
    // off and on again.
    if (shown == show)
        return;
    shown = show;
    if (show)
    {
        arrow = deLoadArrow(*this);
        ++m_uArrowLoads;
    }
    else
    {
        // Detached first, because clearing the reference alone would leave the node hanging under
        // its parent.
        s_DetachChild(arrow);
        arrow = nullptr;
    }
}

void deTrack::UpdateFromEntry(s32 flag, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    if (const auto* track = dynamic_cast<const sltLayoutEntryTrack*>(entry))
    {
        const strETrackOrientation orientation = track->GetOrientation();
        ShowArrow(m_ptrNormalArrow, m_bNormalShown,
                  orientation == strETrackOrientation_NORMAL || orientation == strETrackOrientation_BOTH);
        ShowArrow(m_ptrReverseArrow, m_bReverseShown,
                  orientation == strETrackOrientation_REVERT || orientation == strETrackOrientation_BOTH);
        // The two arrows sit one unit either side of the origin along z, at +1 and -1, with their
        // y and z axes reversed against each other. With orientation BOTH the two are placed; a
        // hidden one is null and skipped.
        dePlaceArrow(m_ptrNormalArrow, P3f(1, 0, 0), P3f(0, 0, -1), P3f(0, 1, 0), P3f(0, 0, 1));
        dePlaceArrow(m_ptrReverseArrow, P3f(1, 0, 0), P3f(0, 0, 1), P3f(0, -1, 0), P3f(0, 0, -1));
        if (!m_bNameKnown || std::strcmp(m_strName.c_str(), track->GetID().c_str()) != 0)
        {
            m_strName = track->GetID();
            m_bNameKnown = true;
            // Zeroed before the lookup so that the marker size found for the previous name cannot
            // linger. m_bNameKnown forces the first lookup whatever the ID is.
            m_MarkerSize = P3f(0.0f, 0.0f, 0.0f);
            LookUpMarker("Track", m_strName.c_str());
        }
    }
    deObjectBase::UpdateFromEntry(flag, entry);
}

bool deTrack::Destroy()
{
    m_ptrNormalArrow = nullptr;
    m_ptrReverseArrow = nullptr;
    return deObjectBase::Destroy();
}

void dePlug::UpdateFromEntry(s32 flag, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    // One attempt per object: the flag is set before the load, so a missing model is not requested
    // again on later updates.
    if (entry && !m_bArrowTried)
    {
        m_bArrowTried = true;
        m_ptrArrow = deLoadArrow(*this);
        ++m_uArrowLoads;
    }
    if (m_ptrArrow)
    {
        mmTransform transform;
        transform.m_Position = P3f(0.0f, -0.5f, 0.0f);
        transform.m_Scale = P3f(0.7f, 0.5f, 0.7f);
        m_ptrArrow->SetLocalTransformRaw(transform);
        m_ptrArrow->Invalidate();
    }
    deObjectBase::UpdateFromEntry(flag, entry);
}

bool dePlug::Destroy()
{
    m_ptrArrow = nullptr;
    return deObjectBase::Destroy();
}

void deTree::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    const auto* tree = dynamic_cast<const sltLayoutEntryTree*>(entry);
    if (!tree)
        return;
    // Only a change of resource file, compared without case, touches the model. The existing
    // ggTree node is reused for the new file.
    if (!m_bNameKnown || !m_strTreeName.EqualsNoCase(tree->GetResourceFile()))
    {
        m_strTreeName = tree->GetResourceFile();
        m_bNameKnown = true;
        if (!m_ptrTree)
            m_ptrTree = sgNodePtr(OX_NEW(0) ggTree());
        if (!static_cast<ggTree*>(m_ptrTree.Get())->LoadModel(m_strTreeName))
            m_ptrTree = nullptr; // a tree whose model cannot be set is dropped
        // When the model was dropped an empty node takes its place, so the previous tree does not
        // stay visible. Since the name is already stored, the same file is not tried again;
        // another name creates a fresh ggTree.
        ReplaceModelNode(m_ptrTree ? m_ptrTree : sgNode::s_Create());
    }
    // Computed on each update, outside the name check, because the scale range can change while
    // the species stays. A range of 0.8 to 1.2 gives (0.8 + 1.2) * 0.5 = 1.0.
    m_fTreeScale = (tree->GetScaleRandomMin() + tree->GetScaleRandomMax()) * 0.5f;
    if (m_ptrTree)
    {
        mmTransform transform = m_ptrTree->GetLocalTransform();
        transform.m_Scale = P3f(m_fTreeScale, m_fTreeScale, m_fTreeScale);
        m_ptrTree->SetLocalTransformRaw(transform);
        m_ptrTree->Invalidate();
    }
}

bool deTree::Destroy()
{
    m_ptrTree = nullptr;
    return deObjectBase::Destroy();
}

deCarpetPattern::deCarpetPattern() = default;

deCarpetPattern::~deCarpetPattern()
{
    // The copy is owned through a raw pointer. Destroy frees it too and nulls it, so destruction
    // after Destroy does not free it twice.
    if (m_pCopy)
        OX_DELETE(m_pCopy);
    m_pCopy = nullptr;
}

bool deCarpetPattern::Destroy()
{
    // Dropping the copy also makes Differs return true, so the next update builds the surface
    // again.
    if (m_pCopy)
        OX_DELETE(m_pCopy);
    m_pCopy = nullptr;
    return deObjectBase::Destroy();
}

bool deCarpetPattern::Differs(const sltLayoutEntryCarpetPattern& entry) const
{
    if (!m_pCopy)
        return true;
    const sltLayoutEntryCarpetPattern& kept = *m_pCopy;
    const auto same2 = [](const P2f& a, const P2f& b) { return a.x == b.x && a.y == b.y; };
    // Floats are compared exactly, which works because the copy was assigned from an entry and
    // unchanged values stay identical. Any further field that Build comes to use must be added
    // here, or editing it will not trigger a rebuild.
    return !same2(kept.GetDimension(), entry.GetDimension()) ||
           std::strcmp(kept.GetDiffuseTexture().c_str(), entry.GetDiffuseTexture().c_str()) != 0 ||
           std::strcmp(kept.GetDetailTexture().c_str(), entry.GetDetailTexture().c_str()) != 0 ||
           kept.GetCreateTexture() != entry.GetCreateTexture() ||
           !same2(kept.GetTextureOffset(), entry.GetTextureOffset()) ||
           kept.GetTextureRotation() != entry.GetTextureRotation() ||
           kept.GetTextureTiling() != entry.GetTextureTiling() || kept.GetTilingType() != entry.GetTilingType() ||
           !same2(kept.GetTextureScale(), entry.GetTextureScale()) ||
           kept.GetNormalMapIntensity() != entry.GetNormalMapIntensity() ||
           !same2(kept.GetDetailLodDistanceNearFar(), entry.GetDetailLodDistanceNearFar()) ||
           !same2(kept.GetDetailLodTilingNearFar(), entry.GetDetailLodTilingNearFar()) ||
           kept.GetTesselationType() != entry.GetTesselationType();
}

void deCarpetPattern::Build(const sltLayoutEntryCarpetPattern& entry)
{
    ggSurfacePtr surface(OX_NEW(0) ggSurface());
    const P2f half(entry.GetDimension().x * 0.5f, entry.GetDimension().y * 0.5f);
    oxVector<P3f> corners;
    corners.push_back(P3f(-half.x, -half.y, 0.0f));
    corners.push_back(P3f(-half.x, half.y, 0.0f));
    corners.push_back(P3f(half.x, half.y, 0.0f));
    corners.push_back(P3f(half.x, -half.y, 0.0f));
    const u32 tesselation = entry.GetTesselationType() == sltETesselationType_FUNDAMENT ? 3u : 0u;
    surface->BuildFromPoints(corners, tesselation, (u32)entry.GetTilingType(), 0);
    const P2f distances = entry.GetDetailLodDistanceNearFar(), tilings = entry.GetDetailLodTilingNearFar();
    const f32 radians = entry.GetTextureRotation() * (3.14159265358979f / 180.0f);
    const oxString fallback(k_szDefaultTexture);
    const bool own = entry.GetCreateTexture();
    // Without its own texture the entry gets the default image for both diffuse and detail. The
    // rotation was converted from degrees above, so 90 arrives as about 1.571.
    surface->SetMaterial(own ? entry.GetDiffuseTexture() : fallback, own ? entry.GetDetailTexture() : fallback,
                         P4f(distances.x, distances.y, 0, 0), P4f(tilings.x, tilings.y, 0, 0), entry.GetTextureOffset(),
                         radians, entry.GetTextureScale(), entry.GetNormalMapIntensity());
    ReplaceModelNode(sgNodePtr(surface.Get()));
    ++m_uBuilds;
    // The override ignores the transform it is given; the call is made to place the model node
    // just installed. It reads the dimension from m_pCopy, so UpdateFromEntry must fill the copy
    // before calling Build.
    SetLocalTransform(GetLocalTransform(), true);
    SetAttached(true);
}

void deCarpetPattern::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    const auto* carpet = dynamic_cast<const sltLayoutEntryCarpetPattern*>(entry);
    if (!carpet || !Differs(*carpet))
        return;
    if (!m_pCopy)
        m_pCopy = OX_NEW(kEditorObjectsAllocator) sltLayoutEntryCarpetPattern();
    *m_pCopy = *carpet;
    // The copy serves only for comparing fields and giving the dimension, so any definition the
    // assignment carried over is cleared.
    m_pCopy->SetDefinition(nullptr);
    Build(*carpet);
}

void deCarpetPattern::SetLocalTransform(const mmTransform&, bool)
{
    deObjectBase::SetLocalTransform(mmTransform(), true);
    if (!m_ptrModel)
        return;
    mmTransform model;
    model.m_Position = P3f(0.0f, 0.0f, -0.5f);
    // Before the first entry has been copied a dimension of 1 by 1 is used.
    const P2f dimension = m_pCopy ? m_pCopy->GetDimension() : P2f(1.0f, 1.0f);
    model.m_Scale = P3f(dimension.x, dimension.y, 1.0f);
    m_ptrModel->SetLocalTransformRaw(model);
    m_ptrModel->Invalidate();
}

void deCollisionBox::UpdateFromEntry(s32 flag, sltLayoutEntry* entry)
{
    if (!CanUpdate())
        return;
    // The base runs first, and for any entry, so that the model placement below has the last word
    // for a collision box.
    deObjectBase::UpdateFromEntry(flag, entry);
    const auto* box = dynamic_cast<const sltLayoutEntryCollisionBox*>(entry);
    if (!box)
        return;
    const P3f size = box->GetDimension();
    // A dimension of (2, 4, 3) gives a box from (-1, -2, 0) to (1, 2, 3). The model node is moved
    // up by half the height, 1.5 here, so its centre falls on the centre of that box.
    m_PickBox.Set(P3f(-size.x * 0.5f, -size.y * 0.5f, 0.0f), P3f(size.x * 0.5f, size.y * 0.5f, size.z));
    if (m_ptrRoot)
        m_PickMatrix = m_ptrRoot->GetWorldMatrix();
    if (m_ptrModel)
    {
        mmTransform model;
        model.m_Position = P3f(0.0f, 0.0f, size.z * 0.5f);
        model.m_Scale = size;
        m_ptrModel->SetLocalTransformRaw(model);
        m_ptrModel->Invalidate();
    }
}

void deCollisionBox::GetPickInfo(deObjectPickInfo& out) const
{
    out.m_uValid = 1;
    out.m_uFlag = 1;
    out.m_Box = m_PickBox;
    mmTransform unit = GetLocalTransform();
    // The pick box already holds the full dimension, so the scale is taken out of the matrix to
    // keep it from being applied a second time.
    unit.m_Scale = P3f(1.0f, 1.0f, 1.0f);
    out.m_Matrix.SetFromTransform(unit);
    // Enlarges only the axes by half a percent and leaves the translation alone, so a box 2 wide
    // is reported as 2.01 wide at the same place.
    for (u32 row = 0; row < 3; ++row)
        for (u32 column = 0; column < 3; ++column)
            out.m_Matrix.m[row * 4 + column] *= 1.005f;
}

void deSubLayout::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!CanUpdate())
        return;
    ceEntity* owner = GetOwnerEntity();
    auto* layout = owner
                       ? dynamic_cast<sltCoEditableLayout*>(owner->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                       : nullptr;
    ShowModel(layout && layout->GetShowDefinitionProperties());
    // The elements' pick boxes, each placed by its pick matrix in the world, then taken into this
    // object's frame.
    mmMatrix44 toLocal(true);
    if (m_ptrRoot && !toLocal.Invert(m_ptrRoot->GetWorldMatrix()))
        toLocal = mmMatrix44(true);
    mmAABB box;
    if (layout)
        for (sltCoEditableData* item : layout->GetItems())
        {
            ceEntity* element = item ? item->GetEntity() : nullptr;
            auto* display =
                element ? dynamic_cast<dbCoEditorDisplay*>(element->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE))
                        : nullptr;
            const deObjectBase* object = display ? display->GetDisplayObject() : nullptr;
            // The object must not count itself: its own box from the last update would flow back
            // in, and the result could never shrink.
            if (!object || object == this)
                continue;
            const mmAABB& own = object->GetPickBox();
            // A box whose two corners coincide is what a sub-layout without boxed elements stores
            // below. Skipping it keeps such a nested sub-layout from adding a stray point.
            if (own.IsEmpty() || (own.p0 == own.p1))
                continue;
            P3f corners[8];
            // All eight corners are needed because an element may be rotated against this object.
            // A 2 by 2 box turned by 45 degrees, for instance, needs about 2.83 by 2.83.
            own.TransformCorners(corners, object->GetPickMatrix());
            for (P3f& corner : corners)
            {
                mmMatrix44::TransformPoint(corner, toLocal, corner);
                box.AddPoint(corner);
            }
        }
    if (box.IsEmpty())
    {
        // No element has a box yet: the pick box is empty and the entry keeps its own.
        m_PickBox.Set(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 0.0f));
        m_PickMatrix = mmMatrix44(true);
        return;
    }
    m_PickBox = box;
    // The box was gathered in the root's frame, so the root's world matrix is what carries it back
    // into the world.
    m_PickMatrix = m_ptrRoot ? m_ptrRoot->GetWorldMatrix() : mmMatrix44(true);
    if (sltLayoutCollisionBoxInfo* info = sltLayoutCollisionBoxInfo::Get(entry))
        info->SetBox(box);
}

void deSubLayout::GetPickInfo(deObjectPickInfo& out) const
{
    out.m_uValid = 1;
    out.m_uFlag = 1;
    out.m_Box = m_PickBox;
    // The stored matrix is used with its scale, unlike in deCollisionBox, because the box was
    // brought into this frame by the inverse of that same matrix.
    out.m_Matrix = m_PickMatrix;
    for (u32 row = 0; row < 3; ++row)
        for (u32 column = 0; column < 3; ++column)
            out.m_Matrix.m[row * 4 + column] *= 1.005f;
}

void deFurniture::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate())
        return;
    const auto* furniture = dynamic_cast<const sltLayoutEntryFurniture*>(entry);
    if (!furniture || (m_bModelKnown && std::strcmp(m_strModel.c_str(), furniture->GetResourceFile().c_str()) == 0))
        return;
    // Stored before the load, so a file that fails is not requested on every update; it is tried
    // again after another model was named or after Destroy.
    m_strModel = furniture->GetResourceFile();
    m_bModelKnown = true;
    ReplaceModelNode(sgNodePtr());
    sgNodePtr holder = sgNode::s_Create();
    ++m_uLoads;
    if (!dsSceneUtils::s_LoadGraphicObject(holder, m_strModel, m_strModel, true))
    {
        ReplaceModelNode(sgNode::s_Create());
        return;
    }
    ggFurniturePtr wrapped(OX_NEW(0) ggFurniture());
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    // A graph with level names goes through Load, which gets a null engine when there is no
    // ggManager; any other graph is wrapped as it stands.
    const bool made = ggFurniture::s_HasLevelNames(*holder)
                          ? wrapped->Load(holder, graphics ? graphics->GetGraphEngine().Get() : nullptr, true)
                          : wrapped->InitFromGraph(holder);
    ReplaceModelNode(made ? sgNodePtr(wrapped.Get()) : holder);
}

bool deFurniture::Destroy()
{
    // Forgetting the model lets an update after Destroy load the same file again.
    m_bModelKnown = false;
    return deObjectBase::Destroy();
}
