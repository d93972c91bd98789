/*
 * Keeps a live actor in step with the entity's editor object. UpdateTransform records the object's
 * local transform and, while the actor is not carried, places it there and calls RefreshActor,
 * which attaches it once it yields a box. OnEnable reaches the same SetActorAttached, the one
 * place where m_bAttached changes. GetSelectionInfo reads that flag and the box left by the last
 * refresh.
 */
#include "elCoDisplayActor.h"

#include "ceEntity.h"
#include "deObjectBase.h"
#include "dlActor.h"
#include "elCoEditableActor.h"
#include "lsnActor.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "sgNode.h"

namespace
{
sgNodePtr ActorNode(const lsnActor* actor)
{
    dlActor* display = actor ? actor->GetDisplayObject() : nullptr;
    return display ? display->GetNodePtr() : sgNodePtr();
}
} // namespace

elCoDisplayActor::elCoDisplayActor() { BindPool("ELCODISPLAYACTOR"); }

elCoDisplayActor::~elCoDisplayActor() = default;

elCoEditableActor* elCoDisplayActor::GetEditableActor() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<elCoEditableActor*>(entity->GetComponentByName("ELCOEDITABLEACTOR")) : nullptr;
}

void elCoDisplayActor::OnEnable(bool enable)
{
    dbCoEditorDisplay::OnEnable(enable);
    if (elCoEditableActor* editable = GetEditableActor())
        SetActorAttached(editable->GetActor(), enable);
}

void elCoDisplayActor::UpdateTransform()
{
    dbCoEditorDisplay::UpdateTransform();
    if (deObjectBase* display = GetDisplayObject())
        m_ActorTransform = display->GetLocalTransform();
    elCoEditableActor* editable = GetEditableActor();
    // A carried actor needs no placing here: its node is a child of the object's and moves with
    // it.
    if (m_bAttached || !editable || !editable->GetActor())
        return;
    editable->GetActor()->SetTransform(m_ActorTransform, false);
    RefreshActor(editable);
}

void elCoDisplayActor::RefreshActor(elCoEditableActor* instigator)
{
    OX_ASSERT_TEXT(instigator != nullptr, "LIVE", "_pInstigator", "[elCoDisplayActor] NULL pointer!");
    if (!instigator)
        return;
    lsnActor* actor = instigator->GetActor();
    if (actor && actor->GetBoundingBox(m_Box))
        SetActorAttached(actor, true);
    else
        GetBoundingBox(m_Box);
}

void elCoDisplayActor::SetActorAttached(lsnActor* actor, bool on)
{
    if (!actor)
        return;
    const sgNodePtr node = ActorNode(actor);
    // The state switches even when there is no display object; the return below then leaves
    // m_bAttached as it was.
    if (node)
        node->SetStateRecursive(on ? 1u : 0u);
    deObjectBase* display = GetDisplayObject();
    if (!display || !node)
        return;
    // A child's local matrix adds to its parent's: with the object at x = 2, a node still holding
    // x = 2 of its own would show at x = 4.
    node->SetLocalMatrix(mmMatrix44(true));
    if (on)
        display->AttachChild(node);
    else
        deObjectBase::s_DetachChild(node);
    m_bAttached = on;
    // Carried, the node stays at the identity under the object (the transform is only recorded);
    // let go, it takes the transform at once.
    actor->SetTransform(m_ActorTransform, on);
    display->Refresh(0);
}

bool elCoDisplayActor::GetSelectionInfo(deObjectPickInfo& out) const
{
    elCoEditableActor* editable = GetEditableActor();
    if (!editable)
        return false;
    lsnActor* actor = editable->GetActor();
    if (!actor || !ActorNode(actor))
        return dbCoEditorDisplay::GetSelectionInfo(out);
    mmMatrix44 matrix(true);
    deObjectBase* display = GetDisplayObject();
    // A carried node sits at the identity under the object, so the object's root matrix is the
    // actor's placement too.
    if (m_bAttached && display && display->GetRootNode())
        matrix = display->GetRootNode()->GetWorldMatrix();
    else
    {
        actor->GetWorldTransform().GetMatrix(matrix);
    }
    mmMatrix44 scale(true);
    scale.SetScaleMatrix(P3f(1.005f, 1.005f, 1.005f));
    mmMatrix44::Multiply(out.m_Matrix, matrix, scale);
    out.m_uValid = 1;
    out.m_uFlag = 1;
    out.m_Box = m_Box;
    return true;
}
