#pragma once
// The base of the entity display components: the one scene node of the entity, built lazily by
// the derived class, under which the entity's display objects hang. Linking a display object's
// node puts trees into the game scene's tree grid, furniture into its furniture grid or its
// culling tree (group -99), and any other node under the component's own node. The component
// also answers the entity's bounding-box message from its node.
#include "ceComponent.h"
#include "sgNode.h"

class dbCoBaseDisplay : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 54, // DBCOBASEDISPLAY
        // The entity's bounding-box query: its parameter block holds an sbLocalBoundsReply*.
        E_MESSAGE_BOUNDING_BOX = 15,
        // Furniture of this group goes into the culling tree rather than the furniture grid.
        E_FURNITURE_CULLING_TREE_GROUP = -99,
    };

    dbCoBaseDisplay();
    ~dbCoBaseDisplay() override;

    // Flag 0 and message 15 only: the box of the node's mesh (mesh nodes) or of the node itself
    // (other graphics), minimum corner then maximum corner; no node, no answer.
    void OnMessage(s32 code, const cmeMessage& message) override;
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // DestroyNode when there is a node, then the node is let go; true.
    bool OnDestroy() override;
    void OnEnable(bool enable) override;
    // Nothing is saved; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // CreateNode when there is no node.
    virtual void EnsureNode();
    // Places the node of a display object (see the class comment); the node is made first when
    // there is none, and without one the request is dropped.
    virtual void LinkNode(sgNodePtr node);
    // Takes the node out of the place LinkNode chose for its class.
    virtual void UnlinkNode(sgNodePtr node);
    // The base only checks: reported (channel "DISPLAY") when there is still no node. Derived
    // classes build the node and end with the base.
    virtual void CreateNode();
    // The base has nothing to hand back.
    virtual void DestroyNode();

    // A counted reference to the entity's display node, null while there is none.
    sgNodePtr GetNode() const { return m_spNode; }

protected:
    sgNodePtr m_spNode;
};
