#pragma once
// A landscape wired into a scene for the tests and the benchmark with real render settings and
// event manager; the borrowed parts it only keeps (materials) are stand-ins.
#include "lndBufferManager.h"
#include "lndEventManager.h"
#include "lndLandscape.h"
#include "lndRenderSettings.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

struct lndTestLandscape
{
    lndTestLandscape()
    {
        char* stand = &m_Stand;
        m_pLandscape->SetDistanceOffset(&m_fLod);
        m_pLandscape->Init(m_pGraph.Get(), m_pScene.Get(), &m_Buffers, &m_RenderSettings, &m_fLod,
                           reinterpret_cast<lndMaterial*>(stand), reinterpret_cast<lndEditableMaterial*>(stand),
                           &m_Events);
    }
    ~lndTestLandscape() { m_pLandscape->Exit(); }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    lndBufferManager m_Buffers;
    lndRenderSettings m_RenderSettings;
    lndEventManager m_Events;
    f32 m_fLod = 0.0f;
    char m_Stand = 0;
    lndLandscapePtr m_pLandscape{OX_NEW(2) lndLandscape};
};
