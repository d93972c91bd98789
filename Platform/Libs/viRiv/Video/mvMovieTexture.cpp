/*
 * Puts movie frames into a texture and, for the full-screen kind, draws that texture as a screen
 * rectangle. A frame goes from the Bink handle into the mapped staging texture and from there into
 * the target. The plain kind may be given its target by the caller; the full-screen kind makes its
 * own through the engine link and hands it back on destruction. If the screen or the texture
 * cannot be had, the movie is closed again, so the engine sees it as not opened.
 */
#include "mvMovieTexture.h"

#include <algorithm>

#include "mvEngineLink.h"
#include "oxLog.h"

mvMovieTexture::mvMovieTexture(const char* path, bool preload, bool alpha)
    : mvMovie(path, preload, alpha)
    , m_s32X(0)
    , m_s32Y(0)
{}

mvMovieTexture::mvMovieTexture(const char* path, const std::shared_ptr<mvTexture>& target, bool preload)
    : mvMovie(path, preload, false)
    , m_pTarget(target)
    , m_s32X(0)
    , m_s32Y(0)
{
    if (m_pTarget)
        m_pStaging = m_pTarget->ExtractMipLevel(0);
}

mvMovieTexture::~mvMovieTexture()
{
    m_pStaging.reset();
    m_pTarget.reset();
}

void mvMovieTexture::Render()
{
    if (!m_bFrameReady || !m_bOpened || !m_pTarget)
        return;
    // A target made by MakeTarget appears only after the base constructor has run, so its staging
    // copy is taken at the first frame. It is taken once: the area the movie does not cover keeps
    // the target's first content.
    if (!m_pStaging)
        m_pStaging = m_pTarget->ExtractMipLevel(0);
    if (!m_pStaging)
        return;
    void* data = nullptr;
    u32 rowPitch = 0, depthPitch = 0;
    if (!m_pStaging->Map(data, rowPitch, depthPitch))
        return;
    CopyFrameTo(data, rowPitch, m_pStaging->GetHeight(), (u32)std::max(0, m_s32X), (u32)std::max(0, m_s32Y));
    m_pStaging->Unmap();
    m_pStaging->CopyInto(*m_pTarget);
}

mvMovieFullscreenTexture::mvMovieFullscreenTexture(const char* path, f32 z, bool keepAspect)
    : mvMovieTexture(path, false, false)
    , m_f32PosX(0)
    , m_f32PosY(0)
    , m_f32Width(0)
    , m_f32Height(0)
    , m_f32Z(z)
    , m_bVisible(true)
{
    mvEngineLink* link = mvEngineLink::Get();
    std::shared_ptr<mvTexture> back = link ? link->GetBackBuffer() : nullptr;
    if (m_bOpened && !back)
    {
        OX_ERROR("VIDEO", "mvMovieFullscreenTexture : no back buffer to size %s", path ? path : "");
        BinkClose(m_hBink);
        m_hBink = nullptr;
        m_bOpened = false;
    }
    // Catches a movie that failed to open as well as one closed just above; past this point both
    // back and m_hBink are set.
    if (!m_bOpened)
        return;
    const f32 W = (f32)back->GetWidth(), H = (f32)back->GetHeight();
    const f32 w = (f32)m_hBink->Width, h = (f32)m_hBink->Height;
    // With keepAspect the texture gets the screen's shape at the movie's scale, so stretching it
    // over the screen leaves bands instead of distorting the picture.
    u32 texWidth, texHeight;
    if (keepAspect && w / h > W / H)
    {
        texWidth = m_hBink->Width;
        // 1280x720 on a 1920x1200 screen: 1200 * (1280 / 1920) = 800 rows, and the movie starts at
        // row 40.
        texHeight = (u32)(H * (w / W));
        m_s32Y = ((s32)texHeight - (s32)m_hBink->Height) / 2;
    }
    else if (keepAspect)
    {
        texHeight = m_hBink->Height;
        // 640x480 on 1920x1080: 1920 * (480 / 1080) is cut to 853 columns, and the movie starts at
        // column 106.
        texWidth = (u32)(W * (h / H));
        m_s32X = ((s32)texWidth - (s32)m_hBink->Width) / 2;
    }
    else
    {
        const u32 uScreenWidth = back->GetWidth(), uScreenHeight = back->GetHeight();
        static bool s_bSite = true;
        if (!((m_hBink->Width <= uScreenWidth) && (m_hBink->Height <= uScreenHeight)))
            oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__,
                              "(m_hBink->Width <= uScreenWidth) && (m_hBink->Height <= uScreenHeight)",
                              "mvMovieFullscreenTexture::mvMovieFullscreenTexture : movie cannot fit in screen");
        texWidth = uScreenWidth;
        texHeight = uScreenHeight;
        m_s32X = ((s32)uScreenWidth - (s32)m_hBink->Width) / 2;
        m_s32Y = ((s32)uScreenHeight - (s32)m_hBink->Height) / 2;
    }
    // A movie larger than its texture starts at the corner; the copy clips the rest.
    m_s32X = std::max(0, m_s32X);
    m_s32Y = std::max(0, m_s32Y);
    m_f32Width = W;
    m_f32Height = H;
    // Must come last: on failure it closes the movie and clears m_hBink, whose size is read above.
    MakeTarget(texWidth, texHeight);
}

mvMovieFullscreenTexture::mvMovieFullscreenTexture(const char* path, f32 x, f32 y, f32 width, f32 height, f32 z,
                                                   bool preload, bool alpha)
    : mvMovieTexture(path, preload, alpha)
    , m_f32PosX(x)
    , m_f32PosY(y)
    , m_f32Width(width)
    , m_f32Height(height)
    , m_f32Z(z)
    , m_bVisible(true)
{
    // The texture has the movie's own size; drawing stretches it to the rectangle asked for.
    if (m_bOpened)
        MakeTarget(m_hBink->Width, m_hBink->Height);
}

void mvMovieFullscreenTexture::MakeTarget(u32 width, u32 height)
{
    mvEngineLink* link = mvEngineLink::Get();
    if (link)
        m_pTarget = link->CreateDynamicTexture(width, height, MV_FORMAT_B8G8R8A8_UNORM, 1, 0);
    if (!m_pTarget)
    {
        OX_ERROR("VIDEO", "mvMovieFullscreenTexture : no texture of %u x %u for the movie", width, height);
        BinkClose(m_hBink);
        m_hBink = nullptr;
        m_bOpened = false;
    }
}

mvMovieFullscreenTexture::~mvMovieFullscreenTexture()
{
    mvEngineLink* link = mvEngineLink::Get();
    // Runs before the base destructor drops m_pTarget, so the texture can still be handed over.
    if (link && m_pTarget)
        link->ReleaseDynamicTexture(m_pTarget);
}

void mvMovieFullscreenTexture::Render()
{
    // A hidden movie still advances in Update; frames that come due meanwhile are just not copied.
    if (!m_bVisible)
        return;
    mvMovieTexture::Render();
    mvEngineLink* link = mvEngineLink::Get();
    if (m_pTarget && link)
        link->DrawRectTextured(m_f32PosX, m_f32PosY, m_f32Width, m_f32Height, m_f32Z, m_pTarget);
}
