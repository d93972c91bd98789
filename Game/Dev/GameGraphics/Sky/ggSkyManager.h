#pragma once
// The sky's owner as far as the night goes: it makes, steps and draws the moon and the stars.
// Drawing needs the render flag ShowSky (when a flag record is published) and the visible
// switch; the space view draws only the blinking stars; otherwise the moon is drawn while its
// blending is above 0 and the stars while their brightness factor is below 2.
#include "ggManager.h"
#include "ggMoon.h"
#include "ggStars.h"
#include "oxRefCounted.h"

class mgRenderContext;

class ggSkyManager : public oxRefCounted
{
public:
    ggSkyManager();
    ~ggSkyManager() override;
    ggSkyManager(const ggSkyManager&) = delete;
    ggSkyManager& operator=(const ggSkyManager&) = delete;

    // The moon and the stars (their textures, shaders and the stars file).
    void Init();
    // Frees the stars' and the moon's resources.
    void Shutdown();
    // The stars' blink clock advances by dt.
    void Update(f32 dt);
    void Render(const mgRenderContext& context);

    void SetSpaceView(bool on) { m_bSpaceView = on; }
    bool IsSpaceView() const { return m_bSpaceView; }
    void SetVisible(bool on) { m_bVisible = on; }
    bool IsVisible() const { return m_bVisible; }
    ggMoon& GetMoon() { return *m_pMoon; }
    ggStars& GetStars() { return *m_pStars; }

private:
    ggMoonPtr m_pMoon;
    ggStarsPtr m_pStars;
    bool m_bSpaceView = false;
    bool m_bVisible = true;
};
typedef oxRefPtr<ggSkyManager> ggSkyManagerPtr;

// The sky manager as the graphics root's sky object: Init at the root's sky step, stepped by
// its frame update, shut down at Exit.
class ggSkyMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggSkyMember();
    void Init(ggManager&) override { m_pSky->Init(); }
    void Update(bool, f32 dt) override { m_pSky->Update(dt); }
    void Exit() override { m_pSky->Shutdown(); }
    ggSkyManager& GetManager() { return *m_pSky; }

private:
    ggSkyManagerPtr m_pSky;
};
