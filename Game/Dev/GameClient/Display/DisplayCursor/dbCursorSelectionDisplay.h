#pragma once
// The selection display: the entities the view cursors have selected, each listed once in the
// order of selection, highlighted while listed (through the display's entity highlight service:
// white at 0.6 opacity) and outlined every frame while it is valid.
#include "dbCursorDisplay.h"
#include "mpColor.h"
#include "oxVector.h"

class ceEntity;
class mgShape3D;

class dbCursorSelectionDisplay : public dbCursorDisplay
{
public:
    // The outline's colour.
    static constexpr u8 k_aOutlineColour[4] = {255, 255, 128, 255};
    // How far the outline stands above the footprint and the surfaces.
    static constexpr f32 k_fOutlineLift = 0.5f;
    // The highlight's opacity while switched on.
    static constexpr f32 k_fHighlightOpacity = 0.6f;

    dbCursorSelectionDisplay() = default;
    ~dbCursorSelectionDisplay() override = default;

    // The highlight colour becomes opaque white.
    bool Init() override;
    void Update(const cglTimeDesc&) override {}
    // The outline of every valid entity on the engine's 3D shapes; invalid ones stay listed.
    void Render() override;
    void RenderOn(mgShape3D& shapes) const;
    // Takes out every entity of that scene, leaving its highlight as it is.
    void Reset(s32 scene) override;

    // A new entity is appended and highlighted; a listed one is left as it is.
    void Add(ceEntity* entity);
    // A listed entity loses its highlight and its place; another is left alone.
    void Remove(ceEntity* entity);
    bool Contains(const ceEntity* entity) const;

    const oxVector<ceEntity*>& GetSelection() const { return m_vSelection; }
    const mgColor& GetHighlightColour() const { return m_HighlightColour; }
    // The outline of one entity on those shapes (and of its company's members).
    static void s_DrawOutline(ceEntity& entity, mgShape3D& shapes);

private:
    // The highlight state (the display's colour and the switch) handed to the highlight service.
    void SwitchHighlight(ceEntity& entity, bool on) const;

    oxVector<ceEntity*> m_vSelection;
    mgColor m_HighlightColour;
};
