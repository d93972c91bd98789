/*
 * Sets up and reads back engine, window and scene state for Lua scripts. Each function looks up
 * the singleton it needs at the time of the call, and answers with a neutral value (0, -1, null or
 * empty text) instead of raising an error when that object is absent. The functions here that
 * return text build it in the shared member m_sText and return its buffer, so the next such call
 * overwrites the previous result. Entities come in as raw pointers and pass through s_CheckEntity
 * before they are used.
 */
#include "ascTestDisplayAPI.h"

#include <cstdio>
#include <vector>

#include "amaMainApplication.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "dbDisplayUtils.h"
#include "dgArrowManager.h"
#include "fxEffectList.h"
#include "fxEffectManager.h"
#include "ggBillboard.h"
#include "ggTextBalloon.h"
#include "sgNode.h"
#include "dgRainbowArrow.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "ggManager.h"
#include "ggPlanetManager.h"
#include "ggPlanetTransportLine.h"
#include "ggPlanetTransportLineManager.h"
#include "mgEngineDx.h"
#include "tfD3D11.h"
#include "tfD3D11Control.h"
#include "tfWin32Cursor.h"
#include "tfWin32.h"

// Fills the table first and then hands over to the base class, whose result is the only one
// reported. A function missing from this list cannot be reached from the TestDisplay table, even
// if the class declares it.
bool ascTestDisplayAPI::Register()
{
    // Bound functions, called as TestDisplay.SetModes(12): outside the recorded surface.
    LuaPlus::LuaObject table = GetBoundTable("TestDisplay");
    RegisterBoundFunction(table, "SetModes", &ascTestDisplayAPI::SetModes);
    RegisterBoundFunction(table, "SetWindowed", &ascTestDisplayAPI::SetWindowed);
    RegisterBoundFunction(table, "EngineModeIndex", &ascTestDisplayAPI::EngineModeIndex);
    RegisterBoundFunction(table, "SampleCount", &ascTestDisplayAPI::SampleCount);
    RegisterBoundFunction(table, "Rebuilds", &ascTestDisplayAPI::Rebuilds);
    RegisterBoundFunction(table, "PendingKey", &ascTestDisplayAPI::PendingKey);
    RegisterBoundFunction(table, "PlanetLineCount", &ascTestDisplayAPI::PlanetLineCount);
    RegisterBoundFunction(table, "SetCubemaps", &ascTestDisplayAPI::SetCubemaps);
    RegisterBoundFunction(table, "LoadedRenderSettings", &ascTestDisplayAPI::LoadedRenderSettings);
    RegisterBoundFunction(table, "SavedPreset", &ascTestDisplayAPI::SavedPreset);
    RegisterBoundFunction(table, "InstallFile", &ascTestDisplayAPI::InstallFile);
    RegisterBoundFunction(table, "LandscapeDetail", &ascTestDisplayAPI::LandscapeDetail);
    RegisterBoundFunction(table, "LandscapeGranularity", &ascTestDisplayAPI::LandscapeGranularity);
    RegisterBoundFunction(table, "SelfIllum", &ascTestDisplayAPI::SelfIllum);
    RegisterBoundFunction(table, "TextureSizeFactor", &ascTestDisplayAPI::TextureSizeFactor);
    RegisterBoundFunction(table, "Lod", &ascTestDisplayAPI::Lod);
    RegisterBoundFunction(table, "Miniquads", &ascTestDisplayAPI::Miniquads);
    RegisterBoundFunction(table, "Trees", &ascTestDisplayAPI::Trees);
    RegisterBoundFunction(table, "Macro", &ascTestDisplayAPI::Macro);
    RegisterBoundFunction(table, "EffectRebuilds", &ascTestDisplayAPI::EffectRebuilds);
    RegisterBoundFunction(table, "QuickRender", &ascTestDisplayAPI::QuickRender);
    RegisterBoundFunction(table, "DrawArrows", &ascTestDisplayAPI::DrawArrows);
    RegisterBoundFunction(table, "DrawMarkers", &ascTestDisplayAPI::DrawMarkers);
    RegisterBoundFunction(table, "PixelAt", &ascTestDisplayAPI::PixelAt);
    RegisterBoundFunction(table, "Covered", &ascTestDisplayAPI::Covered);
    RegisterBoundFunction(table, "SetWindowNotification", &ascTestDisplayAPI::SetWindowNotification);
    RegisterBoundFunction(table, "WatchCommands", &ascTestDisplayAPI::WatchCommands);
    RegisterBoundFunction(table, "CommandCount", &ascTestDisplayAPI::CommandCount);
    RegisterBoundFunction(table, "LastCommandParam", &ascTestDisplayAPI::LastCommandParam);
    RegisterBoundFunction(table, "PlanetLine", &ascTestDisplayAPI::PlanetLine);
    RegisterBoundFunction(table, "PlanetMap", &ascTestDisplayAPI::PlanetMap);
    RegisterBoundFunction(table, "PlanetOpacity", &ascTestDisplayAPI::PlanetOpacity);
    RegisterBoundFunction(table, "Cursor", &ascTestDisplayAPI::Cursor);
    RegisterBoundFunction(table, "ClassCursor", &ascTestDisplayAPI::ClassCursor);
    RegisterBoundFunction(table, "SetCursorCalls", &ascTestDisplayAPI::SetCursorCalls);
    RegisterBoundFunction(table, "SetSystemArrow", &ascTestDisplayAPI::SetSystemArrow);
    RegisterBoundFunction(table, "CursorWidth", &ascTestDisplayAPI::CursorWidth);
    RegisterBoundFunction(table, "ArrowCount", &ascTestDisplayAPI::ArrowCount);
    RegisterBoundFunction(table, "Arrow", &ascTestDisplayAPI::Arrow);
    RegisterBoundFunction(table, "Citizen", &ascTestDisplayAPI::Citizen);
    RegisterBoundFunction(table, "HomeOf", &ascTestDisplayAPI::HomeOf);
    RegisterBoundFunction(table, "Balloons", &ascTestDisplayAPI::Balloons);
    RegisterBoundFunction(table, "Billboards", &ascTestDisplayAPI::Billboards);
    RegisterBoundFunction(table, "DisplayHeight", &ascTestDisplayAPI::DisplayHeight);
    RegisterBoundFunction(table, "EffectCount", &ascTestDisplayAPI::EffectCount);
    return ascScriptBaseAPI::Register();
}

// Returns the number of modes the engine lists afterwards, which is the engine's own count and not
// an echo of the argument. More than 64 modes, or no engine, gives 0 and leaves the current list
// as it was.
u32 ascTestDisplayAPI::SetModes(u32 count)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || count > 64)
        return 0;
    std::vector<DXGI_MODE_DESC> modes(count);
    for (u32 i = 0; i < count; ++i)
    {
        DXGI_MODE_DESC& m = modes[i];
        // For i = 11, the last of 12 modes, this gives 976 by 688 at 71000 / 1000, that is 71 Hz.
        // Every mode differs from the others in size and in rate, so an index can be told from
        // either.
        m.Width = 800 + 16 * i;
        m.Height = 600 + 8 * i;
        m.RefreshRate.Numerator = (60 + i) * 1000;
        m.RefreshRate.Denominator = 1000;
        m.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    }
    tfD3D11SetModes(modes.data(), count);
    // The engine has to enumerate after the new list is in place, or the count below would still
    // describe the earlier modes.
    engine->EnumDisplayModes();
    return engine->GetVideoModeCount();
}

void ascTestDisplayAPI::SetWindowed(bool windowed)
{
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWindowed(windowed);
}

u32 ascTestDisplayAPI::EngineModeIndex()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetCurrentVideoModeIndex() : 0;
}

u32 ascTestDisplayAPI::SampleCount()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetVideoSettings().m_uSampleCount : 0;
}

// Counts the ResizeBuffers calls logged by the Direct3D layer, so a test compares two readings
// rather than relying on one absolute value.
u32 ascTestDisplayAPI::Rebuilds() { return u32(tfD3D11CountCalls("ResizeBuffers")); }

s32 ascTestDisplayAPI::PendingKey()
{
    amaMainApplication* application = amaMainApplication::s_GetInstance();
    MSG msg{};
    // PM_NOREMOVE leaves the message in the queue, so the game still receives the key and a second
    // call reports the same one. Using WM_KEYDOWN as both ends of the filter keeps other messages
    // out. PeekMessageW only sees windows of the calling thread, so this has to run on the thread
    // that owns the main window.
    if (!application || !PeekMessageW(&msg, application->GetWindow(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE))
        return -1;
    // For WM_KEYDOWN, wParam holds the virtual-key code, not a character.
    return s32(msg.wParam);
}

namespace
{
// Gives null when either the graphics manager or its planet manager is absent, so callers need a
// single test.
ggPlanetManager* Planet()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetPlanetManager() : nullptr;
}
} // namespace

u32 ascTestDisplayAPI::PlanetLineCount()
{
    ggPlanetManager* planet = Planet();
    return planet ? planet->GetTransportLines().GetLineCount() : 0;
}

const char* ascTestDisplayAPI::PlanetLine(u32 index)
{
    ggPlanetManager* planet = Planet();
    const ggPlanetTransportLine* line = planet ? planet->GetTransportLines().GetLine(index) : nullptr;
    // Cleared before the test, so that an index without a line yields empty text and not the
    // result of an earlier call.
    m_sText.clear();
    if (!line)
        return m_sText.c_str();
    const mgColor& c = line->GetColor();
    char text[256];
    // Nine significant digits are enough to restore a 32-bit float exactly, so the end points can
    // be compared without loss: 0.1f prints as 0.100000001. Speed and frequency use plain %g and
    // keep only six digits.
    std::snprintf(text, sizeof(text), "%d %d %d %d %g %g %d %.9g %.9g %.9g %.9g %.9g %.9g", int(c.r), int(c.g),
                  int(c.b), int(c.a), double(line->GetSpeed()), double(line->GetFrequency()), line->IsActive() ? 1 : 0,
                  double(line->GetA().x), double(line->GetA().y), double(line->GetA().z), double(line->GetB().x),
                  double(line->GetB().y), double(line->GetB().z));
    m_sText = text;
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::PlanetMap()
{
    ggPlanetManager* planet = Planet();
    m_sText.clear();
    if (planet && planet->GetResourcesMap())
    {
        char text[32];
        // The text is the address of the texture object. It tells which object is in use and says
        // nothing about its contents, so it is meant for comparing with another reading and not
        // for matching a fixed value.
        std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(planet->GetResourcesMap().get()));
        m_sText = text;
    }
    return m_sText.c_str();
}

f32 ascTestDisplayAPI::PlanetOpacity()
{
    ggPlanetManager* planet = Planet();
    return planet ? planet->GetResourcesOpacity() : 0.0f;
}

void* ascTestDisplayAPI::Cursor() { return GetCursor(); }

void* ascTestDisplayAPI::ClassCursor()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The class cursor belongs to the window class and can differ from the current cursor that
    // GetCursor returns.
    return engine && engine->GetWindow() ? (void*)GetClassLongPtr(engine->GetWindow(), GCLP_HCURSOR) : nullptr;
}

u32 ascTestDisplayAPI::SetCursorCalls() { return u32(tfWin32GetSetCursorCount()); }

s32 ascTestDisplayAPI::CursorWidth(void* cursor)
{
    // The lookup yields an image only for cursors whose picture the window layer knows; for the
    // rest the width is 0.
    const tfWin32CursorImage* image = tfWin32GetCursorImage((HCURSOR)cursor);
    return image ? image->m_iWidth : 0;
}

// With a null instance LoadCursorW returns the shared system cursor, which must not be destroyed,
// so nothing is kept or released here.
void ascTestDisplayAPI::SetSystemArrow() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

u32 ascTestDisplayAPI::ArrowCount()
{
    dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    return arrows ? u32(arrows->GetArrows().size()) : 0;
}

const char* ascTestDisplayAPI::Arrow(u32 index)
{
    dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    m_sText.clear();
    // The manager is tested first because the size is read through it. With no arrows held, every
    // index takes this exit.
    if (!arrows || index >= arrows->GetArrows().size())
        return m_sText.c_str();
    const dgRainbowArrow* a = arrows->GetArrows()[index];
    const P3f& p = a->GetFirstPoint();
    const P3f& q = a->GetSecondPoint();
    const mgColor& c = a->GetColor();
    char text[256];
    // The points carry nine digits so that they survive the trip through text exactly; the width
    // is rounded to six.
    std::snprintf(text, sizeof(text), "%.9g %.9g %.9g %.9g %.9g %.9g %d %d %d %d %g", double(p.x), double(p.y),
                  double(p.z), double(q.x), double(q.y), double(q.z), int(c.r), int(c.g), int(c.b), int(c.a),
                  double(a->GetWidth()));
    m_sText = text;
    return m_sText.c_str();
}

// Returns the first match in the citizen manager's own order, so repeated calls can give the same
// entity.
void* ascTestDisplayAPI::Citizen(bool homed)
{
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (!citizens)
        return nullptr;
    // Comparing the two booleans serves both requests: with homed false, the test passes for a
    // citizen whose home is null. Empty entries and citizens without an entity are skipped, since
    // there would be nothing to return.
    for (sczCoCitizen* citizen : citizens->GetCitizens())
        if (citizen && citizen->GetEntity() && (citizen->GetHome() != nullptr) == homed)
            return citizen->GetEntity();
    return nullptr;
}

// Null comes back for an entity that fails the check, one without the citizen component and a
// citizen without a home alike; the caller cannot tell these cases apart.
void* ascTestDisplayAPI::HomeOf(void* entity)
{
    ceEntity* checked = ascEntAPI::s_CheckEntity(entity);
    auto* citizen = checked ? static_cast<sczCoCitizen*>(checked->GetComponentByName("SCZCOCITIZEN")) : nullptr;
    return citizen && citizen->GetHome() ? citizen->GetHome()->GetEntity() : nullptr;
}

const char* ascTestDisplayAPI::Balloons(void* entity)
{
    m_sText.clear();
    ceEntity* checked = ascEntAPI::s_CheckEntity(entity);
    // The reference pointer keeps the display node alive while its children are walked. Both
    // branches have to be of that type for the conditional to compile.
    oxRefPtr<sgNode> display = checked ? dbDisplayUtils::s_GetDisplayObject(checked) : oxRefPtr<sgNode>();
    if (!display)
        return m_sText.c_str();
    for (u32 i = 0; i < display->GetNbChild(); ++i)
    {
        // Only direct children are examined; a balloon deeper in the tree is not reported.
        const auto* balloon = dynamic_cast<const ggTextBalloon*>(display->FindChild(i).Get());
        if (!balloon)
            continue;
        // A balloon whose fade state is missing or of another type is still listed, with both
        // colours as 0 0 0 0.
        const auto* style = dynamic_cast<const ggBalloonRenderDesc*>(balloon->GetFadeState().Get());
        const mgColor t = style ? style->m_aColours[0] : mgColor(0, 0, 0, 0);
        const mgColor b = style ? style->m_aColours[1] : mgColor(0, 0, 0, 0);
        char text[128];
        // The balloon's own text is appended separately below, so its length is not limited by
        // this buffer. A balloon "Hi" could read as "Hi|255 255 255 255|0 0 0 128|2.5".
        std::snprintf(text, sizeof(text), "|%d %d %d %d|%d %d %d %d|%g", int(t.r), int(t.g), int(t.b), int(t.a),
                      int(b.r), int(b.g), int(b.b), int(b.a), double(balloon->GetLocalTransform().m_Position.z));
        if (!m_sText.empty())
            m_sText += ";";
        m_sText += balloon->GetText().c_str();
        m_sText += text;
    }
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::Billboards(void* entity)
{
    m_sText.clear();
    ceEntity* checked = ascEntAPI::s_CheckEntity(entity);
    oxRefPtr<sgNode> display = checked ? dbDisplayUtils::s_GetDisplayObject(checked) : oxRefPtr<sgNode>();
    if (!display)
        return m_sText.c_str();
    // Heights appear in child order, so two billboards at 2.5 and 4 give "2.5 4". Other kinds of
    // children leave no gap in the list.
    for (u32 i = 0; i < display->GetNbChild(); ++i)
        if (const auto* billboard = dynamic_cast<const ggBillboard*>(display->FindChild(i).Get()))
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%.9g", double(billboard->GetLocalTransform().m_Position.z));
            if (!m_sText.empty())
                m_sText += " ";
            m_sText += text;
        }
    return m_sText.c_str();
}

f32 ascTestDisplayAPI::DisplayHeight(void* entity)
{
    ceEntity* checked = ascEntAPI::s_CheckEntity(entity);
    return checked ? dbDisplayUtils::s_GetDisplayHeight(checked) : 0.f;
}

u32 ascTestDisplayAPI::EffectCount()
{
    fxEffectManager* effects = fxEffectManager::GetInstance();
    // Counts the direct children of the root list, so a child that itself holds several effects
    // adds one.
    return effects && effects->GetRootList() ? u32(effects->GetRootList()->GetChildren().size()) : 0;
}
