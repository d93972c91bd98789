#include "ggLodActor.h"

#include "mgSharedCreate.h"

oxString& ggLodActor::GetTypeName(oxString& out) const
{
    out = "ggLodActor";
    return out;
}

void ggLodActor::Invalidate()
{
    sgActor::Invalidate();
    NotifyMoved();
}

void ggLodActor::OnAttached()
{
    sgActor::OnAttached();
    const u8 flags = GetGraphicFlags();
    if ((flags & FLAG_VISIBLE) && !(flags & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN)))
        NotifyAttached();
}

void ggLodActor::OnDetached()
{
    sgActor::OnDetached();
    NotifyDetached();
}

void ggLodActor::SetHidden(bool hidden)
{
    if (GetFlag(FLAG_HIDDEN) == hidden)
        return;
    sgActor::SetHidden(hidden);
    NotifyHidden(hidden);
}

oxString& ggCharacter::GetTypeName(oxString& out) const
{
    out = "ggCharacter";
    return out;
}

oxString& ggVehicle::GetTypeName(oxString& out) const
{
    out = "ggVehicle";
    return out;
}

boost::shared_ptr<ggLodActorLoadingObserver> ggLodActorLoadingObserver::s_Create()
{
    return mgCreateShared<ggLodActorLoadingObserver>("Game/Dev/GameGraphics/SceneGraph/ggLodActor");
}

void ggLodActorLoadingObserver::SetTargets(const ggLodActorPtr& owner, const sgGraphicPtr& node)
{
    m_pOwner = owner;
    m_pNode = node;
    if (m_pNode && m_pOwner)
        m_pNode->SetFadeState(m_pOwner->GetFadeState());
}

void ggLodActorLoadingObserver::OnLoaded(mshMeshPtr mesh)
{
    if (m_pOwner)
        m_pOwner->DownsampleLODTextures(mesh, this);
    if (m_pNode)
        m_pNode->SetVisible(true);
    mesh.reset();
}
