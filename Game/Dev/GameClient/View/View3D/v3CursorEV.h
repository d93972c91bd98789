#pragma once
// The cursor of the earth view. The left button's press and release go to the planet
// icons; Page Up and Page Down are taken so that the camera keeps its height (the other arrows
// move the earth-view camera); every other operation leaves the city as it is.
#include "v3Cursor.h"

class v3CursorEV : public v3Cursor
{
public:
    static constexpr u32 k_uPageUp = 0x21;
    static constexpr u32 k_uPageDown = 0x22;

    v3CursorEV();
    ~v3CursorEV() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite() override;
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    // True (taken) for Page Up and Page Down only.
    bool OnCursorArrow(const camEvent& event) override;
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
};
