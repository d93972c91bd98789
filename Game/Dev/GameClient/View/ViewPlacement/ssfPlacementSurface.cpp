// A surface filled by a placement; named for SimSurface, kept with the placement state it holds
// (see the header).
#include "ssfPlacementSurface.h"

#include "vplPlacement.h"

ssfPlacementSurface::~ssfPlacementSurface() { m_State.Reset(); }

bool ssfPlacementSurface::Update(ssfPlacementSurfaceLists* lists, bool useSecondList)
{
    if (lists && m_State.GetEntity())
        (useSecondList ? lists->m_vSecond : lists->m_vFirst).push_back(m_State.GetEntity());
    if (m_bDone)
        return true;
    vplPlacement* tool = GetTool();
    return tool && tool->Update(&m_State);
}

bool ssfPlacementSurface::Validate()
{
    vplPlacement* tool = GetTool();
    return tool && tool->Validate(&m_State);
}
