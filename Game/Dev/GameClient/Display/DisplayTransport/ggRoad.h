#pragma once
// The scene nodes of the road network: a ggRoad stands for one road line display component, a
// ggJunction for one junction display component. They hold no mesh of their own, only the
// bounds and culling sphere their component gives them; the cull accepts a visible one, and the
// display traversal then sets it aside for the transport display, which draws the pieces of its
// component. Their cull and pick handlers are the transport display's (registered when it
// starts): the cull runs the plain graphic cull and lets only a Visible node be collected; the
// pick hands the node to the transport display's pick test and reports no hit of its own.
// Named as the scene-node kinds of GameGraphics are, but it stands with the transport display: its
// cull and pick handlers reach dtTransportManager, which the graphics library below cannot include.
#include "ggNodeKinds.h"

class sgAction;
class sgActionCtrl;

class ggRoad : public ggTGraphicKind<ggEClassID_ROAD, true>
{
public:
    // A road casts shadows.
    ggRoad();
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggRoad";
        return out;
    }

    // A hidden node answers false and is not collected; otherwise the plain graphic cull runs,
    // and a node it leaves Visible is collected with that cull's answer; any other answers false.
    static bool s_OnVisit(const sgNodePtr& node, void* param, sgAction& action);
    // The transport display's pick test for the node; always false.
    static bool s_OnPick(const sgNodePtr& node, void* param, sgAction& action);
};
typedef oxRefPtr<ggRoad> ggRoadPtr;

class ggJunction : public ggTGraphicKind<ggEClassID_JUNCTION, true>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggJunction";
        return out;
    }

    // A hidden node answers false; otherwise the plain graphic cull runs and the answer is
    // whether it left the node Visible (only then is the node collected).
    static bool s_OnVisit(const sgNodePtr& node, void* param, sgAction& action);
    static bool s_OnPick(const sgNodePtr& node, void* param, sgAction& action);
};
typedef oxRefPtr<ggJunction> ggJunctionPtr;

// The cull and pick handlers of both kinds.
void ggRegisterRoadNodeHandlers(sgActionCtrl& controller);
