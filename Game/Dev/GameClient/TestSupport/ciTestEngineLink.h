#pragma once
// An engine link for interface tests: a fixed screen and no device, enough for
// movies to load, take events and advance. Installed for its lifetime.
#include <functional>

#include "ciEngineLink.h"

class ciTestEngineLink : public ciEngineLink
{
public:
    ciTestEngineLink(f32 width, f32 height, bool canRender)
        : m_fWidth(width)
        , m_fHeight(height)
        , m_bCanRender(canRender)
    {
        s_SetInstance(this);
    }
    ~ciTestEngineLink() override { s_SetInstance(nullptr); }
    bool CanAdvanceInterface() const override { return true; }
    bool CanRenderInterface() const override { return m_bCanRender; }
    void GetScreenSize(f32& width, f32& height) const override
    {
        width = m_fWidth;
        height = m_fHeight;
    }
    ID3D11Device* GetDX11Device() const override { return nullptr; }
    void LockDeviceContext() override {}
    void UnlockDeviceContext() override {}
    void RestoreRenderStates() override {}
    void SetInterfaceStatistics(u32, u32) override {}
    void ConnectOnLostDevice(const std::function<void()>&) override {}
    void ConnectOnWindowResize(const std::function<void()>&) override {}

private:
    f32 m_fWidth;
    f32 m_fHeight;
    bool m_bCanRender;
};
