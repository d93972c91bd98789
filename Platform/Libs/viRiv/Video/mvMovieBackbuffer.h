#pragma once
#include <memory>

#include "mvMovie.h"

class mvTexture;

// Copies every frame into a copy of the screen taken at creation, then onto the back buffer.
class mvMovieBackbuffer : public mvMovie
{
public:
    mvMovieBackbuffer(const char* path, s32 x, s32 y, bool preload);
    ~mvMovieBackbuffer() override;
    void Render() override;

    s32 GetX() const { return m_s32X; }
    s32 GetY() const { return m_s32Y; }
    const std::shared_ptr<mvTexture>& GetScreenCopy() const { return m_pScreenCopy; }

protected:
    std::shared_ptr<mvTexture> m_pScreenCopy;
    s32 m_s32X;
    s32 m_s32Y;
};

// A back-buffer movie centred on the screen.
class mvMovieFullscreenBackbuffer : public mvMovieBackbuffer
{
public:
    explicit mvMovieFullscreenBackbuffer(const char* path);
};
