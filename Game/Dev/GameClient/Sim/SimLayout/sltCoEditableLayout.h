#pragma once
// The layout under edit in the building editor: the component owns the edited
// definition and lists the editable items whose entries it holds, in adding
// order. Its properties are the definition's while the editor asks for them.
#include "ceComponent.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class sltCoEditableData;
class sltLayoutDefinition;
class sltLayoutEntryBinding;

class sltCoEditableLayout : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 28, // SLTCOEDITABLELAYOUT
    };

    sltCoEditableLayout();
    ~sltCoEditableLayout() override;

    // The definition's properties while ShowDefinitionProperties is set; the
    // component has none of its own.
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    // A new empty definition.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The items are detached first, so each entry is deleted once: by its item
    // when it has left the definition, else with the definition.
    bool OnDestroy() override;

    virtual sltLayoutDefinition* GetDefinition() const { return m_pDefinition; }
    // The previous definition is not deleted.
    virtual bool SetDefinition(sltLayoutDefinition* definition)
    {
        m_pDefinition = definition;
        return true;
    }
    virtual oxVector<sltLayoutEntryBinding*>& GetBindings() { return m_vpBindings; }
    // Once per item: its entry goes into the definition.
    virtual void AddItem(sltCoEditableData* item);
    // The item's entry leaves the definition; the item keeps it.
    virtual void RemoveItem(sltCoEditableData* item);
    virtual void RemoveAllItems();
    // A listed item took a new entry and binding: the binding takes the old one's
    // place in the list (the old one is only compared) and the entry goes into the
    // definition.
    void ReplaceItemBinding(sltCoEditableData* item, const sltLayoutEntryBinding* previous);
    // The item whose entry's ID is that name, without regard to case.
    virtual sltCoEditableData* FindItemByEntryID(const char* name) const;
    // The layout being edited; the editor marks one active at a time.
    virtual void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    virtual bool GetShowDefinitionProperties() const { return m_bShowDefinitionProperties; }
    virtual void SetShowDefinitionProperties(bool show) { m_bShowDefinitionProperties = show; }
    // The definition's file may be written: it does not exist yet, or it is a
    // writable file of the data tree (an absolute name or one going up with
    // ".." is refused).
    virtual bool IsFileWritable() const;
    virtual oxVector<sltCoEditableData*>& GetItems() { return m_vpItems; }

private:
    sltLayoutDefinition* m_pDefinition = nullptr;
    bool m_bShowDefinitionProperties = false;
    bool m_bActive = false;
    oxVector<sltLayoutEntryBinding*> m_vpBindings;
    oxVector<sltCoEditableData*> m_vpItems;
};
