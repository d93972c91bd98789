#include "deRoadMesh.h"

#include <cmath>

#include "dsNodeUserData.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "ggRoad.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "sgGraphic.h"
#include "sltLayoutEntryLinear.h"

deRoadMesh::deRoadMesh() = default;

deRoadMesh::~deRoadMesh() { DestroyRoadNode(); }

void deRoadMesh::SetOwner(ceComponent* owner)
{
    deObjectBase::SetOwner(owner);
    if (!m_pRoadMesh)
    {
        m_pCopy = std::make_unique<sltLayoutEntryLinear>();
        m_pRoadMesh = std::make_unique<dtPsRoadMesh>();
        m_pPiece = std::make_unique<dtRoadMeshInstance>();
    }
    if (!m_ptrRoadNode)
    {
        m_ptrRoadNode = sgNodePtr(OX_NEW(2) ggRoad());
        m_pRecord = OX_NEW(2) dsNodeUserData();
        m_ptrRoadNode->SetUserData(m_pRecord);
        AttachChild(m_ptrRoadNode);
    }
    // The road frame asks the node's owner record for the editor display component.
    m_pRecord->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner);
    m_pRecord->Register(m_ptrRoadNode);
}

void deRoadMesh::UpdateFromEntry(s32, sltLayoutEntry* entry)
{
    if (!IsAttached() || !CanUpdate() || !m_pRoadMesh || !m_ptrRoot || !m_ptrRoadNode)
        return;
    auto* linear = dynamic_cast<sltLayoutEntryLinear*>(entry);
    if (!linear)
        return;
    linear->CopyPropertiesTo(*m_pCopy);
    // The entry's position is in the frame the root hangs in: taken into the object's own frame,
    // then out to the world through the root's world matrix, where the road buffers draw pieces.
    mmMatrix44 local;
    m_ptrRoot->GetLocalMatrix(local);
    mmMatrix44 inverse;
    P3f point = linear->GetPosition();
    if (inverse.Invert(local))
        mmMatrix44::TransformPoint(point, inverse, linear->GetPosition());
    const mmMatrix44 world = m_ptrRoot->GetWorldMatrix();
    P3f placed;
    mmMatrix44::TransformPoint(placed, world, point);
    if (!std::isfinite(placed.x) || !std::isfinite(placed.y) || !std::isfinite(placed.z))
        return;
    m_pCopy->SetPosition(placed);
    dtPsRoadMesh built;
    if (!built.CreateFromLayoutEntry(m_pCopy.get()))
        return;
    *m_pRoadMesh = built;
    m_pPiece->PlaceFree(*m_pRoadMesh);
    m_bPlaced = true;
    ++m_uBuilds;
    // The road node stands at the world origin (it undoes the root's matrix) so that its box is
    // the piece's world box, which the cull tests.
    mmMatrix44 undo;
    if (undo.Invert(world))
        m_ptrRoadNode->SetLocalMatrix(undo);
    if (m_ptrRoadNode->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        auto& graphic = static_cast<sgGraphic&>(*m_ptrRoadNode);
        const mmAABB& box = m_pPiece->GetBounds();
        graphic.SetBoundingBox(box);
        graphic.SetBoundingSphere(box.GetCenter(), box.GetRadius());
    }
    m_ptrRoadNode->Invalidate();
    m_pRecord->Register(m_ptrRoadNode);
}

void deRoadMesh::DestroyRoadNode()
{
    if (m_ptrRoadNode)
    {
        m_ptrRoadNode->DetachFromParent();
        m_ptrRoadNode->SetUserData(nullptr);
    }
    if (m_pRecord)
    {
        m_pRecord->Release();
        OX_DELETE(m_pRecord);
    }
    m_pRecord = nullptr;
    m_ptrRoadNode = nullptr;
    m_bPlaced = false;
}

bool deRoadMesh::Destroy()
{
    DestroyRoadNode();
    return deObjectBase::Destroy();
}
