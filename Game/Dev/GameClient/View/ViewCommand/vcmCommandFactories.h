#pragma once
// The prototype maker of each built-in command type, by type id. An empty
// slot has no command class yet: posting it is refused like an unknown id.
#include "oxTypes.h"

class ccmCommand;
class ccmCommandDesc;

class vcmCommandFactories
{
public:
    typedef ccmCommand* (*Factory)(ccmCommandDesc* desc);

    // Null for an empty slot or an id out of range.
    static Factory s_Get(u32 typeId);
    // Fills a slot (null empties it); ids out of range are ignored.
    static void s_Set(u32 typeId, Factory factory);
};
