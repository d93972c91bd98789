// The terrain and planet-view functions of the Display table: the landscape's grid switch and
// flat share, and the planet's transport lines and resources map. Points and colours come as
// Lua arrays; a missing or non-number entry reads as 0.
#include "ascDisplayAPI.h"
#include "csScriptDispatch.h"
#include "ggManager.h"
#include "ggPlanetManager.h"
#include "ggPlanetTransportLineManager.h"
#include "lgManager.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndRenderSettings.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxPath.h"

namespace
{
// The landscape manager while a landscape is loaded.
lndManager* LoadedLandscape()
{
    // A missing graphics manager and a manager without a landscape give the same null, so the
    // callers below need one test and do nothing, or answer a neutral value, in both cases.
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    lndManager* landscape = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscape && landscape->HasLandscape() ? landscape : nullptr;
}

// Null without a graphics manager. The planet functions test the result on each call and drop the
// request when it is null.
ggPlanetManager* Planet()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetPlanetManager() : nullptr;
}

double Entry(const LuaPlus::LuaObject& table, int i)
{
    // Tested before the indexing, so a script that passes nil or a number in place of an array
    // gets zeros.
    if (!table.IsTable())
        return 0.0;
    const LuaPlus::LuaObject value = table.GetByIndex(i);
    return value.IsNumber() ? value.GetNumber() : 0.0;
}

// Lua's doubles are narrowed to f32 the same way for adding and removing, so the same three script
// numbers give the same point both times.
P3f PointOf(const LuaPlus::LuaObject& table)
{
    return P3f(f32(Entry(table, 1)), f32(Entry(table, 2)), f32(Entry(table, 3)));
}

// Each component truncated toward zero, its low 8 bits kept; opaque.
mgColor ColourOf(const LuaPlus::LuaObject& table)
{
    // Values wrap instead of clamping: 300 gives 44 and 255.9 gives 255. Components are on a 0 to
    // 255 scale, so 0.5 gives 0.
    auto byte = [&](int i) { return u8(csScriptDispatch::NumberBits(Entry(table, i)) & 0xFFu); };
    return mgColor(byte(1), byte(2), byte(3), 255);
}
} // namespace

void ascDisplayAPI::ShowLandscapeGrid(bool on)
{
    // The switch is written to the loaded landscape's settings only; a call made with no landscape
    // is not remembered for a later one.
    if (lndManager* landscape = LoadedLandscape())
        if (lndRenderSettings* settings = landscape->GetRenderSettings())
            settings->m_bGridVisible = on;
}

bool ascDisplayAPI::IsLandscapeGridVisible()
{
    lndManager* landscape = LoadedLandscape();
    lndRenderSettings* settings = landscape ? landscape->GetRenderSettings() : nullptr;
    // False also stands for no landscape or no settings.
    return settings && settings->m_bGridVisible;
}

f32 ascDisplayAPI::LandscapeRatioUnderSlope(f32 slope)
{
    lndManager* landscape = LoadedLandscape();
    // Each link is tested before the next is followed. The 0 returned here looks the same to the
    // script as a terrain with no share under the slope.
    if (!landscape || !landscape->GetLandscape() || !landscape->GetLandscape()->GetHeightMap())
        return 0.0f;
    return landscape->GetLandscape()->GetHeightMap()->GetFlatRatio(slope);
}

// The factor is reached through static functions, so reading and setting it needs no planet
// manager, unlike the line functions below.
f32 ascDisplayAPI::PlanetTransportLineGetSpeedFactor() { return ggPlanetTransportLineManager::s_GetSpeedFactor(); }

void ascDisplayAPI::PlanetTransportLineSetSpeedFactor(f32 factor)
{
    ggPlanetTransportLineManager::s_SetSpeedFactor(factor);
}

void ascDisplayAPI::PlanetAddTransportLine(LuaPlus::LuaObject from, LuaPlus::LuaObject to, LuaPlus::LuaObject colour,
                                           f32 speed, f32 frequency)
{
    // An argument that is no table still adds a line: a bad point becomes the origin and a bad
    // colour opaque black.
    if (ggPlanetManager* planet = Planet())
        planet->GetTransportLines().AddLine(PointOf(from), PointOf(to), ColourOf(colour), speed, frequency);
}

void ascDisplayAPI::PlanetRemoveTransportLine(LuaPlus::LuaObject from, LuaPlus::LuaObject to)
{
    if (ggPlanetManager* planet = Planet())
        planet->GetTransportLines().RemoveLine(PointOf(from), PointOf(to));
}

void ascDisplayAPI::PlanetRemoveTransportLinesTouching(LuaPlus::LuaObject point)
{
    if (ggPlanetManager* planet = Planet())
        planet->GetTransportLines().RemoveLinesTouching(PointOf(point));
}

void ascDisplayAPI::PlanetRemoveAllTransportLines()
{
    if (ggPlanetManager* planet = Planet())
        planet->GetTransportLines().RemoveAllLines();
}

void ascDisplayAPI::PlanetResourcesSetMap(const char* file)
{
    // Script paths stay below the install folder.
    ggPlanetManager* planet = Planet();
    // The null test must precede the path test. A refused path leaves the current map as it was.
    if (planet && file && oxIsConfinedPath(file))
        planet->SetResourcesMap(file);
}

void ascDisplayAPI::PlanetResourcesResetMap()
{
    if (ggPlanetManager* planet = Planet())
        planet->ResetResourcesMap();
}

void ascDisplayAPI::PlanetResourcesSetOpacity(f32 opacity)
{
    if (ggPlanetManager* planet = Planet())
        planet->SetResourcesOpacity(opacity);
}
