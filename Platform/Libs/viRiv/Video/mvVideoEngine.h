/*
 * The engine is the owner, and callers only borrow the pointers it returns. A pointer ends with
 * DestroyMovie, DestroyAllMovies or the engine itself.
 */
#pragma once
// Owns every open movie, updates and draws them once per frame, and sets up the movie
// library's memory and sound.
#include <memory>

#include "oxGlobals.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "tfMilesTypes.h"

class mvMovie;
class mvTexture;

class mvVideoEngine : public oxGlobalObject
{
public:
    mvVideoEngine();
    ~mvVideoEngine() override;
    mvVideoEngine(const mvVideoEngine&) = delete;
    mvVideoEngine& operator=(const mvVideoEngine&) = delete;

    // The registered engine, or null; registering does not transfer ownership.
    static mvVideoEngine* GetInstance();
    static void SetInstance(mvVideoEngine* engine);
    static bool IsSoundOn();

    void Init(bool soundOn, HDIGDRIVER driver);
    // The Create methods return null when the movie cannot be opened, or when the screen or
    // texture its kind needs is not available.
    mvMovie* CreateMovieFullscreenBackbuffer(const char* path);
    mvMovie* CreateMovieBackbuffer(const char* path, s32 x, s32 y, bool preload);
    mvMovie* CreateMovieFullscreenTexture(const char* path, f32 z, bool keepAspect);
    mvMovie* CreateMovieTextureRect(const char* path, f32 x, f32 y, f32 width, f32 height, f32 z, bool preload,
                                    bool alpha);
    mvMovie* CreateMovieTexture(const char* path, const std::shared_ptr<mvTexture>& target, bool preload);
    void UpdateMovies();
    void RenderMovies();
    bool AreMoviesFinished() const;
    void DestroyMovie(mvMovie* movie);
    void DestroyAllMovies();

    u32 GetMovieCount() const { return (u32)m_apMovieTable.size(); }

private:
    mvMovie* Keep(mvMovie* movie);

    // In creation order, which is also the order of updating and drawing.
    oxVector<mvMovie*> m_apMovieTable;
};
