// The context manager's side of the display: the road and building lists of the display's drawn
// traversal turned into the visible-node lists its scans read, and the statistics text drawn
// over the frame.
#include <string>

#include "dbDisplayManager.h"
#include "dsDisplayTraversal.h"
#include "ggNodeKinds.h"
#include "lsnContextManager.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mmSphere.h"
#include "mpColor.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgTraversal.h"

namespace
{
lsnVisibleNode VisibleNode(const sgNodePtr& node)
{
    lsnVisibleNode out;
    out.m_pEntity = dsDisplayTraversal::s_OwnerEntity(*node);
    // The cast holds only because the class test came first. A graphic gives the centre of its
    // world sphere, any other node its own world position, so the range tests measure from
    // different points for the two kinds.
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        out.m_Position = static_cast<sgGraphic&>(*node).GetWorldSphere().center;
    else
        out.m_Position = node->GetWorldPosition();
    out.m_bFlag32 = node->IsClassCompatible(ggEClassID_BUILDING);
    return out;
}
} // namespace

void lsnContextManager::TakeVisibleNodes(const dsDisplayTraversal& drawn)
{
    std::vector<lsnVisibleNode>& network = GetVisibleNodes(lsnContextRegistry::E_NETWORK);
    std::vector<lsnVisibleNode>& buildings = GetVisibleNodes(lsnContextRegistry::E_BUILDING);
    // Both lists are emptied before either is filled, so no entity pointer from an earlier
    // traversal stays in them, even when the new traversal has no roads or buildings.
    network.clear();
    buildings.clear();
    // Empty pointers are skipped here and below because VisibleNode dereferences its node without
    // a test.
    for (const sgNodePtr& node : drawn.GetRoadList())
        if (node)
            network.push_back(VisibleNode(node));
    for (const sgNodePtr& node : drawn.GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS))
        if (node)
            buildings.push_back(VisibleNode(node));
}

bool lsnContextManager::TakeDrawnNodes()
{
    const dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    const sgGraphEnginePtr engine = display ? display->GetSceneObject() : sgGraphEnginePtr();
    // The cast gives null both for an engine without a traversal and for a traversal of another
    // type, so one test covers every failure before the lists are touched.
    const auto* drawn = engine ? dynamic_cast<const dsDisplayTraversal*>(engine->GetTraversal2()) : nullptr;
    if (!drawn)
        return false;
    TakeVisibleNodes(*drawn);
    return true;
}

void lsnContextManager::s_DrawStatistics()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgFontDx* font = engine ? engine->GetFont() : nullptr;
    if (!font)
        return;
    const std::string text = s_FormatStatistics();
    // The left edge follows the buffer width: 1280 pixels put the text at x = 1280 - 250 = 1030.
    font->DrawText((f32)engine->GetBackBufferWidth() - s_fStatisticsRightMargin, s_fStatisticsTop, 0.f,
                   mgColor(255, 255, 255, 255), text.c_str());
}
