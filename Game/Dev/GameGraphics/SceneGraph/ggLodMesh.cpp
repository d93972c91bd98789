#include "ggLodMesh.h"

#include "mgSharedCreate.h"
#include "mshMeshLoader.h"
#include "sgRenderContext.h"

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

bool ggFurniture::InitFromGraph(const oxRefPtr<sgNode>& root)
{
    if (!root || root->GetNbChild() == 0)
        return false;
    while (root->GetNbChild() > 0)
        AddChild(root->GetChild(0));
    Invalidate();
    return true;
}

void ggFurniture::RequestLoad()
{
    m_uLoadState = 255;
    if (m_pLoader)
        m_pLoader->Load(*this);
}

bool ggFurniture::ReleaseInstancing()
{
    if (!m_pInstancing)
        return false;
    m_pInstancing.reset();
    m_uLoadState = 255;
    return true;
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

// Type 3 marks a building for the per-object shader values (its construction offset).
ggBuilding::ggBuilding()
{
    sgRenderValues& state = GetOrCreateDisplayState();
    state.m_uType = 3;
    state.m_fConstructionOffset = kNoConstructionCut;
}

namespace
{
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
} // namespace

bool ggBuilding::AttachMesh(const oxString& meshName, const sgNodePtr& model)
{
    mshMeshPtr mesh;
    oxString name = meshName;
    if (sgMesh* source = FirstMeshNode(model.Get()))
    {
        if (name.IsEmpty())
            name = source->GetName();
        mesh = source->GetMesh();
        if (!mesh && !source->GetName().IsEmpty())
            if (mshMeshLoader* loader = mshMeshLoader::GetInstance())
                if (mshMeshIndirectPtr loaded = loader->Load(source->GetName(), true, false))
                    mesh = loaded->GetMesh();
    }
    if (mesh)
    {
        SetMesh(name, mesh);
        SetName(name + oxString("_B"));
    }
    Invalidate();
    return mesh != nullptr;
}

void ggBuilding::SetConstructionOffset(f32 offset) { GetOrCreateDisplayState().m_fConstructionOffset = offset; }

f32 ggBuilding::GetConstructionOffset() const
{
    const sgRenderValues* state = GetDisplayState();
    return state ? state->m_fConstructionOffset : kNoConstructionCut;
}

void ggBuilding::ResetConstructionOffset(bool keep)
{
    if (!keep)
        SetConstructionOffset(kNoConstructionCut);
}
