#pragma once
// The cursor of the planet editor: it picks the continents placed on the planet view's sphere
// (the one whose direction is nearest the point under the mouse, within a dot product strictly
// above 0.995), selects, moves, turns, scales, links and deletes them. The selection lives in
// the planet view; the arrows never move the camera here.
#include "mmPnt.h"
#include "v3Cursor.h"

class ggPlanetManager;

class v3CursorPlanetEditor : public v3Cursor
{
public:
    // A continent is hovered only above this dot product with the picked direction.
    static constexpr f32 k_fHoverDot = 0.995f;
    // Degrees to radians for the turn, and the scale per pixel.
    static constexpr f32 k_fTurnPerPixel = 0.017453292f;
    static constexpr f32 k_fScalePerPixel = 0.01f;

    v3CursorPlanetEditor();
    ~v3CursorPlanetEditor() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite() override;
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    // Every arrow is taken: true.
    bool OnCursorArrow(const camEvent& event) override;
    // The selected continent leaves the planet and is deleted; nothing is selected or hovered
    // afterwards (nothing happens for a selection out of range).
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    // In the link mode the hovered continent is linked with the selected one.
    void OnMouseDownRight(const camEvent& event) override;
    bool OnMouseUpRight(const camEvent& event) override;

    bool HasItemHit() const { return m_bItemHit; }
    const P3f& GetCurrentHit() const { return m_CurrentHit; }

protected:
    // The planet view of the game graphics (null: none).
    virtual ggPlanetManager* FindPlanet() const;
    // The point under the mouse on the active scene, through the active camera: true with it.
    virtual bool CastMouseRay(const camEvent& event, P3f& hit) const;

private:
    // The current hit, as a unit direction from the planet's centre; false on no hit.
    bool Pick(const camEvent& event);
    // The hovered continent found anew under the mouse (none when the pick misses).
    void HoverPick(ggPlanetManager& planet, const camEvent& event);

    bool m_bRightDown = false;
    bool m_bLeftDown = false;
    bool m_bItemHit = false;
    P3f m_CurrentHit = P3f(0.f, 0.f, 0.f);
    P3f m_PreviousHit = P3f(0.f, 0.f, 0.f);
};
