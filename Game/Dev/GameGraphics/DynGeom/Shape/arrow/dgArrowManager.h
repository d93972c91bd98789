#pragma once
// The list of display arrows: each has a kind, a remaining value (100 when new)
// and a colour whose alpha follows the value as the arrows fade. Arrows are
// made and deleted through the manager, which hands out handles (never 0).
#include <vector>

#include "oxTypes.h"

struct dgArrow
{
    u32 m_uHandle = 0;
    s32 m_iKind = 0;
    f32 m_fValue = 100.0f;
    f32 m_fWidth = 1.0f;
    u8 m_aColor[4] = {255, 255, 255, 255}; // RGBA
};

class dgArrowManager
{
public:
    // An arrow at or below this value is deleted by the fading.
    static constexpr f32 s_fDeleteValue = 0.01f;

    // The program's arrow list.
    static dgArrowManager& s_Get();

    // A new arrow of that kind, value, width and colour; its handle.
    u32 CreateArrow(s32 kind, f32 value, f32 width, const u8 (&rgba)[4]);
    // False when no arrow has the handle.
    bool DeleteArrow(u32 handle);
    void DeleteAllArrows();
    // Every arrow of the kind loses the amount of its value: at 0.01 or less it is
    // deleted, otherwise its alpha becomes value × 255 / 100, truncated to a byte.
    void FadeArrows(s32 kind, f32 amount);

    const dgArrow* FindArrow(u32 handle) const;
    const std::vector<dgArrow>& GetArrows() const { return m_vArrows; }

private:
    std::vector<dgArrow> m_vArrows;
    u32 m_uNextHandle = 1;
};
