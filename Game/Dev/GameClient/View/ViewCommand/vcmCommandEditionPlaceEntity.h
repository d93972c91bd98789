#pragma once
// Places, removes or replaces building-editor elements, undoably. Set up when the
// element tool drops an element or the cursor deletes the selection, it keeps
// the entities it adds and removes and the selection it found; doing it enables
// the added and disables the removed ones, undoing the opposite. Entities are
// only enabled and disabled, never destroyed, so undo and redo can alternate; the links
// a replacement gives its new elements are made by doing it and taken back by undoing it.
#include "oxEnumText.h"
#include "oxString.h"
#include "oxVector.h"
#include "vcmCommandEdition.h"

OX_ENUM(vcmECommandEditionPlaceEntityType, vcmECommandEditionPlaceEntityType_PLACE = 0,
        vcmECommandEditionPlaceEntityType_REMOVE, vcmECommandEditionPlaceEntityType_REPLACE)

class ceEntity;

class vcmCommandEditionPlaceEntity : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEditionPlaceEntity)

public:
    explicit vcmCommandEditionPlaceEntity(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandEditionPlaceEntity() override;
    ccmCommand* Clone() override;
    // first: the action (a value name without the prefix, any case, or its number;
    // absent: PLACE); second: not read. The sub-elements are those the editable data
    // lists (GetSubElements). PLACE takes the entity under placement and its
    // sub-elements; REMOVE the selected elements but the edited prototype, with their
    // sub-elements still in the world; REPLACE (a drop onto the element tool's target)
    // removes the dropped element and its sub-elements and adds, for each sub-element,
    // a new element of its prototype bound to its own layout entry whose sub-elements
    // are those of the one it replaces with the target in the dropped element's place
    // (a sub-element already tied to the target gets no copy). False (with an Error)
    // for an action it cannot read or when there is nothing to act on.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;
    const char* GetLabel() const override { return m_strLabel.c_str(); }

    s32 GetAction() const { return m_eAction; }
    const oxVector<ceEntity*>& GetAdded() const { return m_vAdded; }
    const oxVector<ceEntity*>& GetRemoved() const { return m_vRemoved; }
    const oxVector<ceEntity*>& GetPreviousSelection() const { return m_vPreviousSelection; }

private:
    // A sub-element of a replacement's copy that lists the copy only while the
    // replacement stands: doing adds the copy to its sub-elements, undoing takes it out.
    struct BackLink
    {
        ceEntity* m_pHolder = nullptr;
        ceEntity* m_pCopy = nullptr;
    };
    void SetBackLinks(bool on) const;

    oxString m_strLabel;
    s32 m_eAction = vcmECommandEditionPlaceEntityType_PLACE;
    bool m_bCaptured = false; // made by Init (a replayed record carries no entities)
    oxVector<ceEntity*> m_vAdded;
    oxVector<ceEntity*> m_vPreviousSelection;
    oxVector<ceEntity*> m_vRemoved;
    oxVector<BackLink> m_vBackLinks;
};
