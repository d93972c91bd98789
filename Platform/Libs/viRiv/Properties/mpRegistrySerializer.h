#pragma once
// Registry form of property trees: a node is a key, its sons are subkeys and its
// variable is the key's default value (text). Mode 3 adds the values "Type", "Flag",
// "Help" and the restriction's ("Restriction" and the kind's own values). Modes: 0 reads
// existing nodes, 1 reads and creates, 2 and 3 write. Unlike the XML form, inherited
// variables are written too, and reading a value clears the inherited flag.
#include "oxTypes.h"

class mpBaseRestriction;
class mpBaseVariable;
class mpIterator;
class mpProperty;
struct tfUSKey;

// The variable as the key's default value (plus its description in mode 3).
bool mpSerializeVariableRegistry(mpBaseVariable& variable, tfUSKey* key, s32 mode);
// Mode 3 writes the kind name and its data (Limit kinds write nothing); mode 1 reads the
// kind's data. False when a write failed or data the kind requires is missing.
bool mpSerializeRestrictionRegistry(mpBaseRestriction& restriction, tfUSKey* key, s32 mode);
// The node and its sons; false when a subkey could not be made or opened, or a write failed.
bool mpSerializeRegistry(mpProperty& node, tfUSKey* key, s32 mode, void* instance);
// The whole tree of the iterator, from its root.
bool mpIteratorSerializeRegistry(mpIterator& iterator, tfUSKey* key, s32 mode);
