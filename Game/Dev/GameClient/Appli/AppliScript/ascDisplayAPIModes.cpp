// The screen functions of the Display table: video modes as the table numbers them (0 the
// window, n the engine's full-screen mode n - 1), anti-aliasing options (k: 2^k samples), the
// window switch through the F2 key of the main window, and v-sync.
#include <cmath>

#include "amaMainApplication.h"
#include "ascDisplayAPI.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "tfD3D11.h"
#include "tfWin32.h"

namespace
{
// The table's mode index as the engine's: a bad one is reported by the engine and gives mode 0.
u32 EngineModeIndex(const mgEngineDx& engine, s32 index)
{
    const u32 mode = u32(index) - 1;
    if (mode < engine.GetVideoModeCount())
        return mode;
    engine.GetVideoMode(mode); // the engine's report of the bad index
    return 0;
}

// Largest k with 2^k <= count; 0 for no sample at all.
u32 Log2Floor(u32 count)
{
    u32 k = 0;
    while (k < 31 && (2u << k) <= count)
        ++k;
    return k;
}

const char* const kAANames[] = {"&Disabled", "2x", "4x", "8x"};
} // namespace

s32 ascDisplayAPI::GetScreenWidth()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? s32(engine->GetViewport().m_fWidth) : 0;
}

s32 ascDisplayAPI::GetScreenHeight()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? s32(engine->GetViewport().m_fHeight) : 0;
}

u32 ascDisplayAPI::GetNbVideoModes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return (engine ? engine->GetVideoModeCount() : 0) + 1;
}

const char* ascDisplayAPI::GetVideoMode(s32 index)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (index == 0 || !engine)
    {
        m_sVideoMode = "&Windowed";
        return m_sVideoMode.c_str();
    }
    const DXGI_MODE_DESC& mode = engine->GetVideoMode(EngineModeIndex(*engine, index));
    const u32 den = mode.RefreshRate.Denominator;
    const double rate = den ? std::round(double(mode.RefreshRate.Numerator) / double(den)) : 0.0;
    const char* scaling = mode.Scaling == DXGI_MODE_SCALING_CENTERED    ? "centered"
                          : mode.Scaling == DXGI_MODE_SCALING_STRETCHED ? "stretched"
                                                                        : "";
    m_sVideoMode.Format("%dx%d %0.0fHz %s", s32(mode.Width), s32(mode.Height), rate, scaling);
    return m_sVideoMode.c_str();
}

void ascDisplayAPI::SetVideoMode(s32 index)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    if (index == 0)
    {
        if (!engine->IsWindowed())
            ToggleWindowed();
        return;
    }
    if (engine->IsWindowed())
        ToggleWindowed();
    if (engine->GetVideoModeCount() == 0)
    {
        engine->GetVideoMode(0); // the engine's report: no mode to select
        return;
    }
    const u32 mode = EngineModeIndex(*engine, index);
    const DXGI_MODE_DESC& desc = engine->GetVideoMode(mode);
    // From a window only this size counts, when the posted F2 switches to full screen.
    engine->SetFullScreenSize(s32(desc.Width), s32(desc.Height));
    engine->SetVideoMode(mode);
}

u32 ascDisplayAPI::GetCurrentVideoMode()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || engine->IsWindowed())
        return 0;
    return engine->GetCurrentVideoModeIndex() + 1;
}

const char* ascDisplayAPI::GetAAOption(f32, s32 option)
{
    if (option >= 0 && option < s32(sizeof(kAANames) / sizeof(kAANames[0])))
    {
        m_sAAOption = kAANames[option];
        m_bHasAAOption = true;
    }
    return m_bHasAAOption ? m_sAAOption.c_str() : nullptr;
}

u32 ascDisplayAPI::GetNbAAOptions(f32)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The device's sample count: 0 without an engine, 1 before the device is made.
    const u32 largest = engine ? engine->GetMultisampleCount() : 0;
    return largest ? Log2Floor(largest) + 1 : 0;
}

void ascDisplayAPI::SetAAOption(f32 ignored, s32 option)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || option == s32(GetCurrentAAOption(ignored)))
        return;
    // Only the options the device supports: any other would leave the engine without buffers.
    if (option < 0 || u32(option) >= GetNbAAOptions(ignored))
        return;
    mgVideoSettings settings = engine->GetVideoSettings();
    settings.m_uSampleCount = u32(std::pow(2.0, double(option)));
    settings.m_uSampleQuality = 0;
    engine->SetVideoSettings(settings);
    engine->OnWindowResize();
}

u32 ascDisplayAPI::GetCurrentAAOption(f32)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? Log2Floor(engine->GetVideoSettings().m_uSampleCount) : 0;
}

bool ascDisplayAPI::IsWindowed()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->IsWindowed() : true;
}

void ascDisplayAPI::ToggleWindowed()
{
    amaMainApplication* application = amaMainApplication::s_GetInstance();
    if (application && application->GetWindow())
        PostMessage(application->GetWindow(), WM_KEYDOWN, VK_F2, 0);
}

bool ascDisplayAPI::IsVSync()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine && engine->GetVideoSettings().m_bVSync != 0;
}

void ascDisplayAPI::SetVSync(bool on)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    mgVideoSettings settings = engine->GetVideoSettings();
    settings.m_bVSync = on ? 1 : 0;
    engine->SetVideoSettings(settings);
}

void ascDisplayAPI::SetChangeResolutionLuaCallback(const char* name) { m_sResolutionCallback = name ? name : ""; }
