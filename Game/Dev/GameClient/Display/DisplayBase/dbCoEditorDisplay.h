#pragma once
// The editor display component of an editable entity: it owns the editor display object that
// draws the element (made by the editor object collection, handed back to it), keeps it at the
// entity's editor position and shows or hides it with the component.
#include "ceComponent.h"

class deObjectBase;
class sltCoEditableData;

class dbCoEditorDisplay : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 13, // DBCOEDITORDISPLAY
    };

    dbCoEditorDisplay();
    ~dbCoEditorDisplay() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The display object handed back to its collection.
    bool OnDestroy() override;
    // The base, then shown with the entity.
    void OnEnable(bool enable) override;

    // A new display object for the entity (the old one handed back first): owned by this
    // component, placed and shown with the opposite of the current shown flag.
    virtual void CreateDisplayObject();
    // The display object moved to the world matrix of the entity's editor position.
    virtual void UpdateTransform();
    virtual void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }
    deObjectBase* GetDisplayObject() const { return m_pDisplayObject; }

    // Told by the editor display manager when the entity's editable data arrives or leaves; the
    // derived displays that show the data's elements answer them.
    virtual void OnEditableDataAdded(sltCoEditableData* data);
    virtual void OnEditableDataRemoved(sltCoEditableData* data);

private:
    void DestroyDisplayObject();

    deObjectBase* m_pDisplayObject = nullptr;
    bool m_bShown = false;
};
