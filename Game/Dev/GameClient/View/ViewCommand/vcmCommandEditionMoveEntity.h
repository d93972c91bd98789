#pragma once
// Moves or turns building-editor elements, undoably. Set up when the element tool
// ends a drag, it keeps a copy of the tool's move record, the selection and the
// dragged entity; doing it moves the elements by the record's change, undoing by
// its inverse, and both validate the new places.
#include "oxString.h"
#include "oxVector.h"
#include "vcmCommandEdition.h"
#include "vplEditorMoveTransform.h"

class ceEntity;

class vcmCommandEditionMoveEntity : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEditionMoveEntity)

public:
    explicit vcmCommandEditionMoveEntity(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandEditionMoveEntity() override;
    ccmCommand* Clone() override;
    // Both texts are ignored. Takes the element tool's move record (the tool has
    // already shown the move, so the first Do only validates it), the selection
    // and the entity under placement. Always true.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;
    const char* GetLabel() const override { return m_strLabel.c_str(); }

    ceEntity* GetEntity() const { return m_pEntity; }
    const oxVector<ceEntity*>& GetSelection() const { return m_vSelection; }
    const vplEditorMoveTransform& GetMoveTransform() const { return m_MoveTransform; }

private:
    ceEntity* m_pEntity = nullptr;
    oxString m_strLabel = "Move Entity";
    oxVector<ceEntity*> m_vSelection;
    vplEditorMoveTransform m_MoveTransform;
    bool m_bCaptured = false; // made by Init (a replayed record carries no move)
    bool m_bShown = false;    // the elements already stand where Do takes them
};
