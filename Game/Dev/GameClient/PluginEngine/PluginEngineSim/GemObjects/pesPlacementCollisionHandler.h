#pragma once
// The ski placement rule: a ski line may pass over anything that stands on an
// entity position and over ski slopes, and a ski slope may cross a ski line.
// It only ever clears a collision; for every other pair it leaves the decision
// to the other handlers. Owned by the ski and beach gem managers.
#include "pesPlacementHandler.h"

class pesPlacementCollisionHandler : public pesPlacementHandler
{
public:
    pesPlacementCollisionHandler();
    ~pesPlacementCollisionHandler() override;

    // Not symmetric: a building (A) under a ski line (B) is not decided here.
    bool HandleCollision(ceEntity* a, ceEntity* b, f32 value, bool& collides) override;
};
