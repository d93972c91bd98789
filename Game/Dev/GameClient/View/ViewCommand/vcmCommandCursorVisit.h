#pragma once
// The visit cursor's clicks: the play cursor command's events and selection
// logic, acting on the visit cursor. Only the button presses do anything.
#include "vcmCommandCursorPlay.h"

class vcmCommandCursorVisit : public vcmCommandCursorPlay
{
public:
    explicit vcmCommandCursorVisit(ccmCommandDesc* desc);
    ~vcmCommandCursorVisit() override;
    // MOUSEDOWNLEFT and MOUSEDOWNRIGHT run the play command's Execute on the visit
    // cursor; every other event false.
    bool Execute() override;
    ccmCommand* Clone() override;
    // The play command's event names; "SupprWithTicket" without a second text fails,
    // since its ticket cannot be read.
    bool Init(const oxString* first, const oxString* second) override;
    s32 GetCursor() override;
};
