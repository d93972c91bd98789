#pragma once
// The base of the cursors: the objects that turn the player's keys and mouse
// into acts on the 3D city while a view state is active. The cursor manager owns
// one of each kind, names and numbers it, and hands it the input actions, the
// frame update and the selection messages. A cursor changes the selection only by
// sending ONSELECT and ONDESELECT view messages; its list follows when the
// messages come back through OnSelect and OnDeselect.
#include "cbClassIdentifier.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntity;
class cglTimeDesc;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
struct camEvent;
struct vcmViewContext;

class v3Cursor
{
public:
    typedef oxVector<ceEntity*> EntityList;

    v3Cursor();
    v3Cursor(const v3Cursor&) = delete;
    v3Cursor& operator=(const v3Cursor&) = delete;

    // Virtual operations, in this order.
    // The class property set on this cursor ("CursorId").
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~v3Cursor();
    virtual bool Init() = 0;
    virtual bool Exit() = 0;
    virtual bool Ignite() = 0;
    virtual bool Stop() = 0;
    virtual void Update(const cglTimeDesc& time) = 0;
    // Takes out of the selection every entity whose pattern has that number; the
    // others keep their order.
    virtual void Reset(s32 pattern);
    // False on the cursor that stops being active, true on the one that becomes so.
    virtual void Activate(bool active) = 0;
    virtual void OnSelect(ceEntity* entity);
    virtual void OnDeselect(ceEntity* entity);
    // Empties the selection.
    virtual void OnDeselectAll();
    // True when the cursor handled the arrow (the cursor camera then does not move).
    virtual bool OnCursorArrow(const camEvent& event) = 0;
    virtual void OnCursorSuppr(const camEvent& event) = 0;
    virtual bool OnCursorEsc(const camEvent& event); // false
    virtual void OnMouseMove(const camEvent& event) = 0;
    virtual void OnMouseDownLeft(const camEvent& event) = 0;
    virtual void OnMouseUpLeft(const camEvent& event) = 0;
    virtual void OnMouseDownRight(const camEvent& event) = 0;
    virtual bool OnMouseUpRight(const camEvent& event); // false
    // ONDESELECT for each selected entity the list lacks (selection order), then
    // ONSELECT for each listed entity not selected (list order, repeats kept).
    virtual void SetSelection(const EntityList& entities);
    // ONDESELECT for every other selected entity, then ONSELECT for the entity when
    // it is not null and was not selected. Null deselects everything.
    virtual void SelectOnly(ceEntity* entity);

    // Set once by the cursor manager, before Init.
    void SetName(const char* name) { m_oIdentifier.SetName(name); }
    const oxFixedString& GetName() const { return m_oIdentifier.GetName(); }
    void SetId(s32 id) { m_oIdentifier.SetId(id); }
    s32 GetId() const { return m_oIdentifier.GetId(); }

    bool IsSelected(const ceEntity* entity) const;
    const EntityList& GetSelection() const { return m_vSelection; }

    // The view context the selection messages go through: set by the cursor
    // manager's constructor, null again after its destructor.
    static void s_SetViewContext(const vcmViewContext* context);
    static const vcmViewContext* s_GetViewContext() { return ms_pViewContext; }

    static mpPropertySet<v3Cursor>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<v3Cursor>& set);
    static mpPropertySet<v3Cursor>* ms_pPropertySet;

protected:
    // A view command of that type created by the command manager (flag 1) with the text as its
    // only argument (null: no argument); without a command manager it is reported.
    static void PostCommand(s32 type, const char* text);

    // For the concrete cursors' OnSelect and OnDeselect: an entity is held once,
    // in the order it came; false when nothing changed.
    bool AddToSelection(ceEntity* entity);
    bool RemoveFromSelection(ceEntity* entity);

private:
    // Sends one selection message about the entity through the view messenger at
    // once; without a view context or messenger it is reported and not sent.
    void SendSelectionMessage(s32 type, ceEntity* entity) const;

    cbClassIdentifier m_oIdentifier;
    EntityList m_vSelection;

    static const vcmViewContext* ms_pViewContext;
};
