#pragma once
// Drives the project placement tool: validates the project, cancels it, or adds
// an element of a design class to it. The texts and fields are the open-placement
// command's, with "cancel" added.
#include "vcmCommandOpenPlacement.h"

class vcmCommandProjectOpenPlacement : public vcmCommandOpenPlacement
{
public:
    explicit vcmCommandProjectOpenPlacement(ccmCommandDesc* desc);
    ~vcmCommandProjectOpenPlacement() override;
    // False when the active placement tool is not the project tool; otherwise the
    // project tool handles the text ("close" nothing, "validate" commits, "cancel"
    // drops the elements, a design class adds an element); true.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first lower-cased with "/" separators: "cancel" succeeds at once; any other
    // text goes through the open-placement Init.
    bool Init(const oxString* first, const oxString* second) override;
    // "cancel" can be replayed as well as the open-placement texts.
    bool CanReplay(oxString& reason) override;
};
