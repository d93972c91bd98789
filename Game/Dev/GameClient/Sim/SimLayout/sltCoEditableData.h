#pragma once
// One entry of the layout under edit in the building editor, shown as an
// entity of its own: the component owns the entry and the binding that ties it
// to the entity, exposes the entry's properties as its own, and keeps the
// editor's links to other items (a track's junctions, a junction's tracks).
#include "ceComponent.h"
#include "oxVector.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
class sltCoEditableLayout;
class sltLayoutEntry;
class sltLayoutEntryBinding;

class sltCoEditableData : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 17, // SLTCOEDITABLEDATA
    };

    sltCoEditableData();
    ~sltCoEditableData() override;

    // The entry's properties, bound to the entry; nothing without an entry.
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    // Takes the entry of the prototype's LAYOUTENTRY section (a clone).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Leaves its layout, takes the entry out of its definition and deletes it
    // with the binding.
    bool OnDestroy() override;
    // The item lives in the editor only: nothing of it goes into a save.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The entry given (its prototype file filled in when empty), else a clone
    // of the prototype's template; the held entry again changes nothing. A new
    // entry replaces the old one, which is deleted with its binding.
    virtual void SetEntry(sltLayoutEntry* entry);
    virtual sltLayoutEntryBinding* GetBinding() const { return m_pBinding; }
    virtual void SetOwnerLayout(sltCoEditableLayout* layout) { m_pOwnerLayout = layout; }
    virtual sltCoEditableLayout* GetOwnerLayout() const { return m_pOwnerLayout; }
    // The linked items; the kind is for items that answer by kind (the base ignores it).
    virtual oxVector<sltCoEditableData*>& GetLinks(s32 kind = 0);
    virtual void ReplaceLink(sltCoEditableData* old, sltCoEditableData* replacement);
    virtual void AddLink(sltCoEditableData* item) { m_vpLinks.push_back(item); }
    // Removes the first link to the item.
    virtual void RemoveLink(sltCoEditableData* item);
    // The entry's transform onto the entity's editor position component.
    virtual void PlaceEntity();
    // The reverse: the entry takes the transform of the entity's editor position
    // (relative to its parent); false without an entry or a position.
    virtual bool UpdateFromEntity();
    // Whether this element may take the other's place when dropped onto it (a merge);
    // asked with null it is the movability test of a parent: may its children move
    // on their own. The base accepts nothing.
    virtual bool Accepts(const sltCoEditableData* other) const { return false; }
    // The same links seen as the element's sub-elements, as the edition commands name them:
    // placing or removing an element takes its sub-elements along, and an element copied in a
    // replacement takes the sub-elements of its source. Each goes through the virtual link
    // operation, so a track answers its junctions and a junction its tracks.
    oxVector<sltCoEditableData*>& GetSubElements(s32 kind = 0) { return GetLinks(kind); }
    void AddSubElement(sltCoEditableData* item) { AddLink(item); }
    void ReplaceSubElement(sltCoEditableData* old, sltCoEditableData* replacement) { ReplaceLink(old, replacement); }
    void RemoveSubElement(sltCoEditableData* item) { RemoveLink(item); }
    // Binds the entry (null: a clone of the prototype's, as at creation), and the binding that
    // holds the bound entry (null while none is bound).
    void SetLayoutEntry(sltLayoutEntry* entry) { SetEntry(entry); }
    sltLayoutEntryBinding* GetLayoutData() const { return GetBinding(); }
    // Links both ways (each once), unlinks both ways.
    void Link(sltCoEditableData* other);
    void Unlink(sltCoEditableData* other);
    // The merged look, shown while the element is dragged onto one it merges with.
    virtual void SetMerged(bool merged) { m_bMerged = merged; }
    bool IsMerged() const { return m_bMerged; }
    // The component exists and its entity is enabled.
    virtual bool IsUsable(const ceComponent* component) const;
    // A number the editor keeps with the item; 0 until set.
    virtual void SetNumber(u32 number) { m_uNumber = number; }
    virtual u32 GetNumber() const { return m_uNumber; }
    virtual bool GetFlag() const { return m_bFlag; }
    virtual void SetFlag(bool flag) { m_bFlag = flag; }
    // Components of the entities this data brings along (enabled when the data arrives at its
    // entity, disabled when it leaves), and the display components told of both moments.
    oxVector<ceComponent*>& GetSubEntityComponents() { return m_vpSubEntityComponents; }
    oxVector<ceComponent*>& GetDisplayComponents() { return m_vpDisplayComponents; }

    sltLayoutEntry* GetEntry() const { return m_pEntry; }
    // The element this one hangs under: the entity of the editable layout that
    // holds it; null outside a layout (or for a layout holding its own entity).
    ceEntity* GetParentElement() const;
    // The element an element entity hangs under; null at the top, where the holder
    // (the edited prototype's root) is no element itself, and for an entity without
    // editable data.
    static ceEntity* s_GetParentElementOf(ceEntity* element);

private:
    // Removes the entry from the definition holding it, deletes it and the binding.
    void DropEntry();

    oxVector<sltCoEditableData*> m_vpLinks;
    oxVector<ceComponent*> m_vpSubEntityComponents;
    oxVector<ceComponent*> m_vpDisplayComponents;
    sltCoEditableLayout* m_pOwnerLayout = nullptr;
    sltLayoutEntryBinding* m_pBinding = nullptr;
    sltLayoutEntry* m_pEntry = nullptr;
    u32 m_uNumber = 0;
    bool m_bFlag = false;
    bool m_bMerged = false;
};
