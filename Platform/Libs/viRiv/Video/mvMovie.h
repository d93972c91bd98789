#pragma once
// One movie decoded on the movie library's clock; its kinds put each frame on screen.
#include <string>

#include "oxTypes.h"
#include "tfBink.h"

class mvMovie;
class mvSubtitle;

typedef void (*mvSubtitleCallback)(mvMovie* movie, const char* text, void* userData);

class mvMovie
{
public:
    mvMovie(const char* path, bool preload, bool alpha);
    virtual ~mvMovie();
    mvMovie(const mvMovie&) = delete;
    mvMovie& operator=(const mvMovie&) = delete;

    virtual void Update();
    virtual void Render() = 0;

    void Rewind();
    f32 GetCurrentTime();
    f32 GetMaxTime();
    bool SetSubtitles(const char* path, mvSubtitleCallback callback, void* userData);

    bool IsOpened() const { return m_bOpened; }
    bool IsAlpha() const { return m_bAlpha; }
    bool IsLoop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    bool IsPaused() const { return m_bPaused; }
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsFinished() const { return m_bFinished; }
    bool IsFrameReady() const { return m_bFrameReady; }
    HBINK GetBinkHandle() const { return m_hBink; }
    mvSubtitle* GetSubtitles() const { return m_pSubtitles; }

protected:
    // Copies the current frame into a mapped texture at (x, y), clipped to its rows.
    void CopyFrameTo(void* data, u32 rowPitch, u32 rows, u32 x, u32 y);

    HBINK m_hBink;
    bool m_bOpened;
    bool m_bAlpha;
    bool m_bLoop;
    bool m_bPaused;
    bool m_bFinished;
    bool m_bFrameReady;
    mvSubtitle* m_pSubtitles;
    mvSubtitleCallback m_pfnSubtitleCallback;
    void* m_pUserData;
};
