// The drawing probes of TestDisplay: the Display table's markers drawn into a small frame on the
// GL back end by an orthographic camera and read back as pixels, and the WM_COMMAND messages
// the engine's window receives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "DeviceContext.h"
#include "Surface.h"
#include "amaRenderBackend.h"
#include "ascEntAPI.h"
#include "ascTestDisplayAPI.h"
#include "ceEntity.h"
#include "dbDisplayManager.h"
#include "dbDisplayUtils.h"
#include "dgArrowManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "ggBillboard.h"
#include "ggManager.h"
#include "ggTextBalloon.h"
#include "gtTextManager.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mgRenderTextureDx.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "sgAction.h"
#include "sgNode.h"
#include "tfD3D11.h"
#include "tfWin32.h"

namespace
{
constexpr u32 k_uSide = 64;
// The pass the billboard renderers draw in (their default mask); the other renderers take any.
constexpr u32 k_uMarkerPass = 8192;

// An orthographic projection of camera space: x and y scale world units a pixel across the
// frame (y up), depth from -1000 to 1000 in front of the camera.
mmMatrix44 Orthographic(f32 scale)
{
    mmMatrix44 m;
    m.SetZero();
    m.m[0] = 2.f / (f32(k_uSide) * scale);
    m.m[5] = 2.f / (f32(k_uSide) * scale);
    m.m[10] = 1.f / 2000.f;
    m.m[14] = 0.5f;
    m.m[15] = 1.f;
    return m;
}

// Renders what draw adds into a cleared 64 x 64 frame with the given camera and reads it back
// into pixels; the engine's camera and targets are put back. False when nothing could be drawn.
template <class Draw>
bool Render(const mmMatrix44& view, const mmMatrix44& projection, std::vector<u8>& pixels, Draw draw)
{
    pixels.clear();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || std::strcmp(amaGetRenderBackend(), "gl") != 0)
        return false;
    // The display's cull of the next frame may be running on its worker, adding the scene's
    // balloons and billboards to the managers drawn here.
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        display->WaitForVisibilityJob();
    mgRenderTextureDx* target = OX_NEW(24) mgRenderTextureDx();
    bool drawn = target->Create(k_uSide, k_uSide, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT);
    if (drawn)
    {
        const mmMatrix44 oldView = engine->GetViewMatrix();
        const mmMatrix44 oldProjection = engine->GetProjMatrix();
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        engine->SetViewMatrix(view);
        engine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        mgRenderContext context;
        context.m_uPassNumber = k_uMarkerPass;
        draw(context);
        target->EndScene();
        engine->SetViewMatrix(oldView);
        engine->SetProjMatrix(oldProjection);
        WrapperDx11::SurfacePtr surface = target->ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        drawn = surface && surface->Map(mapped) && mapped.pData;
        if (drawn)
        {
            pixels.resize(size_t(k_uSide) * k_uSide * 4);
            for (u32 y = 0; y < k_uSide; ++y)
                std::memcpy(&pixels[size_t(y) * k_uSide * 4],
                            static_cast<const u8*>(mapped.pData) + size_t(y) * mapped.RowPitch, k_uSide * 4);
            surface->Unmap();
        }
    }
    OX_DELETE(target);
    return drawn;
}
} // namespace

bool ascTestDisplayAPI::DrawArrows(f32 x, f32 y, f32 scale)
{
    dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    if (!arrows || !(scale > 0.f))
        return false;
    // Looking down: camera x is world x, camera y world y, depth the height from above.
    mmMatrix44 view(true);
    view.m[10] = -1.f;
    view.m[12] = -x;
    view.m[13] = -y;
    return Render(view, Orthographic(scale), m_vPixels, [arrows](mgRenderContext& context) {
        arrows->Render(&context);
        arrows->Clear();
    });
}

bool ascTestDisplayAPI::DrawMarkers(void* entity, f32 scale)
{
    ceEntity* checked = ascEntAPI::s_CheckEntity(entity);
    oxRefPtr<sgNode> display = checked ? dbDisplayUtils::s_GetDisplayObject(checked) : oxRefPtr<sgNode>();
    if (!display || !(scale > 0.f))
        return false;
    const P3f centre = display->GetWorldPosition() + P3f(0.f, 0.f, dbDisplayUtils::s_GetDisplayHeight(checked));
    // Seen level, looking north: camera x is world x, camera y world z, depth world y.
    mmMatrix44 view;
    view.SetZero();
    view.m[0] = 1.f;
    view.m[6] = 1.f;
    view.m[9] = 1.f;
    view.m[12] = -centre.x;
    view.m[13] = -centre.z;
    view.m[14] = -centre.y;
    view.m[15] = 1.f;
    return Render(view, Orthographic(scale), m_vPixels, [display](mgRenderContext& context) {
        sgAction action(0);
        for (u32 i = 0; i < display->GetNbChild(); ++i)
        {
            sgNodePtr child = display->FindChild(i);
            if (dynamic_cast<ggTextBalloon*>(child.Get()))
                ggTextBalloon::s_Cull(child, nullptr, action);
            else if (dynamic_cast<ggBillboard*>(child.Get()))
                ggBillboard::s_Cull(child, nullptr, action);
        }
        if (dgBillboardManager* billboards = dgBillboardManager::s_GetInstance())
        {
            billboards->RenderAll(&context);
            billboards->ClearAll();
        }
        if (dgBalloonManager* balloons = dgBalloonManager::s_GetInstance())
        {
            balloons->Render(&context);
            balloons->Clear();
        }
        // The balloons' texts are not part of these frames.
        if (gtTextManager* text = gtTextManager::s_GetInstance())
            text->Clear();
    });
}

const char* ascTestDisplayAPI::PixelAt(s32 x, s32 y)
{
    m_sText.clear();
    if (m_vPixels.empty() || x < 0 || y < 0 || x >= s32(k_uSide) || y >= s32(k_uSide))
        return m_sText.c_str();
    const u8* p = &m_vPixels[(size_t(y) * k_uSide + size_t(x)) * 4];
    char text[32];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", p[0], p[1], p[2], p[3]);
    m_sText = text;
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::Covered()
{
    u32 count = 0;
    s32 left = s32(k_uSide), top = s32(k_uSide), right = -1, bottom = -1;
    for (u32 y = 0; y < k_uSide && !m_vPixels.empty(); ++y)
        for (u32 x = 0; x < k_uSide; ++x)
        {
            const u8* p = &m_vPixels[(size_t(y) * k_uSide + x) * 4];
            if ((p[0] | p[1] | p[2] | p[3]) == 0)
                continue;
            ++count;
            left = std::min(left, s32(x));
            top = std::min(top, s32(y));
            right = std::max(right, s32(x));
            bottom = std::max(bottom, s32(y));
        }
    char text[64];
    if (count)
        std::snprintf(text, sizeof(text), "%u %d %d %d %d", count, left, top, right, bottom);
    else
        std::snprintf(text, sizeof(text), "0");
    m_sText = text;
    return m_sText.c_str();
}

namespace
{
struct CommandWatch
{
    HWND m_hWindow = nullptr;
    WNDPROC m_pPrevious = nullptr;
    // Per command identifier: how many arrived and the last second parameter.
    std::map<s32, std::pair<u32, LPARAM>> m_Commands;
};
CommandWatch g_Watch;

LRESULT CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && window == g_Watch.m_hWindow)
    {
        auto& entry = g_Watch.m_Commands[s32(LOWORD(wParam))];
        ++entry.first;
        entry.second = lParam;
    }
    return g_Watch.m_pPrevious ? CallWindowProcW(g_Watch.m_pPrevious, window, message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

void ascTestDisplayAPI::SetWindowNotification(bool on)
{
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
        graphics->SetWindowNotification(on ? 1 : 0);
}

void ascTestDisplayAPI::WatchCommands(bool on)
{
    if (g_Watch.m_hWindow)
    {
        SetWindowLongPtrW(g_Watch.m_hWindow, GWLP_WNDPROC, (LONG_PTR)g_Watch.m_pPrevious);
        g_Watch.m_hWindow = nullptr;
        g_Watch.m_pPrevious = nullptr;
    }
    g_Watch.m_Commands.clear();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!on || !engine || !engine->GetWindow())
        return;
    g_Watch.m_hWindow = engine->GetWindow();
    g_Watch.m_pPrevious = (WNDPROC)SetWindowLongPtrW(g_Watch.m_hWindow, GWLP_WNDPROC, (LONG_PTR)&WatchingProc);
}

u32 ascTestDisplayAPI::CommandCount(s32 id)
{
    auto it = g_Watch.m_Commands.find(id);
    return it == g_Watch.m_Commands.end() ? 0 : it->second.first;
}

void* ascTestDisplayAPI::LastCommandParam(s32 id)
{
    auto it = g_Watch.m_Commands.find(id);
    return it == g_Watch.m_Commands.end() ? nullptr : reinterpret_cast<void*>(it->second.second);
}
