#pragma once
// How the gem tourism, budget, resource and blueprint commands read the two
// texts of their posting call: the sub-command by name (upper-cased first) or by
// number, the second text cut into ';' fields or into blank-separated words, and
// the numbers those hold.
#include <vector>

#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"

// The sub-command text upper-cased and read as a name of the enumeration or a decimal
// number. False when it is neither (or missing): the unset value is then reported as
// every read of an unset enumeration value is.
template <class E>
bool vcmReadSubCommand(const oxString* first, oxEnum<E>& out)
{
    oxString name = first ? *first : oxString();
    name.MakeUpper();
    u32 pos = 0;
    oxEnum<E> read;
    if (!first || !read.ReadText(name, pos))
    {
        (void)read.GetValue(); // reports the unset value
        return false;
    }
    out = read;
    return true;
}

// The pieces of the text cut at every ';': an empty piece after a final ';' is none,
// an empty piece between two ';' is one, an empty or missing text has none.
std::vector<oxString> vcmSplitFields(const oxString* text);
// The words of the text, separated by runs of space, tab, carriage return or line feed.
std::vector<oxString> vcmSplitWords(const oxString* text);
// The integer a word starts with (an optional sign and digits); 0 for a word that does
// not start with one. False for a number beyond 32 bits, which is then clamped to them.
bool vcmReadWordNumber(const oxString& word, s32& out);
