#pragma once
// XML form of property trees: each son is a child element named after it, a
// variable is its element's text; mode 3 adds the attributes "Type", "Flag",
// "Restriction" (with the kind's data) and "Help". Modes: 0 reads existing nodes,
// 1 reads and creates, 2 and 3 write. Inherited variables are never written.
#include "oxPath.h"
#include "oxTypes.h"

class mpBaseVariable;
class mpIterator;
class mpProperty;
class oxXMLElement;

// One variable in one element; false when nothing was written or the text was refused.
bool mpSerializeVariableXML(mpBaseVariable& variable, oxXMLElement* element, s32 mode);
// The node and its sons; false only when a son's walk failed.
bool mpSerializeXML(mpProperty& node, oxXMLElement* element, s32 mode, void* instance);
// The whole tree of the iterator, from its root.
bool mpIteratorSerializeXML(mpIterator& iterator, oxXMLElement* element, s32 mode);
// Loads (reading modes) or saves (writing modes) a file around mpIteratorSerializeXML.
bool mpIteratorSerializeXMLFile(mpIterator& iterator, const char* fileName, s32 mode, oxEPathType pathType = 0);
