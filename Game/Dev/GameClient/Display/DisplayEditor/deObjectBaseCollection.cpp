/*
 * Makes editor objects for layout entries, hangs them under their scene's root and passes updates,
 * the display flag and pick rays on to them. The create methods fill a description and hand a
 * fresh object to StartApart, which sets it up, records it in m_Apart and links it. That set
 * decides later how an object is removed and freed: its members were allocated singly, while the
 * rest belongs to the base collection. Remove must therefore come before FreeObject, which takes
 * the object out of the set.
 */
#include "deObjectBaseCollection.h"

#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "dbPsDisplay.h"
#include "deEditorObjects.h"
#include "deRoadMesh.h"
#include "doObjectDesc.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sltCoEditableData.h"
#include "sltLayoutEntry.h"

namespace
{
constexpr s32 kEditorDisplaySection = 1; // the DISPLAY section
constexpr u32 kEditorAllocator = 11;     // the editor's pool

// The result is merely allocated; StartApart takes it over and frees it on failure. Types without
// a case of their own, such as DUMMY and PLACEMENTDUMMY, get the base class, which shows them by
// their marker.
deObjectBase* deMakeEditorObject(sltELayoutEntryType type)
{
    switch (type)
    {
    case sltELayoutEntryType_JUNCTION:
        return OX_NEW(kEditorAllocator) deJunction();
    case sltELayoutEntryType_TRACK:
        return OX_NEW(kEditorAllocator) deTrack();
    case sltELayoutEntryType_ACTOR:
    case sltELayoutEntryType_PLUG:
        return OX_NEW(kEditorAllocator) dePlug();
    case sltELayoutEntryType_TREE:
        return OX_NEW(kEditorAllocator) deTree();
    case sltELayoutEntryType_FURNITURE:
        return OX_NEW(kEditorAllocator) deFurniture();
    case sltELayoutEntryType_COLLISIONBOX:
        return OX_NEW(kEditorAllocator) deCollisionBox();
    case sltELayoutEntryType_CARPETPATTERN:
        return OX_NEW(kEditorAllocator) deCarpetPattern();
    case sltELayoutEntryType_LINEAR:
        return OX_NEW(kEditorAllocator) deRoadMesh();
    case sltELayoutEntryType_SUBLAYOUT:
        return OX_NEW(kEditorAllocator) deSubLayout();
    default:
        return OX_NEW(kEditorAllocator) deObjectBase();
    }
}
} // namespace

deObjectBaseCollection::~deObjectBaseCollection() = default;

deObjectBaseCollection* deObjectBaseCollection::s_Find()
{
    // The cast is unchecked and relies on the registered deObjectBase collection being of this
    // class, as the one made in doObjectManager::Init is.
    return static_cast<deObjectBaseCollection*>(doTObjectCollection<deObjectBase>::s_GetInstance(true));
}

deObjectBase* deObjectBaseCollection::CreateForEntity(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    const auto* section = dynamic_cast<const dbPsDisplay*>(entity->GetPrototypeSection(kEditorDisplaySection, false));
    if (!section)
        return nullptr;
    doObjectDesc desc;
    desc.m_strResourceFile = *section->GetModel();
    desc.m_strPlaceholderFile = *section->GetPlaceholder();
    // An entity without a pattern goes to scene 0.
    desc.m_iScene = entity->GetPattern() ? entity->GetPattern()->GetScene() : 0;
    auto* data = dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
    // Tested before anything is allocated, so the early returns have nothing to undo.
    if (!data || !data->GetEntry())
        return nullptr;
    return StartApart(deMakeEditorObject(data->GetEntry()->GetType()), desc);
}

deObjectBase* deObjectBaseCollection::CreateSubLayoutObject(doObjectDesc& desc)
{
    // The description belongs to the caller, who sees the resolved scene index afterwards.
    if (desc.m_iScene == -1)
        desc.m_iScene = s_GetCurrentSceneIndex();
    return StartApart(OX_NEW(kEditorAllocator) deSubLayout(), desc);
}

deObjectBase* deObjectBaseCollection::StartApart(deObjectBase* object, doObjectDesc& desc)
{
    // Start is not tried after a failed Setup.
    if (object->Setup(desc) && object->Start())
    {
        // Recorded before linking, so the object is known as a single allocation from the moment
        // it is in the list. Link reports nothing back: an object with a bad scene index is still
        // returned, just not hung in a scene.
        m_Apart.insert(object);
        AppendApart(object);
        Link(object);
        return object;
    }
    // The failed object has entered neither the set nor the list, so stepping it down and deleting
    // it is enough.
    doObject::s_StepDown(*object);
    OX_DELETE(object);
    return nullptr;
}

void deObjectBaseCollection::Link(doObject* doObj)
{
    auto* object = static_cast<deObjectBase*>(doObj);
    if (!object)
    {
        OX_ASSERT_TEXT((NULL != object), "DISPLAY", "( NULL != pObjectBase )",
                       "[deObjectBaseCollection] NULL pointer.");
        return;
    }
    const sgNodePtr root = object->GetRootNode();
    if (!root)
        return;
    const s32 scene = object->GetSceneIndex();
    // The sign is tested first, because -1 cast to unsigned would become a huge index.
    if (scene < 0 || (u32)scene >= GetSceneNodeCount())
    {
        OX_ASSERT_TEXT(false, "DISPLAY", "( m_oCtNodes.size() > iScene )",
                       "[deObjectBaseCollection] Link : scene index is out of range (%d)", scene);
        return;
    }
    const sgNodePtr sceneRoot = GetSceneNode(scene);
    if (sceneRoot)
        sceneRoot->AddChild(root);
    // Follows AddChild on purpose: an object that already has a container as parent is moved back
    // there, and a hidden one is detached again.
    object->SetParent(sceneRoot);
    // An object made after the last SetDisplayFlag call would otherwise miss the current value.
    object->SetDisplayFlag(m_bDisplayFlag);
}

void deObjectBaseCollection::Unlink(doObject* doObj)
{
    auto* object = static_cast<deObjectBase*>(doObj);
    if (!object)
    {
        OX_ASSERT_TEXT((NULL != object), "DISPLAY", "( NULL != pObjectBase )",
                       "[deObjectBaseCollection] NULL pointer.");
        return;
    }
    if (const sgNodePtr root = object->GetRootNode())
        root->DetachFromParent();
    // Clears the remembered parent too; otherwise the next SetAttached(true) would hang the root
    // back under the old scene.
    object->OnUnlink();
}

bool deObjectBaseCollection::Remove(doObject* object)
{
    // The object is looked up but not erased, since FreeObject still needs the set to tell how it
    // was allocated.
    if (object && m_Apart.count(object))
    {
        RemoveApart(object);
        return true;
    }
    return doTObjectCollection<deObjectBase>::Remove(object);
}

void deObjectBaseCollection::FreeObject(doObject* object)
{
    // erase returns 1 for a member and 0 otherwise, so one call both tests and forgets the address
    // before the memory is released.
    if (object && m_Apart.erase(object))
    {
        OX_DELETE(static_cast<deObjectBase*>(object));
        return;
    }
    doTObjectCollection<deObjectBase>::FreeObject(object);
}

void deObjectBaseCollection::Update(const cglTimeDesc&)
{
    for (doObject* object : GetObjects())
        static_cast<deObjectBase*>(object)->Refresh(0);
}

void deObjectBaseCollection::SetDisplayFlag(bool flag)
{
    m_bDisplayFlag = flag;
    for (doObject* object : GetObjects())
        static_cast<deObjectBase*>(object)->SetDisplayFlag(flag);
}

void deObjectBaseCollection::CollectPickHits(const P3f& origin, const P3f& direction, oxVector<sgPickHit>& hits) const
{
    // The walk does not stop at a hit and does not sort, so a caller wanting the nearest object
    // has to compare the distances.
    for (doObject* object : GetObjects())
        static_cast<const deObjectBase*>(object)->Pick(origin, direction, hits);
}
