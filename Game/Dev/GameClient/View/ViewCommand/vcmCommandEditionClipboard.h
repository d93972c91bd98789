#pragma once
// Copies, cuts or pastes the selected elements: it makes one disabled copy of
// every selected element and of the elements they hold, linked as their
// sources are and moved by 4 on each axis; doing it enables the copies and
// selects them, undoing it disables them and selects the sources again. A
// copy leaves nothing in the edition history; cut and paste do.
#include "oxEnumText.h"
#include "oxString.h"
#include "oxVector.h"
#include "vcmCommandEdition.h"

OX_ENUM(vcmECommandEditionClipboardType, vcmECommandEditionClipboardType_COPY = 0, vcmECommandEditionClipboardType_CUT,
        vcmECommandEditionClipboardType_PASTE)

class ceEntity;

class vcmCommandEditionClipboard : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEditionClipboard)

public:
    explicit vcmCommandEditionClipboard(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandEditionClipboard() override;
    ccmCommand* Clone() override;
    // first: the action (a value name without the prefix, any case, or 0 to 2);
    // absent or unreadable: false with an Error. second: not read.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;
    const char* GetLabel() const override { return m_strLabel.c_str(); }

    s32 GetAction() const { return m_eAction; }
    const oxVector<ceEntity*>& GetSources() const { return m_vSources; }
    const oxVector<ceEntity*>& GetCopies() const { return m_vCopies; }

private:
    // Each copy's layout entry, parent, sub-elements and place from its source.
    void LinkCopies();

    oxString m_strLabel;
    s32 m_eAction = vcmECommandEditionClipboardType_COPY;
    bool m_bCaptured = false; // made by Init (a replayed record carries no entities)
    oxVector<ceEntity*> m_vSources;
    oxVector<ceEntity*> m_vCopies;
};
