#pragma once
// The root node a graph engine holds.
#include "sgNode.h"

class sgRoot : public sgNode
{
public:
    static oxRefPtr<sgRoot> s_Create();

    u32 GetClassID() const override { return sgEObjectClassID_ROOT; }
    oxString& GetTypeName(oxString& out) const override
    {
        out = "sgRoot";
        return out;
    }
};
typedef oxRefPtr<sgRoot> sgRootPtr;
