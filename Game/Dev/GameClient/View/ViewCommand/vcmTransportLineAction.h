#pragma once
// What the bus and the metro commands share: the words of their line text and
// the destruction or the new type of one line of a gem route manager.
#include <vector>

#include "oxString.h"
#include "oxTypes.h"

// The words of the text, separated by blanks, tabs, carriage returns and line
// feeds; none for a missing text.
std::vector<oxString> vcmLineWords(const oxString* text);

enum vcmELineAction : s32
{
    vcmELineAction_DESTROY = 1,
    vcmELineAction_CHANGETYPE = 2,
};

// Acts on the line whose number the line name holds, among the lines of the gem
// route manager of that name. Nothing without the manager, for a line name that
// is no positive number, or (changing the type) for a line that does not exist;
// destroying a line that does not exist is reported by the route manager.
void vcmRunLineAction(const char* gemManager, s32 action, const oxString& lineName, const oxString& lineType);
