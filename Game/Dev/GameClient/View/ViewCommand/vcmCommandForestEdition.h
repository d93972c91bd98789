#pragma once
// One click of the forest brush (trees planted or removed) in the edition
// history. The forest tool posts it right after it applied the click; the
// command takes the click's operation from the tool. Doing it the first time
// changes nothing; undoing takes the click back and doing it again gives it
// back, each at most once in a row.
#include <memory>

#include "vcmCommandEdition.h"

class slvForestOperation;

class vcmCommandForestEdition : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandForestEdition)

public:
    explicit vcmCommandForestEdition(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandForestEdition() override;
    ccmCommand* Clone() override;
    // Texts not read. The forest tool's current operation; false (with an Error)
    // when there is no forest tool or it holds none.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;

    const std::shared_ptr<slvForestOperation>& GetEdit() const { return m_pEdit; }

private:
    std::shared_ptr<slvForestOperation> m_pEdit;
};
