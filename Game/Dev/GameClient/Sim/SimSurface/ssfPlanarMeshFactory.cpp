#include "ssfPlanarMeshFactory.h"

bool ssfPlanarMeshFactory::Init()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}

bool ssfPlanarMeshFactory::Exit()
{
    m_iState = E_STATE_CREATED;
    return true;
}

bool ssfPlanarMeshFactory::Ignite()
{
    m_iState = E_STATE_IGNITED;
    return true;
}

bool ssfPlanarMeshFactory::Stop()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}
