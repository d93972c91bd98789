#pragma once
// The game's scene-node classes by class identifier, as the graph engine's node factory asks
// for them when it reads a model: the graphics root adds one creator to the factory at Init.
#include "sgNodeFactory.h"

class ggNodeCreator : public sgNodeCreator
{
public:
    // A new node of the class of that identifier; null for an identifier no game class has.
    void Create(sgNodePtr& out, u32 classId) override;

    // The identifiers the creator knows, ascending, and how many there are.
    static const u32* s_GetClassIds(u32& count);
};
