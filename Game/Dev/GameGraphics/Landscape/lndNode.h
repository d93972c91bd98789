#pragma once
// The landscape's scene-graph kinds: the drawn landscape node and the root that holds them.
#include "ggNodeKinds.h"

class lndNode : public ggTGraphicKind<ggEClassID_LANDSCAPE_NODE, true>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "lndNode";
        return out;
    }
};
typedef oxRefPtr<lndNode> lndNodePtr;

class lndRoot : public ggTGraphicKind<ggEClassID_LANDSCAPE_ROOT, false>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "lndRoot";
        return out;
    }
};
typedef oxRefPtr<lndRoot> lndRootPtr;
