#pragma once
// What the transport display components (a line's road, a junction's pieces) share: the
// lifecycle of their scene node, and the owner record and game scene grid that node lives by.
#include "sgNode.h"

class ceComponent;
class ceEntity;
class ceEntityPrototype;
class dsNodeUserData;
class gsSceneGrid;

// The game scene's grid, and whether it loads the landscape (true without a scene manager);
// null without a scene manager.
gsSceneGrid* dtTransportGameGrid(bool& landscape);
// The owner record the node carries; null without a node or a record.
dsNodeUserData* dtTransportOwnerRecord(const sgNodePtr& node);
// The node's owner record (the one it carries, else a new one) names the component and is
// registered with the node.
void dtTransportOwnNode(const sgNodePtr& node, ceComponent* owner);
// The node out of the game scene's grid and its parent, its owner record released and freed.
void dtTransportReleaseNode(const sgNodePtr& node);

// The lifecycle over Base (a component class): the node made on create (Self::CreateNode),
// released on destroy (Self::DestroyNode); enabled, the display rebuilt from the simulation
// (Self::Rebuild), then the node placed (Self::UpdateNode); disabled, nothing.
template <class Base, class Self>
class dtTransportNodeDisplay : public Base
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override
    {
        static_cast<Self&>(*this).CreateNode();
        return true;
    }
    bool OnDestroy() override
    {
        static_cast<Self&>(*this).DestroyNode();
        return true;
    }
    void OnEnable(bool enable) override
    {
        if (!enable)
            return;
        static_cast<Self&>(*this).Rebuild();
        static_cast<Self&>(*this).UpdateNode();
    }
};
