/*
 * Keeps a display object and its scene node in step: transform, visibility, fade and owner are
 * written through to the node when there is a suitable one. The node hangs either where the
 * collection linked it or under another actor, and AttachChild and Detach move it between the two.
 * OnLink remembers the collection, and Detach relies on that to link the actor again.
 */
#include "dlActor.h"

#include "doObjectCollection.h"
#include "doObjectDesc.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "ggManager.h"
#include "gsSceneGrid.h"
#include "mmAABB.h"
#include "mmTransform.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"

dlActor::dlActor() = default;

dlActor::~dlActor()
{
    m_pZoneScene = nullptr;
    m_ptrNode = nullptr;
}

sgGraphic* dlActor::Graphic() const
{
    // The class id is checked before the cast, since SetNode accepts a node of any class; callers
    // take null as nothing to hide or fade.
    return m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_GRAPHIC)
               ? static_cast<sgGraphic*>(m_ptrNode.Get())
               : nullptr;
}

bool dlActor::Shutdown()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, nullptr);
    m_pCollection = nullptr;
    return doObject::Shutdown();
}

bool dlActor::Destroy()
{
    // The node is counted and can outlive this object, while m_oUserData is a member of it: left
    // in place, the pointer would dangle. A record set by someone else stays.
    if (m_ptrNode && m_ptrNode->GetUserData() == &m_oUserData)
        m_ptrNode->SetUserData(nullptr);
    return doObject::Destroy();
}

bool dlActor::Setup(const doObjectDesc& desc)
{
    const bool base = doObject::Setup(desc);
    if (!base)
        return base;
    const sgNodePtr node = sgNode::s_Create();
    if (!dsSceneUtils::s_LoadGraphicObject(node, desc.m_strResourceFile, desc.m_strPlaceholderFile, false))
        return false;
    // SetNode is virtual and may keep another node or none, so the steps below test m_ptrNode
    // instead of using the local one.
    const bool result = SetNode(node);
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    SetVisible(true);
    if (m_ptrNode)
    {
        // A model loaded with scale 2 and described at (10, -20, 0) ends at that position, still
        // with scale 2.
        const mmTransform& loaded = m_ptrNode->GetLocalTransform();
        m_ptrNode->SetLocalTransformRaw(mmTransform(desc.m_oTransform.m_Position, loaded.m_Rotation, loaded.m_Scale));
        m_ptrNode->Invalidate();
    }
    return result;
}

bool dlActor::SetNode(const sgNodePtr& node)
{
    m_ptrNode = node;
    return true;
}

void dlActor::SetTransform(const mmTransform& transform)
{
    if (!m_ptrNode)
        return;
    // The raw setter is followed by Invalidate wherever this class writes a transform; a new write
    // must keep the pair.
    m_ptrNode->SetLocalTransformRaw(transform);
    m_ptrNode->Invalidate();
}

void dlActor::GetTransform(mmTransform& out) const
{
    if (m_ptrNode)
        out = m_ptrNode->GetLocalTransform();
}

void dlActor::GetPosition(P3f& out) const
{
    if (Graphic())
        out = m_ptrNode->GetLocalTransform().m_Position;
}

void dlActor::GetBoundingBox(mmAABB& out) const
{
    if (const sgGraphic* graphic = Graphic())
        out = graphic->GetBoundingBox();
    else
        doObject::GetBoundingBox(out);
}

void dlActor::SetFade(f32 value)
{
    if (sgGraphic* graphic = Graphic())
        if (sgRenderValues* values = graphic->GetDisplayState())
            values->m_fAlphaFirst = value;
}

f32 dlActor::GetFade() const
{
    const sgGraphic* graphic = Graphic();
    const sgRenderValues* values = graphic ? graphic->GetDisplayState() : nullptr;
    return values ? values->m_fAlphaFirst : 1.f;
}

void dlActor::SetVisible(bool visible)
{
    doObject::SetVisible(visible);
    if (sgGraphic* graphic = Graphic())
        graphic->SetHidden(!visible);
}

void dlActor::OnLink(doObjectCollection* collection)
{
    m_pCollection = collection;
    // The node may be newer than the last SetVisible call, as after dlAvatar::LoadAvatar, so the
    // flag is applied again.
    if (sgGraphic* graphic = Graphic())
        graphic->SetHidden(!IsVisible());
}

void dlActor::SetOwner(s32 kind, void* owner)
{
    m_oUserData.SetOwner(kind, owner);
    if (!m_ptrNode)
        return;
    if (owner)
        m_ptrNode->SetUserData(&m_oUserData);
    else if (m_ptrNode->GetUserData() == &m_oUserData)
        m_ptrNode->SetUserData(nullptr);
}

sgNodePtr dlActor::FindAttachNode(const oxString& name) const
{
    if (name.IsEmpty() || !m_ptrNode)
        return m_ptrNode;
    sgGraphEnginePtr engine;
    if (const ggManager* graphics = ggManager::s_GetInstanceIfAny())
        engine = graphics->GetGraphEngine();
    if (!engine)
        if (const dsSceneManager* scenes = dsSceneManager::s_FindInstance())
            engine = scenes->GetGraphEngine();
    if (!engine)
        return m_ptrNode;
    sgNodePtr found;
    engine->FindNodeByName(found, name, m_ptrNode);
    return found ? found : m_ptrNode;
}

void dlActor::AttachChild(dlActor* child, const oxString& attachName)
{
    if (!child || !child->m_ptrNode || !m_ptrNode)
        return;
    // Unlinking also clears the child's zone scene; without it, a later unlink would look for the
    // node in zones it had left. m_pCollection stays set, for Detach to use.
    if (doObjectCollection* collection = child->m_pCollection)
        collection->Unlink(child);
    const sgNodePtr node = child->m_ptrNode;
    node->SetLocalTransformRaw(mmTransform());
    node->Invalidate();
    // The lookup result is not null here: m_ptrNode was tested above, and a failed lookup falls
    // back to it.
    FindAttachNode(attachName)->AddChild(node);
    child->OnAttached();
}

void dlActor::Detach()
{
    if (!m_ptrNode)
        return;
    // The hook runs while the node still hangs under its carrier.
    OnDetached();
    m_ptrNode->DetachFromParent();
    if (m_pCollection)
        m_pCollection->Link(this);
}

void dlActor::SetZoneScene(const oxRefPtr<gsSceneGrid>& scene) { m_pZoneScene = scene; }
