// ViewCommand's receivers, kept in ViewBase with their header (vcmViewReceivers.h).
#include "vcmViewReceivers.h"

#include "dbRenderPassManager.h"

void vcmViewReceivers::GetCursorRay(P3f& origin, P3f& direction) const
{
    origin = P3f(0.0f, 0.0f, 0.0f);
    direction = P3f(0.0f, 0.0f, 0.0f);
}

void vcmViewReceivers::Pick(const P3f&, const P3f&, std::vector<vcmPickHit>& hits) { hits.clear(); }

bool vcmViewReceivers::IsMetroRendering() const { return dbRenderPassManager::s_GetMetroRendering(); }
