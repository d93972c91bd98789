#pragma once
// The particle editing cursor: in the game scene a left click picks the particle system under
// the mouse (and opens the particle placement on it) or an entity (and opens the entity
// particle placement on it, switching to the placement cursor); the mouse moves feed an open
// entity particle placement; a right click drops the selection and closes the placement. It
// selects no entity itself and ignores Suppr.
#include "v3CursorPlay.h"
#include "mmPntFwd.h"

class vplPlacementManager;

class v3CursorParticles : public v3CursorPlay
{
public:
    // The Lua chunk that opens the particle placement.
    static constexpr const char* k_szOpenParticlePlacement =
        "Command:Post( \"OPENPLACEMENT\", \"Internal/Particle/Particle.class\", \"\" )";

    v3CursorParticles();
    ~v3CursorParticles() override;

    void Activate(bool active) override;
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
    void SelectOnly(ceEntity* entity) override;

private:
    // The view's placement manager (the registered one without a view manager).
    static vplPlacementManager* Placement();
    // The first entity along the ray; null when nothing owned is hit first or the ground or a
    // road junction is in front.
    static ceEntity* PickEntity(const P3f& origin, const P3f& direction);
};
