#pragma once
// The display objects of the live actors: the base live-actor display and its kinds (a static
// prop, the pawns that move: vehicles and pedestrians, and the player's avatar, a pedestrian).
// Each holds its display node, which its collection links under the scene's root.
#include "doObject.h"

class dlActor : public doObject
{
public:
    ~dlActor() override { m_ptrNode = nullptr; }
    // Takes the node back (after its collection unlinked it).
    bool Destroy() override
    {
        m_ptrNode = nullptr;
        return doObject::Destroy();
    }

    sgNodePtr GetNodePtr() const override { return m_ptrNode; }
    void SetNode(const sgNodePtr& node) { m_ptrNode = node; }
    // The display's opacity: 1 without a graphic node.
    virtual f32 GetFade() const { return 1.f; }

protected:
    sgNodePtr m_ptrNode;
};

class dlStatic : public dlActor
{};

class dlPawn : public dlStatic
{};

class dlVehicle : public dlPawn
{};

class dlPedestrian : public dlPawn
{};

class dlAvatar : public dlPedestrian
{};
