#pragma once
// The planet view's scene node (class 45): what it draws of the planet manager's state. The
// main pass draws the sea, the beaches and continents (or the quick map), then the selection and
// hover highlights of the display mode; the pass after the scene draws the atmosphere, whose
// "EyeDistance" follows the camera's distance from the planet centre. The sun point follows
// the camera sideways and behind it.
#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetManager;

class ggPlanet : public ggTGraphicKind<ggEClassID_PLANET, true>
{
public:
    static constexpr f32 kSunSide = 15.0f;
    static constexpr f32 kSunBack = -5.0f;
    static constexpr f32 kSunHeight = 2.0f;

    // One draw of the main pass: the technique and the continent (-1: the whole sphere).
    struct Step
    {
        const char* m_pTechnique;
        s32 m_iContinent;
        bool operator==(const Step& o) const;
    };
    // What the main pass draws from the planet's state.
    struct State
    {
        // Per continent, its group (0: none).
        oxVector<u32> m_vGroups;
        s32 m_iSelected = -1;
        s32 m_iHovered = -1;
        s32 m_iDisplayMode = 0;
        bool m_bQuick = false;
        bool m_bBeaches = true;
    };

    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggPlanet";
        return out;
    }

    // The main pass's draws in order: "tSea"; then either "tQuick" (quick mode in display mode
    // 0) or "tBeach" for every continent when the beaches are on and "tContinent" for every
    // continent; then mode 1: the selected continent with "tContinentSelected"; mode 2: every
    // continent of the selected one's group (none when ungrouped) with
    // "tContinentGroupSelected"; modes 1 and 2: the hovered continent with "tContinentHovered".
    // An index outside the continents draws nothing.
    static void s_PlanMainPass(const State& state, oxVector<Step>& out);
    // The main pass's state read from the planet manager (hovered: the picked continent).
    static void s_ReadState(const ggPlanetManager& planet, s32 displayMode, State& out);
    // (clamp(d, 1.2, 1.5) - 1.2) / 0.3, capped at 1.
    static f32 s_EyeDistance(f32 distance);
    // The sun's target from the camera position and its horizontal direction: the position plus
    // 15 times the direction turned a quarter turn, minus 5 times the direction.
    static P2f s_SunTarget(const P2f& cameraPosition, const P2f& cameraDirection);

    // The sun point moves a tenth (times min(1, blend)) of the way towards the target, keeping
    // the target's length; it starts at the first target. The answer is "SunPos".
    P3f StepSun(const P2f& cameraPosition, const P2f& cameraDirection, f32 blend);

private:
    P2f m_Sun = P2f(0.0f, 0.0f);
    bool m_bSunPlaced = false;
};
typedef oxRefPtr<ggPlanet> ggPlanetPtr;
