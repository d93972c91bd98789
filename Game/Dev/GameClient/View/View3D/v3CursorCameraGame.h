#pragma once
// The cursor camera of the game view: moves flat over the city along the view
// camera's axes at the camera data's strafe speed (forward also climbs under the
// FLYBY camera data unless Caps Lock is on); rises and sinks only under FLYBY.
// Without a camera manager it moves as its base. Its ground is the terrain or the
// water above it, or, when the camera data adjusts on entities, the entity found
// straight below, preferring the one it stood on last.
#include "oxVector.h"
#include "v3CursorCamera.h"

class ceEntity;

class v3CursorCameraGame : public v3CursorCamera
{
public:
    v3CursorCameraGame();
    ~v3CursorCameraGame() override;

    f32 GetGroundHeight(f32 x, f32 y) override;
    void MoveSide(f32 amount) override;
    // Flat unless the camera data is FLYBY and Caps Lock is off.
    void MoveForward(f32 amount) override;
    // Straight up or down, only under the FLYBY camera data.
    void MoveVertical(f32 amount) override;

    // The entity that gave the last ground height, and the junctions of that road.
    ceEntity* GetGroundEntity() const { return m_pGroundEntity; }
    const oxVector<ceEntity*>& GetGroundSubEntities() const { return m_vpGroundSubEntities; }

protected:
    // The height of the entity picked straight down at (x, y); false when no hit
    // is owned by an entity.
    bool EntityHeight(f32 x, f32 y, f32& out);

private:
    ceEntity* m_pGroundEntity = nullptr;
    oxVector<ceEntity*> m_vpGroundSubEntities;
};
