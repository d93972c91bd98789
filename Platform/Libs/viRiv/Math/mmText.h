#pragma once
// Number readers of the text forms of values (points, matrices, quaternions,
// transforms and the property texts). Each skips blanks (space, tab, CR, LF)
// from the position, reads one token and moves the position just after it;
// false, with the output unchanged, when no token starts there.
#include "oxTypes.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

// Optional '-' and decimal digits ('+' is not read), kept modulo 2^64 and 2^32: every
// text the writers produce reads back, and no number overflows.
bool mpParseNextS64(s64& out, const oxString& text, u32& pos);
bool mpParseNextS32(s32& out, const oxString& text, u32& pos);
// Optional '-', digits, optional '.' and digits, optional lower-case 'e'
// followed by a sign or digits. An upper-case 'E' ends the token.
bool mpParseNextF32(f32& out, const oxString& text, u32& pos);
bool mpParseNextF64(f64& out, const oxString& text, u32& pos);
