/*
 * Keeps the table of open movies and drives them. The Create methods build a movie and pass it to
 * Keep, which stores it or, if it did not open, deletes it and returns null. Init should run
 * before movies are created, because it gives Bink its memory functions and sets the sound flag
 * that the mvMovie constructor reads. UpdateMovies comes before RenderMovies in a frame, since
 * rendering uses what the update decoded.
 */
#include "mvVideoEngine.h"

#include <algorithm>

#include "mvMovie.h"
#include "mvMovieBackbuffer.h"
#include "mvMovieTexture.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfBink.h"

namespace
{
mvVideoEngine* s_pInstance = nullptr;
// Shared by all engines, so the static IsSoundOn needs no instance.
bool s_bSoundOn = false;

void* VideoAlloc(uint32_t bytes) { return oxMem::Allocate(bytes, 1, 36, E_ALLOC_RAW, __FILE__, __LINE__); }

void VideoFree(void* block)
{
    if (block)
        oxMem::Free(block, E_ALLOC_RAW, __FILE__, __LINE__);
}

void DeleteMovie(mvMovie* movie) { OX_DELETE(movie); }
} // namespace

mvVideoEngine::mvVideoEngine() = default;

mvVideoEngine::~mvVideoEngine()
{
    DestroyAllMovies();
    // Destroying an engine that is not the registered one leaves the registration alone.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

mvVideoEngine* mvVideoEngine::GetInstance() { return s_pInstance; }

void mvVideoEngine::SetInstance(mvVideoEngine* engine) { s_pInstance = engine; }

bool mvVideoEngine::IsSoundOn() { return s_bSoundOn; }

void mvVideoEngine::Init(bool soundOn, HDIGDRIVER driver)
{
    s_bSoundOn = soundOn;
    oxMem::SetupVideoAllocators();
    BinkSetMemory(VideoAlloc, VideoFree);
    if (soundOn && driver)
        BinkSetSoundSystem(BinkOpenMiles, (uintptr_t)driver);
}

// Takes ownership in both cases; the caller must not delete what it passed in.
mvMovie* mvVideoEngine::Keep(mvMovie* movie)
{
    if (!movie->IsOpened())
    {
        DeleteMovie(movie);
        return nullptr;
    }
    m_apMovieTable.push_back(movie);
    return movie;
}

mvMovie* mvVideoEngine::CreateMovieFullscreenBackbuffer(const char* path)
{
    return Keep(OX_NEW(36) mvMovieFullscreenBackbuffer(path));
}

mvMovie* mvVideoEngine::CreateMovieBackbuffer(const char* path, s32 x, s32 y, bool preload)
{
    return Keep(OX_NEW(36) mvMovieBackbuffer(path, x, y, preload));
}

mvMovie* mvVideoEngine::CreateMovieFullscreenTexture(const char* path, f32 z, bool keepAspect)
{
    return Keep(OX_NEW(36) mvMovieFullscreenTexture(path, z, keepAspect));
}

mvMovie* mvVideoEngine::CreateMovieTextureRect(const char* path, f32 x, f32 y, f32 width, f32 height, f32 z,
                                               bool preload, bool alpha)
{
    return Keep(OX_NEW(36) mvMovieFullscreenTexture(path, x, y, width, height, z, preload, alpha));
}

mvMovie* mvVideoEngine::CreateMovieTexture(const char* path, const std::shared_ptr<mvTexture>& target, bool preload)
{
    return Keep(OX_NEW(36) mvMovieTexture(path, target, preload));
}

void mvVideoEngine::UpdateMovies()
{
    // Subtitle callbacks run inside this loop, so one that creates or destroys a movie would
    // change the table while it is being walked.
    for (mvMovie* movie : m_apMovieTable)
        movie->Update();
}

void mvVideoEngine::RenderMovies()
{
    for (mvMovie* movie : m_apMovieTable)
        movie->Render();
}

bool mvVideoEngine::AreMoviesFinished() const
{
    // True for an empty table. A paused, unfinished movie or a looping one keeps the answer false.
    for (const mvMovie* movie : m_apMovieTable)
        if (!movie->IsFinished())
            return false;
    return true;
}

void mvVideoEngine::DestroyMovie(mvMovie* movie)
{
    // Compares pointers only, so a movie that is already gone is not touched by the search.
    auto it = std::find(m_apMovieTable.begin(), m_apMovieTable.end(), movie);
    static bool s_bSite = true;
    if (it == m_apMovieTable.end())
    {
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "it!=m_apMovieTable.end()",
                          "mvVideoEngine::DestroyMovie : cannot find movie to destroy");
        // Not ours (or already destroyed): deleting it could free it twice.
        return;
    }
    m_apMovieTable.erase(it);
    DeleteMovie(movie);
}

void mvVideoEngine::DestroyAllMovies()
{
    for (mvMovie* movie : m_apMovieTable)
        DeleteMovie(movie);
    m_apMovieTable.clear();
}
