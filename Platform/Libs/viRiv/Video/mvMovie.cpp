/*
 * Plays one Bink movie: the constructor opens it, Update decodes the frame that is due and moves
 * the subtitles along, and the derived kinds fetch the pixels through CopyFrameTo in their Render.
 * Subtitle time comes from the decoded frame number, so the text keeps step with the picture.
 * m_bOpened tells the derived kinds and the engine whether the movie can be used.
 */
#include "mvMovie.h"

#include "mvSubtitle.h"
#include "mvVideoEngine.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Folds ASCII letters only; other bytes must match exactly. "B" followed by "b" counts as no
// change.
bool SameTextNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = (char)(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

mvMovie::mvMovie(const char* path, bool preload, bool alpha)
    : m_hBink(nullptr)
    , m_bOpened(false)
    , m_bAlpha(alpha)
    , m_bLoop(false)
    , m_bPaused(true)
    , m_bFinished(false)
    , m_bFrameReady(false)
    , m_pSubtitles(nullptr)
    , m_pfnSubtitleCallback(nullptr)
    , m_pUserData(nullptr)
{
    const u32 flags = (preload ? BINKPRELOADALL : 0u) | (alpha ? BINKALPHA : 0u);
    m_hBink = BinkOpen(path ? path : "", flags);
    static bool s_bSite = true;
    if (!m_hBink)
    {
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "m_hBink",
                          "mvMovieBackbuffer::mvMovieBackbuffer : unable to open bink handle to file %s",
                          path ? path : "");
        return;
    }
    m_bOpened = true;
    BinkSetSoundOnOff(m_hBink, mvVideoEngine::IsSoundOn() ? 1 : 0);
}

mvMovie::~mvMovie()
{
    if (m_hBink)
        BinkClose(m_hBink);
    m_hBink = nullptr;
    m_bOpened = false;
    OX_DELETE(m_pSubtitles);
    m_pSubtitles = nullptr;
}

void mvMovie::Update()
{
    if (m_bPaused)
    {
        // Cleared so that a texture movie does not copy the same frame again while paused.
        m_bFrameReady = false;
        return;
    }
    m_bFrameReady = BinkWait(m_hBink) == 0;
    if (m_bFrameReady && m_bOpened)
    {
        BinkDoFrame(m_hBink);
        // The last frame is not advanced past, so its picture stays unless looping sends the movie
        // back to frame 1.
        if (m_hBink->FrameNum != m_hBink->Frames)
            BinkNextFrame(m_hBink);
        else if (m_bLoop)
            Rewind();
        else
            m_bFinished = true;
    }
    if (m_pSubtitles)
    {
        m_pSubtitles->Update(GetCurrentTime());
        // The end of a line is a change too; the callback then gets an empty string.
        if (!SameTextNoCase(m_pSubtitles->GetCurrentText(), m_pSubtitles->GetPreviousText()) && m_pfnSubtitleCallback)
            m_pfnSubtitleCallback(this, m_pSubtitles->GetCurrentText().c_str(), m_pUserData);
    }
}

void mvMovie::Rewind()
{
    BinkGoto(m_hBink, 1, 0);
    m_bFinished = false;
}

f32 mvMovie::GetCurrentTime()
{
    static bool s_bSite = true;
    if (!m_hBink)
    {
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "m_hBink",
                          "mvMovie::GetCurrentTime, Bink movie invalid");
        return 0.0f;
    }
    // At 30000/1001 frames per second one decoded frame gives 1 * 1000 / 29.97, about 33.37 ms.
    return m_hBink->LastFrameNum * 1000.0f / ((f32)m_hBink->FrameRate / (f32)m_hBink->FrameRateDiv);
}

f32 mvMovie::GetMaxTime()
{
    static bool s_bSite = true;
    if (!m_hBink)
    {
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "m_hBink", "mvMovie::GetMaxTime, Bink movie invalid");
        return 0.0f;
    }
    return m_hBink->Frames * 1000.0f / ((f32)m_hBink->FrameRate / (f32)m_hBink->FrameRateDiv);
}

bool mvMovie::SetSubtitles(const char* path, mvSubtitleCallback callback, void* userData)
{
    OX_DELETE(m_pSubtitles);
    m_pSubtitles = OX_NEW(36) mvSubtitle;
    m_pfnSubtitleCallback = callback;
    m_pUserData = userData;
    // The length is needed to spread lines without times over the movie. After a failed load the
    // entry list is empty, so the callback stays silent.
    return m_pSubtitles->Load(path, GetMaxTime());
}

void mvMovie::CopyFrameTo(void* data, u32 rowPitch, u32 rows, u32 x, u32 y)
{
    BinkCopyToBuffer(m_hBink, data, (s32)rowPitch, rows, x, y, BINKCOPYALL | BINKSURFACE32A);
}
