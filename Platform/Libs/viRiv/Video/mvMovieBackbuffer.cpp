/*
 * Plays a movie onto the back buffer through a mappable copy of the screen taken once, in the
 * constructor. Render writes the frame into that copy and then copies all of it back, so the area
 * round the movie keeps showing the screen as it was at creation. The full-screen kind only works
 * out a centred position once its base has opened the movie.
 */
#include "mvMovieBackbuffer.h"

#include <algorithm>

#include "mvEngineLink.h"
#include "oxLog.h"

mvMovieBackbuffer::mvMovieBackbuffer(const char* path, s32 x, s32 y, bool preload)
    : mvMovie(path, preload, false)
    , m_s32X(x)
    , m_s32Y(y)
{
    mvEngineLink* link = mvEngineLink::Get();
    std::shared_ptr<mvTexture> back = link ? link->GetBackBuffer() : nullptr;
    if (back)
        m_pScreenCopy = back->ExtractMipLevel(0);
    else if (m_bOpened)
    {
        // Nowhere to draw: the movie does not open.
        OX_ERROR("VIDEO", "mvMovieBackbuffer : no back buffer to play %s into", path ? path : "");
        // Clearing the handle keeps the base destructor from closing it again, and the cleared
        // flag makes mvVideoEngine::Keep delete the movie.
        BinkClose(m_hBink);
        m_hBink = nullptr;
        m_bOpened = false;
    }
}

mvMovieBackbuffer::~mvMovieBackbuffer() { m_pScreenCopy.reset(); }

void mvMovieBackbuffer::Render()
{
    mvEngineLink* link = mvEngineLink::Get();
    // m_bFrameReady is not tested here: the screen copy goes out on each render, even when no new
    // frame was due.
    if (!m_bOpened || !m_pScreenCopy || !link)
        return;
    void* data = nullptr;
    u32 rowPitch = 0, depthPitch = 0;
    if (m_pScreenCopy->Map(data, rowPitch, depthPitch))
    {
        // The texture's own height bounds the copy, so a frame placed low never runs past it.
        CopyFrameTo(data, rowPitch, m_pScreenCopy->GetHeight(), (u32)std::max(0, m_s32X), (u32)std::max(0, m_s32Y));
        m_pScreenCopy->Unmap();
    }
    if (std::shared_ptr<mvTexture> back = link->GetBackBuffer())
        m_pScreenCopy->CopyInto(*back);
}

mvMovieFullscreenBackbuffer::mvMovieFullscreenBackbuffer(const char* path) : mvMovieBackbuffer(path, 0, 0, false)
{
    if (!m_bOpened || !m_pScreenCopy)
        return;
    const u32 uScreenWidth = m_pScreenCopy->GetWidth();
    const u32 uScreenHeight = m_pScreenCopy->GetHeight();
    static bool s_bSite = true;
    if (!((m_hBink->Width <= uScreenWidth) && (m_hBink->Height <= uScreenHeight)))
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__,
                          "(m_hBink->Width <= uScreenWidth) && (m_hBink->Height <= uScreenHeight)",
                          "mvMovieFullscreenBackbuffer::mvMovieFullscreenBackbuffer : movie cannot fit in screen");
    // A movie larger than the screen starts at the corner; the copy clips the rest.
    m_s32X = std::max(0, ((s32)uScreenWidth - (s32)m_hBink->Width) / 2);
    // Signed arithmetic matters: 1200 rows on a screen of 1080 give -60, which becomes 0, where
    // unsigned values would wrap.
    m_s32Y = std::max(0, ((s32)uScreenHeight - (s32)m_hBink->Height) / 2);
}
