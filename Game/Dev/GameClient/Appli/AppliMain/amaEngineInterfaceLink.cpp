/*
 * Answers the interface's questions from the engine pointer it was given and passes handlers on to
 * the engine's signals. The engine is not owned, and a null one is accepted throughout: sizes read
 * 0, the device is null, and locks and connections do nothing.
 */
#include "amaEngineInterfaceLink.h"

#include "DeviceContext.h"
#include "mgEngineDx.h"

amaEngineInterfaceLink::amaEngineInterfaceLink(mgEngineDx* engine) : m_pEngine(engine) { s_SetInstance(this); }

amaEngineInterfaceLink::~amaEngineInterfaceLink()
{
    // Both connections end first, so no engine signal reaches a handler through this link once it
    // gives up its registration.
    m_LostConnection.disconnect();
    m_ResizeConnection.disconnect();
    // A newer link that has registered since keeps its place.
    if (s_GetInstance() == this)
        s_SetInstance(nullptr);
}

bool amaEngineInterfaceLink::CanAdvanceInterface() const { return m_pEngine != nullptr; }

bool amaEngineInterfaceLink::CanRenderInterface() const
{
    // Advancing needs only an engine; drawing also needs its device and a renderable state.
    return m_pEngine && m_pEngine->HasDevice() && m_pEngine->IsRenderable();
}

void amaEngineInterfaceLink::GetScreenSize(f32& width, f32& height) const
{
    width = m_pEngine ? (f32)m_pEngine->GetBackBufferWidth() : 0.0f;
    height = m_pEngine ? (f32)m_pEngine->GetBackBufferHeight() : 0.0f;
}

ID3D11Device* amaEngineInterfaceLink::GetDX11Device() const { return m_pEngine ? m_pEngine->GetDX11Device() : nullptr; }

void amaEngineInterfaceLink::LockDeviceContext()
{
    if (DeviceContext* context = m_pEngine ? m_pEngine->GetDeviceContext() : nullptr)
        context->Lock();
}

void amaEngineInterfaceLink::UnlockDeviceContext()
{
    // The context is asked for anew in each call, so a lock and its unlock pair up only while the
    // engine keeps the same one.
    if (DeviceContext* context = m_pEngine ? m_pEngine->GetDeviceContext() : nullptr)
        context->Unlock();
}

void amaEngineInterfaceLink::RestoreRenderStates()
{
    // The engine keeps no saved state set to put back: its passes set what they draw with.
}

void amaEngineInterfaceLink::SetInterfaceStatistics(u32 triangles, u32 primitives)
{
    m_uTriangles = triangles;
    m_uPrimitives = primitives;
}

void amaEngineInterfaceLink::ConnectOnLostDevice(const std::function<void()>& handler)
{
    // Assigning to a scoped connection drops the one it held, so a second call replaces the
    // earlier handler instead of adding to it.
    if (m_pEngine)
        m_LostConnection = m_pEngine->ConnectOnLostDevice(handler);
}

void amaEngineInterfaceLink::ConnectOnWindowResize(const std::function<void()>& handler)
{
    if (m_pEngine)
        m_ResizeConnection = m_pEngine->ConnectOnWindowResize(handler);
}
