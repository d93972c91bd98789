#pragma once
// The stand-in's reader of cursor files: the first image of a static cursor (.cur, or an icon
// file) or the first frame of an animated one (.ani). Every count and size is checked against
// the bytes present, so a damaged file gives a reason and no image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct tfWin32CursorImage
{
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iHotX = 0;
    int m_iHotY = 0;
    std::vector<uint8_t> m_vRgba; // width x height RGBA8 pixels, rows top first
};

// False with the reason when the bytes hold no readable cursor image.
bool tfWin32ReadCursorFile(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why);
