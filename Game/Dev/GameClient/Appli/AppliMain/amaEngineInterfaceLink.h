#pragma once
// The interface-movie manager's view of the 3D engine: screen size, device,
// its context lock and the lost-device and resize signals.
#include <boost/signals2/connection.hpp>

#include "ciEngineLink.h"

class mgEngineDx;

class amaEngineInterfaceLink : public ciEngineLink
{
public:
    // Registers itself as the engine of the interface until destroyed.
    explicit amaEngineInterfaceLink(mgEngineDx* engine);
    ~amaEngineInterfaceLink() override;

    bool CanAdvanceInterface() const override;
    bool CanRenderInterface() const override;
    void GetScreenSize(f32& width, f32& height) const override;
    ID3D11Device* GetDX11Device() const override;
    void LockDeviceContext() override;
    void UnlockDeviceContext() override;
    void RestoreRenderStates() override;
    void SetInterfaceStatistics(u32 triangles, u32 primitives) override;
    void ConnectOnLostDevice(const std::function<void()>& handler) override;
    void ConnectOnWindowResize(const std::function<void()>& handler) override;

    u32 GetInterfaceTriangles() const { return m_uTriangles; }
    u32 GetInterfacePrimitives() const { return m_uPrimitives; }

private:
    mgEngineDx* m_pEngine = nullptr;
    u32 m_uTriangles = 0;
    u32 m_uPrimitives = 0;
    boost::signals2::scoped_connection m_LostConnection;
    boost::signals2::scoped_connection m_ResizeConnection;
};
