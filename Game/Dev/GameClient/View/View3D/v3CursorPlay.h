#pragma once
// The cursor of the city at play: it keeps at most one selected entity (the first of the
// selection list) and shows it in the display's selection highlight. Its clicks, Suppr and
// Escape become CursorPlay view commands that run at the next fixed step; the arrows are left
// to the cursor camera.
#include "v3Cursor.h"

class dbCursorSelectionDisplay;

class v3CursorPlay : public v3Cursor
{
public:
    v3CursorPlay();
    ~v3CursorPlay() override;

    bool Init() override;
    bool Exit() override;
    // Takes the selection highlight of the display of the view context (the display cursor
    // manager's when the context names no display).
    bool Ignite() override;
    // Lets the highlight go.
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    void OnSelect(ceEntity* entity) override;
    // Deselects only when the entity is the selected one.
    void OnDeselect(ceEntity* entity) override;
    void OnDeselectAll() override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    void OnCursorSuppr(const camEvent& event) override;
    bool OnCursorEsc(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;

    // The selection becomes that entity alone (null: nothing); the highlight loses the
    // previous one and gains the new one only when they differ. No message is sent.
    void SelectSingle(ceEntity* entity);
    ceEntity* GetSelected() const { return GetSelection().empty() ? nullptr : GetSelection().front(); }
    dbCursorSelectionDisplay* GetHighlight() const { return m_pHighlight; }

private:
    dbCursorSelectionDisplay* m_pHighlight = nullptr;
};
