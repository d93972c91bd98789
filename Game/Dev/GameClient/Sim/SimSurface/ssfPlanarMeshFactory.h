#pragma once
// The element factory every planar mesh shares, driven through the surface
// manager's life cycle.
#include "oxTypes.h"

class ssfPlanarMeshFactory
{
public:
    enum : s32
    {
        E_STATE_CREATED = 0,
        E_STATE_INITIALISED = 1, // also after Stop
        E_STATE_IGNITED = 2,
    };

    ssfPlanarMeshFactory() = default;
    virtual ~ssfPlanarMeshFactory() = default;
    ssfPlanarMeshFactory(const ssfPlanarMeshFactory&) = delete;
    ssfPlanarMeshFactory& operator=(const ssfPlanarMeshFactory&) = delete;

    virtual bool Init();
    virtual bool Exit();
    virtual bool Ignite();
    virtual bool Stop();

    s32 GetState() const { return m_iState; }

private:
    s32 m_iState = E_STATE_CREATED;
};
