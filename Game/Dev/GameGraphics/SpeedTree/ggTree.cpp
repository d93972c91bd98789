#include "ggTree.h"

#include "mmAABB.h"
#include "stTreeInstance.h"

ggTree::ggTree() = default;

ggTree::~ggTree() { m_pInstance = oxRefPtr<stTreeInstance>(); }

oxString& ggTree::GetTypeName(oxString& out) const
{
    out = "ggTree";
    return out;
}

void ggTree::SetInstance(const oxRefPtr<stTreeInstance>& instance)
{
    m_pInstance = instance;
    if (!m_pInstance || !m_pInstance->GetBaseTree())
        return;
    P3f centre;
    f32 radius = 0.f;
    m_pInstance->GetTreeBoundingSphere(centre, radius);
    const f32* box = m_pInstance->GetTreeBoundingBox();
    SetBoundingBox(mmAABB(P3f(box[0], box[1], box[2]), P3f(box[3], box[4], box[5])));
    SetName(m_pInstance->GetBaseTree()->GetPath());
    SetBoundingSphere(centre, radius); // invalidates the node
}

void ggTree::UpdateWorldMatrix()
{
    if (!NeedsWorldUpdate())
        return;
    sgGraphic::UpdateWorldMatrix();
    if (m_pInstance)
        m_pInstance->SetTransform(GetWorldMatrix());
}
