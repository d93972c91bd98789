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
// Reads the whole tree of the iterator from the element as mode 0 does, and warns once a process
// for each element below it that names no property of the tree ("The key \"<path>\" in \"<file>\"
// (line <n>) is read by no part of the game (is it misspelt?); it is ignored"). Children of the
// element itself named in `handled` (a null-terminated list matched without case; "Name*" for
// every name starting with "Name") are the caller's to read and are not warned about.
bool mpReadXMLWarningUnknownKeys(mpIterator& iterator, oxXMLElement* element, const char* const* handled = nullptr);
// Loads (reading modes) or saves (writing modes) a file around mpIteratorSerializeXML.
bool mpIteratorSerializeXMLFile(mpIterator& iterator, const char* fileName, s32 mode, oxEPathType pathType = 0);
