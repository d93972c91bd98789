#pragma once
// What the image kit's upload and capture calls need from the engine: its device, and
// the shared device context held locked for the length of the call.
#include "DeviceContext.h"
#include "mgEngineDx.h"

// Null while there is no engine.
inline ID3D11Device* mgEngineDevice()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetDX11Device() : nullptr;
}

class mgDeviceContextLock
{
public:
    mgDeviceContextLock() : m_pCtx(mgDevCtx())
    {
        if (m_pCtx)
            m_pCtx->Lock();
    }
    ~mgDeviceContextLock()
    {
        if (m_pCtx)
            m_pCtx->Unlock();
    }
    mgDeviceContextLock(const mgDeviceContextLock&) = delete;
    mgDeviceContextLock& operator=(const mgDeviceContextLock&) = delete;

    ID3D11DeviceContext* Raw() const { return m_pCtx ? m_pCtx->GetDX11DeviceContext() : nullptr; }

private:
    DeviceContext* m_pCtx;
};
