#include "ggPlanet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"

bool ggPlanet::Step::operator==(const Step& o) const
{
    return m_iContinent == o.m_iContinent && std::strcmp(m_pTechnique, o.m_pTechnique) == 0;
}

void ggPlanet::s_PlanMainPass(const State& state, oxVector<Step>& out)
{
    out.clear();
    const s32 count = (s32)state.m_vGroups.size();
    const auto valid = [count](s32 i) { return i >= 0 && i < count; };
    out.push_back(Step{"tSea", -1});
    if (state.m_bQuick && state.m_iDisplayMode == 0)
        out.push_back(Step{"tQuick", -1});
    else
    {
        if (state.m_bBeaches)
            for (s32 i = 0; i < count; ++i)
                out.push_back(Step{"tBeach", i});
        for (s32 i = 0; i < count; ++i)
            out.push_back(Step{"tContinent", i});
    }
    if (state.m_iDisplayMode == 1 && valid(state.m_iSelected))
        out.push_back(Step{"tContinentSelected", state.m_iSelected});
    if (state.m_iDisplayMode == 2 && valid(state.m_iSelected))
    {
        const u32 group = state.m_vGroups[(size_t)state.m_iSelected];
        if (group != 0)
            for (s32 i = 0; i < count; ++i)
                if (state.m_vGroups[(size_t)i] == group)
                    out.push_back(Step{"tContinentGroupSelected", i});
    }
    if ((state.m_iDisplayMode == 1 || state.m_iDisplayMode == 2) && valid(state.m_iHovered))
        out.push_back(Step{"tContinentHovered", state.m_iHovered});
}

void ggPlanet::s_ReadState(const ggPlanetManager& planet, s32 displayMode, State& out)
{
    out = State();
    // Groups are numbered by first appearance, from 1.
    oxVector<const ggPlanetContinentGroup*> seen;
    for (u32 i = 0; i < planet.GetContinentCount(); ++i)
    {
        const ggPlanetContinentGroup* group = planet.GetContinent(i)->GetGroup();
        u32 id = 0;
        if (group)
        {
            auto it = std::find(seen.begin(), seen.end(), group);
            if (it == seen.end())
            {
                seen.push_back(group);
                it = seen.end() - 1;
            }
            id = (u32)(it - seen.begin()) + 1;
        }
        out.m_vGroups.push_back(id);
    }
    out.m_iSelected = planet.GetSelected();
    out.m_iHovered = planet.GetPicked();
    out.m_iDisplayMode = displayMode;
    out.m_bQuick = ggPlanetManager::s_IsQuickRender();
    out.m_bBeaches = planet.GetDrawBeaches();
}

f32 ggPlanet::s_EyeDistance(f32 distance) { return std::min(1.0f, (std::clamp(distance, 1.2f, 1.5f) - 1.2f) / 0.3f); }

P2f ggPlanet::s_SunTarget(const P2f& cameraPosition, const P2f& cameraDirection)
{
    P2f v = cameraDirection;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0f)
        v = P2f(v.x / length, v.y / length);
    const P2f side(-v.y, v.x);
    return P2f(cameraPosition.x + kSunSide * side.x + kSunBack * v.x,
               cameraPosition.y + kSunSide * side.y + kSunBack * v.y);
}

P3f ggPlanet::StepSun(const P2f& cameraPosition, const P2f& cameraDirection, f32 blend)
{
    const P2f target = s_SunTarget(cameraPosition, cameraDirection);
    if (!m_bSunPlaced)
    {
        m_Sun = target;
        m_bSunPlaced = true;
    }
    const f32 t = 0.1f * std::min(1.0f, blend);
    P2f moved(m_Sun.x + (target.x - m_Sun.x) * t, m_Sun.y + (target.y - m_Sun.y) * t);
    const f32 movedLength = std::sqrt(moved.x * moved.x + moved.y * moved.y);
    const f32 targetLength = std::sqrt(target.x * target.x + target.y * target.y);
    if (movedLength > 0.0f)
        moved = P2f(moved.x / movedLength * targetLength, moved.y / movedLength * targetLength);
    m_Sun = moved;
    return P3f(m_Sun.x, m_Sun.y, kSunHeight);
}
