/*
 * Passes the frame's shadow calls on to the graphics root's shadow manager, looked up anew on each
 * call, so both steps do nothing while there is no root or no shadow manager.
 */
#include "dbShadowStep.h"

#include "dispContext.h"
#include "ggManager.h"
#include "ggShadowManager.h"
#include "sgRenderContext.h"

namespace
{
ggShadowManager* RootShadows()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetShadowManager() : nullptr;
}
} // namespace

void dbShadowStep::RenderShadowMaps(s32, const dispContext& view)
{
    if (ggShadowManager* shadows = RootShadows())
    {
        sgRenderContext context;
        shadows->Render(view.GetCamera(), context);
    }
}

void dbShadowStep::EndFrame(const mgCamera& camera)
{
    if (ggShadowManager* shadows = RootShadows())
        shadows->DrawDebug(camera);
}
