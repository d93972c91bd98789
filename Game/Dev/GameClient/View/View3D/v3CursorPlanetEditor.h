#pragma once
// The cursor of the planet editor. It answers every operation of the base without acting:
// input, updates and activation leave the city as it is.
#include "v3Cursor.h"

class v3CursorPlanetEditor : public v3Cursor
{
public:
    v3CursorPlanetEditor();
    ~v3CursorPlanetEditor() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite() override;
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
};
