#include "ggLodDynamic.h"

#include "oxLog.h"

bool ggLodDynamic::DownsampleLODTextures(const mshMeshPtr& mesh, const void*)
{
    if (!mesh)
    {
        OX_ERROR("GAMEGRAPHICS", "ggLodDynamic::DownsampleLODTextures: no mesh was loaded");
        return false;
    }
    return true;
}

void ggLodDynamic::NotifyAttached()
{
    if (m_pListener)
        m_pListener->OnLodAttached(*this);
}

void ggLodDynamic::NotifyDetached()
{
    if (m_pListener)
        m_pListener->OnLodDetached(*this);
}

void ggLodDynamic::NotifyHidden(bool hidden)
{
    if (m_pListener)
        m_pListener->OnLodHidden(*this, hidden);
}

void ggLodDynamic::NotifyMoved()
{
    if (m_pListener)
        m_pListener->OnLodMoved(*this);
}
