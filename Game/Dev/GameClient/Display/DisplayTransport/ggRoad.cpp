// The road network's scene nodes; named as those of GameGraphics, kept with the transport display
// they call (see the header).
#include "ggRoad.h"

#include "dtTransportManager.h"
#include "oxLog.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"

namespace
{
// The plain graphic cull, as the controller holds it for the graphic kind; its answer, or false
// without one (nothing then accepts the node).
bool RoadNodeGraphicCull(const sgNodePtr& node, void* param, sgAction& action)
{
    const sgActionHandler plain = action.GetHandler(sgEObjectClassID_GRAPHIC);
    return plain && param ? plain(node, param, action) : false;
}

void RoadNodeReject(void* param)
{
    if (param)
        static_cast<sgCullContext*>(param)->m_bAccepted = false;
}

void RoadNodePick(const sgNodePtr& node, void* param)
{
    // The node is held for the call: the pick test may let the component drop its node.
    const sgNodePtr held = node;
    if (dtTransportManager* transport = dtTransportManager::s_FindInstance())
        transport->Pick(held, static_cast<const sgPickParam*>(param));
}
} // namespace

ggRoad::ggRoad() { SetShadowCast(true); }

bool ggRoad::s_OnVisit(const sgNodePtr& node, void* param, sgAction& action)
{
    if (!node->IsClassCompatible(ggEClassID_ROAD))
        OX_ASSERT_TEXT(false, "CORE", "_rNode->IsClassCompatible(geEObjectClassID_ROAD)", "not a road node");
    sgGraphic& road = static_cast<sgGraphic&>(*node);
    if (road.IsHidden())
    {
        road.SetVisible(false);
        RoadNodeReject(param);
        return false;
    }
    const bool answer = RoadNodeGraphicCull(node, param, action);
    if (road.IsVisible())
        return answer;
    RoadNodeReject(param);
    return false;
}

bool ggJunction::s_OnVisit(const sgNodePtr& node, void* param, sgAction& action)
{
    sgGraphic& junction = static_cast<sgGraphic&>(*node);
    if (junction.IsHidden())
    {
        junction.SetVisible(false);
        RoadNodeReject(param);
        return false;
    }
    RoadNodeGraphicCull(node, param, action);
    if (!junction.IsVisible())
        RoadNodeReject(param);
    return junction.IsVisible();
}

bool ggRoad::s_OnPick(const sgNodePtr& node, void* param, sgAction&)
{
    RoadNodePick(node, param);
    return false;
}

bool ggJunction::s_OnPick(const sgNodePtr& node, void* param, sgAction&)
{
    RoadNodePick(node, param);
    return false;
}

void ggRegisterRoadNodeHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_ROAD, &ggRoad::s_OnVisit);
    controller.SetHandler(sgEAction_CULL, ggEClassID_JUNCTION, &ggJunction::s_OnVisit);
    controller.SetHandler(sgEAction_PICK, ggEClassID_ROAD, &ggRoad::s_OnPick);
    controller.SetHandler(sgEAction_PICK, ggEClassID_JUNCTION, &ggJunction::s_OnPick);
}
