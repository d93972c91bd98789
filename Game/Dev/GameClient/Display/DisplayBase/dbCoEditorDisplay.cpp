/*
 * Owns one editor display object per component and keeps its placement and visibility in step with
 * the entity. The object is made lazily: SetShown creates it when there is none, and
 * CreateDisplayObject calls back into SetShown once the object exists, so that recursion ends
 * after one level. Teardown runs from both OnDestroy and the destructor.
 */
#include "dbCoEditorDisplay.h"

#include "ceEntity.h"
#include "dbEditorDisplayManager.h"
#include "deObjectBase.h"
#include "deObjectBaseCollection.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "sbCoEditorPosition.h"

dbCoEditorDisplay::dbCoEditorDisplay() { BindPool("DBCOEDITORDISPLAY"); }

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
    // The member is cleared before the collection is called, so a second teardown finds null and
    // returns.
    deObjectBase* object = m_pDisplayObject;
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
    // On a first creation the flag is false, so this shows the object and sets the flag to true;
    // an outer SetShown(false) then hides it again.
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
    if (transform.SetFromMatrix(matrix))
        m_pDisplayObject->SetTransform(transform);
}

void dbCoEditorDisplay::SetShown(bool shown)
{
    if (!m_pDisplayObject)
        CreateDisplayObject();
    // Creation can fail when there is no manager or it returns null; the flag then stays false, so
    // a later call tries again.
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

void dbCoEditorDisplay::OnEditableDataAdded(sltCoEditableData*) {}

void dbCoEditorDisplay::OnEditableDataRemoved(sltCoEditableData*) {}
