#include "ggLodMesh.h"

#include "mgSharedCreate.h"

oxString& ggLodMesh::GetTypeName(oxString& out) const
{
    out = "ggLodMesh";
    return out;
}

void ggLodMesh::UpdateWorldMatrix()
{
    const bool moving = NeedsWorldUpdate();
    sgMesh::UpdateWorldMatrix();
    if (moving)
        NotifyMoved();
}

void ggLodMesh::OnAttached()
{
    sgMesh::OnAttached();
    const u8 flags = GetGraphicFlags();
    if ((flags & FLAG_VISIBLE) && !(flags & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN)))
        NotifyAttached();
}

void ggLodMesh::OnDetached()
{
    sgMesh::OnDetached();
    NotifyDetached();
}

void ggLodMesh::SetHidden(bool hidden)
{
    sgMesh::SetHidden(hidden);
    NotifyHidden(hidden);
}

void ggLodMesh::OnMeshLoaded(const mshMeshPtr&, ggLodMeshLoadingObserver*) {}

oxString& ggBuilding::GetTypeName(oxString& out) const
{
    out = "ggBuilding";
    return out;
}

oxString& ggFurniture::GetTypeName(oxString& out) const
{
    out = "ggFurniture";
    return out;
}

void ggFurniture::OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver*)
{
    if (mesh)
        SetMesh(GetName(), mesh);
}

boost::shared_ptr<ggLodMeshLoadingObserver> ggLodMeshLoadingObserver::s_Create()
{
    return mgCreateShared<ggLodMeshLoadingObserver>("Game/Dev/GameGraphics/SceneGraph/ggLodMesh");
}

void ggLodMeshLoadingObserver::OnLoaded(mshMeshPtr mesh)
{
    if (!m_pOwner)
        return;
    m_pOwner->DownsampleLODTextures(mesh, this);
    m_pOwner->OnMeshLoaded(mesh, this);
    mesh.reset();
}

void ggLodMeshLoadingObserver::OnMeshLoaded(const mshMeshIndirectPtr& indirection)
{
    OnLoaded(indirection ? indirection->GetMesh() : mshMeshPtr());
}
