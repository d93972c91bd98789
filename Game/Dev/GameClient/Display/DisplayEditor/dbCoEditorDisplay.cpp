// The editor display component; named for DisplayBase, kept with the editor objects it owns (see
// the header).
#include "dbCoEditorDisplay.h"

#include "cbSave.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbEditorDisplayManager.h"
#include "deObjectBase.h"
#include "deObjectBaseCollection.h"
#include "deRoadMesh.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "oxStreamIO.h"
#include "sgGraphic.h"
#include "mmTransform.h"
#include "sbCoEditorPosition.h"

dbCoEditorDisplay::dbCoEditorDisplay() { BindPool("DBCOEDITORDISPLAY"); }

// Covers a component that is deleted without OnDestroy. After OnDestroy the pointer is already
// null and this does nothing.
dbCoEditorDisplay::~dbCoEditorDisplay() { DestroyDisplayObject(); }

bool dbCoEditorDisplay::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool dbCoEditorDisplay::OnDestroy()
{
    DestroyDisplayObject();
    return true;
}

void dbCoEditorDisplay::OnEnable(bool enable)
{
    ceComponent::OnEnable(enable);
    SetShown(enable);
}

void dbCoEditorDisplay::DestroyDisplayObject()
{
    if (!m_pDisplayObject)
        return;
    deObjectBase* object = m_pDisplayObject;
    // Cleared before the object is handed back, so anything that asks this component for its
    // object during the removal finds none.
    m_pDisplayObject = nullptr;
    if (deObjectBaseCollection* collection = deObjectBaseCollection::s_Find())
        collection->Remove(object);
}

void dbCoEditorDisplay::CreateDisplayObject()
{
    DestroyDisplayObject();
    dbEditorDisplayManager* manager = dbEditorDisplayManager::s_FindInstance();
    m_pDisplayObject = manager ? manager->CreateDisplayObject(GetEntity()) : nullptr;
    if (!m_pDisplayObject)
        return;
    m_pDisplayObject->SetOwner(this);
    UpdateTransform();
    // The object is stored by now, so SetShown does not come back here to create another. Passing
    // the opposite value makes sure SetShown sees a change and passes the state on to the new
    // object.
    SetShown(!m_bShown);
}

void dbCoEditorDisplay::UpdateTransform()
{
    ceEntity* entity = GetEntity();
    auto* position =
        entity ? dynamic_cast<sbCoEditorPosition*>(entity->GetComponentByName("SBCOEDITORPOSITION")) : nullptr;
    if (!position || !m_pDisplayObject)
        return;
    // An object hung under its containing element's object takes the position within that
    // element; the others the position in the world.
    mmMatrix44 matrix;
    position->GetMatrix(matrix, m_pDisplayObject->IsInContainer());
    mmTransform transform;
    // If the matrix cannot be turned into a transform, the object keeps the one it had.
    if (transform.SetFromMatrix(matrix))
        m_pDisplayObject->SetTransform(transform);
}

void dbCoEditorDisplay::s_LinkNodeTransform(ceEntity* element, const mmTransform&)
{
    if (auto* display =
            element ? dynamic_cast<dbCoEditorDisplay*>(element->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE))
                    : nullptr)
        display->UpdateTransform();
}

// Creates the object on demand, even for a call that hides it. From a false flag, SetShown(true)
// lets the creation flip the flag to true and then finds nothing left to change; SetShown(false)
// gets the same flip and then hides the object. If creation fails, the flag ends as false.
void dbCoEditorDisplay::SetShown(bool shown)
{
    if (!m_pDisplayObject)
        CreateDisplayObject();
    if (!m_pDisplayObject)
    {
        m_bShown = false;
        return;
    }
    if (shown != m_bShown)
    {
        m_pDisplayObject->SetShown(shown);
        m_bShown = shown;
    }
}

void dbCoEditorDisplay::Refresh(s32)
{
    CreateDisplayObject();
    const bool before = m_bShown;
    // The flag is inverted so that SetShown sees a difference and sends the state to the object
    // once more. Starting from false: creation makes it true, this line false, and SetShown(true)
    // leaves both flag and object at true.
    m_bShown = !m_bShown;
    SetShown(before);
}

void dbCoEditorDisplay::OnMessage(s32 code, const cmeMessage& message)
{
    if (code != 0 || message.GetType() != E_MESSAGE_HIGHLIGHT)
        return;
    const dtHighlightState* state = message.GetParam<const dtHighlightState*>(1);
    if (!state)
        return;
    // Parameter 0 is the switch byte and parameter 1 the state. A message without a state is
    // dropped above, even one that would clear the highlight.
    if (message.GetParam<u8>(0) != 0)
    {
        m_Highlight.SetColor(state->GetColor());
        m_Highlight.SetOpacityByte(state->GetOpacityByte());
    }
    else
    {
        m_Highlight.SetColor(dtEHighlightColor_NONE);
        m_Highlight.SetOpacityByte(0);
    }
    // The highlight has been stored by this point, but without an object there is nothing to pass
    // it on to.
    if (!m_pDisplayObject)
        return;
    mgColor colour;
    m_Highlight.GetRampColor(colour);
    // Set after the ramp colour is fetched, so that the opacity byte decides the alpha.
    colour.a = m_Highlight.GetOpacityByte();
    m_pDisplayObject->SetHighlight(m_Highlight.GetColor() != dtEHighlightColor_NONE, &colour);
}

bool dbCoEditorDisplay::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    // An invalid or empty chunk is skipped and still counts as success: the flag keeps its value
    // and loading carries on with what follows.
    if (stream.IsLoading() && (!tag.IsValid() || tag.GetBytesLeft() < 1))
    {
        tag.Skip();
        return true;
    }
    u8 shown = m_bShown ? 1 : 0;
    stream.SerializeU8(shown);
    if (stream.IsLoading())
        m_bShown = shown != 0;
    return true;
}

bool dbCoEditorDisplay::GetBoundingBox(mmAABB& out) const
{
    if (!m_pDisplayObject)
        return false;
    // The root node is tried before the model, and the first one that is a graphic supplies the
    // box. The class test is what makes the static_cast below valid.
    for (const sgNodePtr& node : {m_pDisplayObject->GetNodePtr(), m_pDisplayObject->GetModelNode()})
        if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        {
            const mmAABB& box = static_cast<const sgGraphic&>(*node).GetBoundingBox();
            out.p0 = box.p0;
            out.p1 = box.p1;
            return true;
        }
    return false;
}

bool dbCoEditorDisplay::GetSelectionInfo(deObjectPickInfo& out) const
{
    if (!m_pDisplayObject)
        return false;
    // The record is filled before its validity is tested, so the caller's structure may have
    // changed even when the result is false.
    m_pDisplayObject->GetPickInfo(out);
    return out.m_uValid != 0;
}

void dbCoEditorDisplay::OnEditableDataAdded(sltCoEditableData*) {}

void dbCoEditorDisplay::OnEditableDataRemoved(sltCoEditableData*) {}

dtRoadMeshInstance* dbCoEditorDisplay::GetRoadPiece() const
{
    // The cast gives null both for a missing object and for one that is not a road mesh, so one
    // test covers the two cases.
    auto* road = dynamic_cast<deRoadMesh*>(m_pDisplayObject);
    return road ? road->GetPiece() : nullptr;
}
