#pragma once
// One stroke of the landscape brush in the edition history. The landscape
// cursor posts it once a stroke that changed the ground has ended; the command
// takes the stroke's record from the cursor. The stroke is applied already, so
// doing the command the first time changes nothing; undoing takes the stroke
// back and doing it again gives it back, each at most once in a row.
#include "ledEditRecord.h"
#include "vcmCommandEdition.h"

class vcmCommandLandscapeEdition : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandLandscapeEdition)

public:
    explicit vcmCommandLandscapeEdition(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandLandscapeEdition() override;
    ccmCommand* Clone() override;
    // Texts not read. The current cursor's last stroke record; false (with an
    // Error) when the current cursor is no landscape cursor or holds none. The
    // record flag keeps its constructed value.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;

    const ledEditRecordPtr& GetEdit() const { return m_pEdit; }

private:
    ledEditRecordPtr m_pEdit;
};
