#pragma once
// The particle shot's scene: one cell of 4 x 4 units for each thing the particle effect draws,
// four cells a row and three rows, seen by an orthographic camera 16 units wide and 12 high
// looking down z from (k_EyeX, 0, 0), at a fixed clock. Cells count from the top left, row by
// row; a cell's centre in the camera's frame is CellCentre (cell), in the world that plus the eye.
#include "mmMatrix44.h"
#include "oxString.h"
#include "psManager.h"

class psParticleShotScene
{
public:
    enum Cell : u32
    {
        k_Fountain,    // a spray thrown up and falling back under gravity
        k_Smoke,       // grey particles carried up by the wind
        k_Ring,        // twelve editable particles placed by handle on a circle
        k_Rotation,    // one square turned by a quarter of pi: a diamond
        k_Oriented,    // one oriented square facing (1, 0, 1): narrowed to cos 45 along x
        k_RandomSize,  // three squares of one size, each shrunk by its own draw
        k_RandomSpeed, // three squares thrown up alike, each slowed by its own draw
        k_Slowdown,    // one square thrown up whose speed falls to 0 over its life
        k_Death,       // two dying squares: one in its first life, one past it (gone)
        k_Infinite,    // one square placed near the origin, kept beside the camera
        k_Cone,        // three squares leaving along, near and across a cone's axis
        k_Atlas,       // four squares of a four-tile atlas, each at its own age
        k_CellCount
    };
    enum : u32
    {
        k_Columns = 4,
        k_Rows = 3,
        k_PixelsPerUnit = 16,
        k_Width = k_Columns * 4 * k_PixelsPerUnit,
        k_Height = k_Rows * 4 * k_PixelsPerUnit,
        k_RingParticles = 12,
    };
    static constexpr f32 k_Clock = 1.25f;
    static constexpr f32 k_EyeX = 40.f;
    static constexpr f32 k_RingRadius = 1.25f;
    // The throws of the random-speed and slowdown cells: start below the centre, speed, life.
    static constexpr f32 k_ThrowStart = -1.5f;
    static constexpr f32 k_ThrowSpeed = 2.f;
    static constexpr f32 k_ThrowLife = 2.f;
    static constexpr f32 k_AtlasLife = 2.f;

    psParticleShotScene();
    ~psParticleShotScene();

    static P3f CellCentre(u32 cell);

    // Makes the particle manager and the effects; needs a running engine.
    bool Build();
    // Draws into the current target (cleared black first) at the fixed clock.
    void Render();
    // Renders into the back buffer and saves a copy of it through the screenshot tool under the
    // name and path type (an existing file is not replaced).
    bool RenderAndSave(const oxString& fileName, u32 pathType);

    psSystemInstancePtr m_pRing;
    // The x offsets from their cell's centre of the three squares of the random cells.
    static constexpr f32 k_Spread = 1.3f;

private:
    psEmitterPtr AddEmitter(const psSystemPtr& system, u32 count, f32 life, const char* texture, f32 size);
    // The instance at the world position (not counted with the eye).
    psSystemInstancePtr Place(const psSystemPtr& system, const P3f& at, bool editable);
    // An editable instance at the cell's centre with its particles at the given offsets.
    psSystemInstancePtr PlaceParticles(const psSystemPtr& system, u32 cell, const oxVector<P3f>& offsets);
    // An editable system of one square emitter of that size thrown up as the throw cells do.
    psEmitterPtr Throw(psSystemPtr& system, f32 size);

    oxRefPtr<psManager> m_pManager;
    oxVector<psSystemInstancePtr> m_vInstances;
};
