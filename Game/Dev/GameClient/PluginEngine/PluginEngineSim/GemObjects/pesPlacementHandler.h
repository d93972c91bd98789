#pragma once
// The plug-in's side of a placement collision handler. The placement tools lie
// above this library: they reach a plug-in handler through the view links
// (pesViewLinks "add/remove placement handler"), ask it about two colliding
// objects by their entities, and never delete it; the plug-in that made it
// takes it out of their list before deleting it.
#include "oxTypes.h"

class ceEntity;

class pesPlacementHandler
{
public:
    pesPlacementHandler() = default;
    virtual ~pesPlacementHandler();
    pesPlacementHandler(const pesPlacementHandler&) = delete;
    pesPlacementHandler& operator=(const pesPlacementHandler&) = delete;

    // In the order of the placement tools' handlers; each answers true here.
    virtual bool Setup();
    virtual bool Shutdown();
    // Called by the handler list when the handler is added.
    virtual bool Init();
    // Called by the handler list when the handler is taken out.
    virtual bool OnRemove();
    // Whether the handler decides the collision of the two objects' entities; when it
    // does, collides holds its answer (the list ORs the answers of the deciders). The
    // value is the placement tools' own and is not used by the plug-in.
    virtual bool HandleCollision(ceEntity* a, ceEntity* b, f32 value, bool& collides) = 0;
};
