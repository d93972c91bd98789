#pragma once
// Draws the interface movies' shapes with the 3D engine: rectangles and pictures through its
// 2D shape drawer, texts with its installed font, over whatever the frame drew before. Every
// call finds the engine anew; without one (or without a font, for texts) nothing is drawn.
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "tfGFx.h"

namespace WrapperDx11
{
class Texture;
} // namespace WrapperDx11

class vinMovieDrawSink : public GFxDrawSink
{
public:
    void FillRect(float x, float y, float w, float h, uint32_t colour) override;
    void OutlineRect(float x, float y, float w, float h, uint32_t colour) override;
    void DrawImage(const std::string& path, float x, float y, float w, float h) override;
    // Characters the font lacks are left out; the font height is the size rounded, at least 1.
    void DrawText(const std::string& font, float size, uint32_t colour, TextAlign align, float x, float y, float w,
                  float h, const std::u16string& text) override;
    // Drops the pictures loaded so far (they are loaded again when next drawn).
    void ReleaseImages() { m_mImages.clear(); }

private:
    std::map<std::string, boost::shared_ptr<WrapperDx11::Texture>> m_mImages;
};
