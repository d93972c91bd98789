#pragma once
// Variables made from text in property trees of their own (the extra properties of
// entity prototypes, scripts that add values to them).
#include "oxString.h"
#include "oxTypes.h"

class mpBaseVariable;
class mpPropertyTree;

class cbPropertyUtil
{
public:
    // The variable at the path, made when missing: the type number picks the type
    // (2 u32, 3 s32, 8 oxBool, 9 f32, 11 Enum, 12 oxString, 25 oxFixedString); others,
    // and types without creator, go to the fallback creator, then to f32 for numeric
    // text and oxString for any other. flags are ORed in, then the text is set.
    static mpBaseVariable* AddProperty(mpPropertyTree* _pSet, const char* path, const char* value, s32 typeNumber,
                                       u32 flags);
    // Removes the path's node with its sons; false when absent.
    static bool RemoveProperty(mpPropertyTree* _pSet, const char* path);

    // The node at the path in set (made when missing) with its variable: the one it
    // has, or a new one made from the type name (may be null or empty), then the
    // fallback creator, then the text's form. Null when the path is empty.
    static mpBaseVariable* EnsureVariable(mpPropertyTree& set, const char* path, const char* typeName,
                                          const char* text);
    // Every character is a digit, '+', '-' or '.' (an empty text counts).
    static bool IsNumericText(const char* text);
};
