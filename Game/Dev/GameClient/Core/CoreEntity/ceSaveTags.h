#pragma once
// Class tags of entity objects registered in a save: pointers read back with a tag
// resolve only to objects registered with the same one.
#include "oxTypes.h"

// Entity prototypes ("PROT").
constexpr u32 ceSaveTag_PROTOTYPE = 0x544F5250u;
