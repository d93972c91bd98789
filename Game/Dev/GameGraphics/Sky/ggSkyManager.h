#pragma once
// The sky's owner: the dome (scattered, or four cube maps of a chosen environment), the moon,
// the stars and the falling stars of the night. It lists the cube-map environments of
// "Data/Gfx/Sky/Cubemaps" (each a stem followed by "_day.", "_sunrise.", "_sunset.", "_night."
// or "_env."), chooses one for the dome and the night-and-day manager, and switches the
// "_SCATTERING" define. Drawing needs the render flag ShowSky (when a flag record is published)
// and the visible switch; the space view draws only the blinking stars.
#include "ggFallingStarTimer.h"
#include "ggManager.h"
#include "ggMoon.h"
#include "ggSkyDome.h"
#include "ggSkyEnvironment.h"
#include "ggStars.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"

class mgRenderContext;
class ndManager;
class oxStringList;
class psSystemInstance;

class ggSkyManager : public oxRefCounted
{
public:
    static const char* const s_CubemapFolder; // "Data/Gfx/Sky/Cubemaps"
    static const char* const s_FallingStar;   // "Data/Gfx/Particles/falling_star.particles"
    static const char* const s_FallingStar2;  // "Data/Gfx/Particles/falling_star2.particles"

    ggSkyManager();
    ~ggSkyManager() override;
    ggSkyManager(const ggSkyManager&) = delete;
    ggSkyManager& operator=(const ggSkyManager&) = delete;

    // The dome with the shading state (when there is one), the moon and the stars, the
    // falling-star timer and the environment list.
    void Init(ggShaderSettings* settings = nullptr);
    // Empties the falling stars, then frees the stars', the moon's and the dome's resources.
    void Shutdown();
    // The stars' blink clock; at night (with margin, the sky shown and visible, not the space
    // view) the falling-star timer; the finished falling stars are dropped.
    void Update(f32 dt);
    void Render(const mgRenderContext& context);

    // Adds "_SCATTERING" ("true") when switched off, removes it when switched on and defined;
    // the graphics root then rebuilds its shaders.
    void SetScattering(bool on);
    bool IsScattering() const { return m_bScattering; }

    // Rebuilds the list from the entries of a folder listing; an entry outside
    // "Data/Gfx/Sky/" is refused with an Error.
    void BuildEnvironments(const oxStringList& paths);
    u32 GetEnvironmentCount() const { return (u32)m_vEnvironments.size(); }
    // min(index, count - 1), and -1 for anything below.
    s32 ClampEnvironment(s32 index) const;
    // The name at the clamped index, "" for -1.
    oxString GetEnvironmentName(s32 index) const;
    const ggSkyEnvironment* GetEnvironment(s32 index) const;
    // The clamped index becomes current: its cube maps go to the dome and its file overrides
    // the night-and-day manager's (-1: none of either); the answer of LoadEnvironment, false
    // without a night-and-day manager.
    bool SelectEnvironment(s32 index);
    // The first environment of that name (case ignored), else -1.
    bool SelectEnvironmentByName(const oxString& name);
    s32 GetCurrentEnvironment() const { return m_iCurrent; }

    // The timer's callback: one of the two falling-star systems far ahead of the eye.
    void SpawnFallingStar();
    u32 GetFallingStarCount() const { return (u32)m_vFallingStars.size(); }

    void SetNightDay(ndManager* nightDay) { m_pNightDay = nightDay; }
    void SetSpaceView(bool on) { m_bSpaceView = on; }
    bool IsSpaceView() const { return m_bSpaceView; }
    void SetVisible(bool on) { m_bVisible = on; }
    bool IsVisible() const { return m_bVisible; }
    ggMoon& GetMoon() { return *m_pMoon; }
    ggStars& GetStars() { return *m_pStars; }
    ggSkyDome& GetDome() { return *m_pDome; }
    ggFallingStarTimer* GetFallingStarTimer() const { return m_pTimer.Get(); }

private:
    ggShaderSettingsPtr m_pSettings;
    ggSkyDomePtr m_pDome;
    ggMoonPtr m_pMoon;
    ggStarsPtr m_pStars;
    bool m_bSpaceView = false;
    bool m_bScattering = true;
    bool m_bVisible = true;
    ggFallingStarTimerPtr m_pTimer;
    oxVector<oxRefPtr<psSystemInstance>> m_vFallingStars;
    oxVector<ggSkyEnvironmentPtr> m_vEnvironments;
    s32 m_iCurrent = -1;
    ndManager* m_pNightDay = nullptr; // not owned: the night-and-day manager holds the sky
};
typedef oxRefPtr<ggSkyManager> ggSkyManagerPtr;

// The sky manager as the graphics root's sky object: Init at the root's sky step (with the
// root's shading state and night-and-day manager), stepped by its frame update, shut down at
// Exit.
class ggSkyMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggSkyMember();
    void Init(ggManager& root) override;
    void Update(bool, f32 dt) override { m_pSky->Update(dt); }
    void Exit() override { m_pSky->Shutdown(); }
    ggSkyManager& GetManager() { return *m_pSky; }

private:
    ggSkyManagerPtr m_pSky;
};
