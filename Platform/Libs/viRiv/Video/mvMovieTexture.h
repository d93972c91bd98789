/*
 * Declares the movies that end up in a texture. Update in the base class decides whether a frame
 * is new, and Render here copies it only then. The full-screen kind adds the drawing, which it
 * repeats on each visible render whether or not the frame changed.
 */
#pragma once
#include <memory>

#include "mvMovie.h"

class mvTexture;

// Copies each new frame into a texture (through a mappable staging copy).
class mvMovieTexture : public mvMovie
{
public:
    mvMovieTexture(const char* path, bool preload, bool alpha);
    mvMovieTexture(const char* path, const std::shared_ptr<mvTexture>& target, bool preload);
    ~mvMovieTexture() override;
    void Render() override;

    const std::shared_ptr<mvTexture>& GetTarget() const { return m_pTarget; }
    const std::shared_ptr<mvTexture>& GetStaging() const { return m_pStaging; }
    s32 GetX() const { return m_s32X; }
    s32 GetY() const { return m_s32Y; }

protected:
    // Null until MakeTarget runs when the constructor without a target is used.
    std::shared_ptr<mvTexture> m_pTarget;
    // Has the target's size and is kept between frames.
    std::shared_ptr<mvTexture> m_pStaging;
    // Where the movie's top left pixel lands in the texture, not on the screen.
    s32 m_s32X;
    s32 m_s32Y;
};

// A texture movie drawn as a screen rectangle: full screen, or a given rectangle.
class mvMovieFullscreenTexture : public mvMovieTexture
{
public:
    mvMovieFullscreenTexture(const char* path, f32 z, bool keepAspect);
    mvMovieFullscreenTexture(const char* path, f32 x, f32 y, f32 width, f32 height, f32 z, bool preload, bool alpha);
    ~mvMovieFullscreenTexture() override;
    void Render() override;

    f32 GetPosX() const { return m_f32PosX; }
    f32 GetPosY() const { return m_f32PosY; }
    f32 GetWidth() const { return m_f32Width; }
    f32 GetHeight() const { return m_f32Height; }
    f32 GetZ() const { return m_f32Z; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }

private:
    // Closes the movie when no texture can be made.
    void MakeTarget(u32 width, u32 height);

    f32 m_f32PosX, m_f32PosY, m_f32Width, m_f32Height;
    f32 m_f32Z;
    bool m_bVisible;
};
