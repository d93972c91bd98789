#pragma once
// Collision handlers let code outside the placement tools overrule the
// collision test of two collision shapes: each registered handler abstains or
// decides, and one deciding handler that says the shapes collide wins over any
// number that let them overlap. The manager keeps the handlers in registration
// order (duplicates allowed) and destroys at Shutdown those still registered;
// a handler taken out with UnregisterHandler stays its owner's.
#include "oxTypes.h"
#include "oxVector.h"

class sclCollisionShape;
class vplPlacementState;

class vplPlacementCollisionHandler
{
public:
    vplPlacementCollisionHandler() = default;
    vplPlacementCollisionHandler(const vplPlacementCollisionHandler&) = delete;
    vplPlacementCollisionHandler& operator=(const vplPlacementCollisionHandler&) = delete;

    virtual ~vplPlacementCollisionHandler() = default;
    virtual bool Reserved() { return true; }
    // Just before the manager destroys the handler.
    virtual bool Shutdown() { return true; }
    // At registration and at the manager's Init.
    virtual bool Init() { return true; }
    // When the handler leaves the list.
    virtual bool OnUnregister() { return true; }
    // True when the handler decides; collides then holds its answer. The state is
    // the asking tool's, or null when the transport network asks.
    virtual bool HandleCollision(sclCollisionShape* a, sclCollisionShape* b, vplPlacementState* state,
                                 bool& collides) = 0;
};

class vplPlacementCollisionHandlerManager
{
public:
    vplPlacementCollisionHandlerManager() = default;
    vplPlacementCollisionHandlerManager(const vplPlacementCollisionHandlerManager&) = delete;
    vplPlacementCollisionHandlerManager& operator=(const vplPlacementCollisionHandlerManager&) = delete;
    // Frees the list only; the handlers are left alone.
    virtual ~vplPlacementCollisionHandlerManager() = default;

    // Appends, then the handler's Init.
    void RegisterHandler(vplPlacementCollisionHandler* handler);
    // The first equal entry: its OnUnregister, then erased; nothing when absent.
    void UnregisterHandler(vplPlacementCollisionHandler* handler);
    bool Init();
    // OnUnregister of every handler, then the list is emptied.
    bool ReleaseAll();
    // Shutdown, destruction and freeing of every handler still listed; the entries
    // stay, as nulls.
    bool Shutdown();

    // Every handler is asked (no early exit); collides is the OR of the deciders' answers.
    bool HandleCollision(sclCollisionShape* a, sclCollisionShape* b, vplPlacementState* state, bool& collides);
    // Asks the handlers only when both shapes are transport shapes; otherwise false,
    // collides untouched.
    bool HandleTransportCollision(sclCollisionShape* a, sclCollisionShape* b, bool& collides);
    // Asks the handlers only when not both shapes are transport shapes; otherwise
    // false, collides untouched.
    bool HandleToolCollision(sclCollisionShape* a, sclCollisionShape* b, vplPlacementState* state, bool& collides);

    const oxVector<vplPlacementCollisionHandler*>& GetHandlers() const { return m_vpHandlers; }
    static bool s_IsTransportShape(const sclCollisionShape* shape);

private:
    oxVector<vplPlacementCollisionHandler*> m_vpHandlers;
};
