// Actions and priority actions.
#include "sgAction.h"

#include <cfloat>

#include "oxLog.h"
#include "sgCullContext.h"
#include "sgGraphic.h"
#include "sgIActionPriority.h"

// Looks up a node's class identifier in a handler table and runs the handler found, which decides
// whether the walk goes down to the children. Priority actions also grade the node: -1 for
// rejected, FLT_MAX for an accepted opaque node, otherwise a distance. The cull path consults the
// culling modes, clears the result flags in the shared sgCullContext, runs the handler and reads
// the flags back; accepted transparent nodes go on to the distance action.
bool sgGraphStatistics::s_bEnabled = false;
u32 sgGraphStatistics::s_uVisited = 0;
u32 sgGraphStatistics::s_uDepth = 0;
u32 sgGraphStatistics::s_uMaxDepth = 0;

void sgGraphStatistics::Reset()
{
    s_uVisited = 0;
    s_uDepth = 0;
    s_uMaxDepth = 0;
}

// classCount is itself a valid identifier, hence the extra slot: a count of 20 gives slots 0 to
// 20.
sgAction::sgAction(u32 classCount) : m_vHandlers(classCount + 1, nullptr) {}

sgAction::~sgAction() = default;

sgActionHandler sgAction::UnknownClass(u32 id)
{
    if (!m_bReportedUnknown)
    {
        // One flag serves all identifiers, so a graph full of unknown nodes logs a single line per
        // action.
        m_bReportedUnknown = true;
        OX_ERROR("SCENEGRAPH", "sgAction: class identifier %u beyond the %u handlers; the node is passed through", id,
                 (u32)m_vHandlers.size());
    }
    return nullptr;
}

bool sgAction::Visit(const sgNodePtr& node)
{
    sgActionHandler handler = FindHandler(*node);
    return handler ? handler(node, m_pParam, *this) : true;
}

void sgAction::InheritHandler(u32 derivedId, u32 baseId)
{
    if (derivedId >= m_vHandlers.size() || baseId >= m_vHandlers.size())
        return;
    // An empty base slot copies nothing, and a filled derived slot stays as it is. A chain of
    // kinds must therefore be filled from the base downwards.
    if (m_vHandlers[baseId] && !m_vHandlers[derivedId])
        m_vHandlers[derivedId] = m_vHandlers[baseId];
}

bool sgAction::SetHandler(u32 classId, sgActionHandler handler)
{
    if (classId >= m_vHandlers.size())
    {
        OX_ERROR("SCENEGRAPH", "sgAction::SetHandler: class identifier %u beyond the %u handlers; refused", classId,
                 (u32)m_vHandlers.size());
        return false;
    }
    m_vHandlers[classId] = handler;
    return true;
}

sgActionHandler sgAction::GetHandler(u32 classId) const
{
    return classId < m_vHandlers.size() ? m_vHandlers[classId] : nullptr;
}

// ---- Priority actions ----

sgIActionPriority::sgIActionPriority(u32 classCount)
    : sgAction(classCount)
    , m_vModes(classCount + 1, (u8)sgECullingMode_HANDLER)
{}

bool sgIActionPriority::SetCullingMode(u32 classId, u32 mode)
{
    // Checked at full width, since the cast to u8 below would turn 256 into a valid-looking 0.
    if (mode >= sgECullingMode_COUNT)
    {
        OX_ERROR("SCENEGRAPH", "culling mode %u of class %u is outside the table (0 to %u): refused", mode, classId,
                 (u32)sgECullingMode_COUNT - 1);
        return false;
    }
    if (classId >= m_vModes.size())
    {
        OX_ERROR("SCENEGRAPH", "class %u is beyond the culling-mode table (%u classes): refused", classId,
                 (u32)m_vModes.size());
        return false;
    }
    m_vModes[classId] = (u8)mode;
    return true;
}

bool sgIActionPriority::LeavesOut(u32 classId, sgECullingPass pass) const
{
    switch (GetCullingMode(classId))
    {
    case sgECullingMode_SKIP:
        return true;
    case sgECullingMode_NO_SHADOW:
        return pass == sgECullingPass_SHADOW;
    case sgECullingMode_NO_REFLECTION:
        return pass == sgECullingPass_REFLECTION;
    case sgECullingMode_MAIN_ONLY:
        return pass != sgECullingPass_MAIN;
    default:
        return false;
    }
}

bool sgIActionPriority::Visit(const sgNodePtr&)
{
    OX_ERROR_BUILD("SCENEGRAPH", "should never get there. wrong overload used");
    return true;
}

bool sgIActionPriority::VisitWithPriority(f32& priority, const sgNodePtr& node)
{
    sgCullContext* context = GetContext();
    // A class left out of the pass does not reach its handler, and its children are skipped with
    // it.
    if (context && LeavesOut(node->GetClassID(), context->m_ePass))
    {
        priority = -1.f;
        return false;
    }
    sgActionHandler handler = FindHandler(*node);
    if (!handler)
        return true;
    if (!context)
        return true;
    // The context is shared by successive nodes, so an accepted flag left from the previous one
    // would let this node through.
    context->m_bAccepted = false;
    context->m_bTransparent = false;
    context->m_pAction = this;
    const bool descend = handler(node, context, *this);
    if (!context->m_bAccepted)
        priority = -1.f;
    else if (context->m_bTransparent && m_pDistance)
        m_pDistance->VisitWithPriority(priority, node);
    else
        priority = FLT_MAX;
    return descend;
}

bool sgActionMirrorCull::VisitWithPriority(f32& priority, const sgNodePtr& node)
{
    // Rejected until shown otherwise: the early returns below rely on it.
    priority = -1.f;
    const sgCullContext* context = GetContext();
    if (!context)
        return false;
    if (sgGraphStatistics::s_bEnabled)
        ++sgGraphStatistics::s_uVisited;
    if (m_Modes.LeavesOut(node->GetClassID(), context->m_ePass))
        return false;
    if (!node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return true;
    sgGraphic& graphic = static_cast<sgGraphic&>(*node);
    if (graphic.IsHidden())
        return false;
    const mmSphere& sphere = graphic.GetWorldSphere();
    // A sphere outside the frustum rejects this node but still returns true, so the children are
    // tested on their own.
    if (context->m_bFrustumCulling && !context->m_Frustum.IntersectSphere(sphere))
        return true;
    // Transparent nodes sort by distance plus bias: 10 away with a bias of 2 gives 12.
    priority = graphic.IsTransparent() ? (sphere.center - context->GetCameraPosition()).Length() + graphic.GetSortBias()
                                       : FLT_MAX;
    return true;
}

bool sgActionDistance::VisitWithPriority(f32& priority, const sgNodePtr& node)
{
    sgActionHandler handler = FindHandler(*node);
    if (!handler)
        return true;
    // Points at the caller's variable while the handler runs, and is cleared afterwards because
    // that variable may not outlive this call.
    m_pPriority = &priority;
    const bool descend = handler(node, GetParam(), *this);
    m_pPriority = nullptr;
    return descend;
}
