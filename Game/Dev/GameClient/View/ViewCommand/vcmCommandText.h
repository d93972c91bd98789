#pragma once
// Text helpers shared by the view commands' set-up.
#include <string>
#include <vector>

#include "oxTypes.h"

class oxEnumTextBase;

// A value name of the table (whole text, exact case), else a leading decimal
// number; false when neither is there.
bool vcmReadEnumText(const oxEnumTextBase& table, const char* text, s32& value);
// The pieces between separators; two separators in a row give an empty piece,
// one at the very end gives none (nor does an empty text).
void vcmSplitPieces(const char* text, char separator, std::vector<std::string>& pieces);
bool vcmEqualsNoCase(const char* a, const char* b);
