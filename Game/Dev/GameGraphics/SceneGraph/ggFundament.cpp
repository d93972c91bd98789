/*
 * Joins a foundation's mesh to a main and a shadow batch and keeps both instances in step with the
 * node. InitFromModel makes the connections, UpdateWorldMatrix then feeds them the same matrix,
 * and the destructor leaves the batches. The main instance's visibility gates the matrix update
 * for both, so the two are shown and hidden together.
 */
#include "ggFundament.h"

#include "sgMesh.h"

ggFundament::~ggFundament()
{
    // Shadow first; an instance that never got a batch (no instancing mode) has nothing to leave.
    if (m_ShadowInstance.IsBatchable())
        m_ShadowInstance.Disconnect();
    if (m_MainInstance.IsBatchable())
        m_MainInstance.Disconnect();
}

mmMatrix44 ggFundament::s_InstanceMatrix(const mmMatrix44& world)
{
    // Works on a copy, so the node's stored world matrix keeps its own element 7.
    mmMatrix44 out = world;
    out.m[7] = 1000.0f;
    return out;
}

void ggFundament::UpdateWorldMatrix()
{
    if (!m_MainInstance.IsVisible() || !NeedsWorldUpdate())
        return;
    // The base update runs first because the stored matrix read on the next line is its result.
    ggTGraphicKind<ggEClassID_FUNDAMENT, true>::UpdateWorldMatrix();
    const mmMatrix44 record = s_InstanceMatrix(GetStoredWorldMatrix());
    m_MainInstance.SetWorldMatrix(record);
    m_ShadowInstance.SetWorldMatrix(record);
}

void ggFundament::ConnectInstance(dgInstancing& instance, const mshMesh* mesh, bool shadow)
{
    const bool connected = instance.Connect(GetName(), mesh, shadow);
    instance.SetVisible(true);
    if (connected && instance.GetBatch())
        instance.GetBatch()->SetClearEachFrame(false);
}

bool ggFundament::InitFromModel(const oxRefPtr<sgNode>& model)
{
    if (!model || model->GetNbChild() == 0)
        return false;
    // Both checks come before the first change, so a rejected model leaves this node's name,
    // children and instances as they were.
    oxRefPtr<sgNode> child = model->GetChild(0);
    if (!child || child->GetClassID() != sgEObjectClassID_MESH)
        return false;
    const mshMeshPtr mesh = static_cast<sgMesh*>(child.Get())->GetMesh();
    AddChild(child);
    SetName(model->GetName() + oxString("_FU"));
    if (model->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        SetBoundingBox(static_cast<sgGraphic*>(model.Get())->GetBoundingBox());
    Invalidate();
    SetLocalTransformRaw(model->GetLocalTransform());
    ConnectInstance(m_MainInstance, mesh.get(), false);
    ConnectInstance(m_ShadowInstance, mesh.get(), true);
    return true;
}

void ggFundament::SetVisible(bool visible)
{
    m_MainInstance.SetVisible(visible);
    m_ShadowInstance.SetVisible(visible);
}
