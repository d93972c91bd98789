#pragma once
// The cursor of the earth view. The left button's press and release go to the planet
// icons; every other operation of the base leaves the city as it is.
#include "v3Cursor.h"

class v3CursorEV : public v3Cursor
{
public:
    v3CursorEV();
    ~v3CursorEV() override;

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
