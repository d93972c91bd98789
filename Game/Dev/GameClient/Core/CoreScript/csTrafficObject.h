#pragma once
// A traffic object as the script tables see it while its traffic bloc runs a Lua condition:
// where it stands. The traffic side implements it for the object whose condition runs.
#include "mmPntFwd.h"

class csTrafficObject
{
public:
    virtual ~csTrafficObject() = default;
    // The object's position in the world.
    virtual P3f GetTrafficPosition() const = 0;
};
