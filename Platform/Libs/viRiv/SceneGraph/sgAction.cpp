// Actions and priority actions.
#include "sgAction.h"

#include <cfloat>

#include "oxLog.h"
#include "sgCullContext.h"
#include "sgIActionPriority.h"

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

sgAction::sgAction(u32 classCount) : m_vHandlers(classCount + 1, nullptr) {}

sgAction::~sgAction() = default;

sgActionHandler sgAction::UnknownClass(u32 id)
{
    if (!m_bReportedUnknown)
    {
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

sgIActionPriority::sgIActionPriority(u32 classCount) : sgAction(classCount) {}

bool sgIActionPriority::Visit(const sgNodePtr&)
{
    OX_ERROR_BUILD("SCENEGRAPH", "should never get there. wrong overload used");
    return true;
}

bool sgIActionPriority::VisitWithPriority(f32& priority, const sgNodePtr& node)
{
    sgActionHandler handler = FindHandler(*node);
    if (!handler)
        return true;
    sgCullContext* context = GetContext();
    if (!context)
        return true;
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

bool sgActionDistance::VisitWithPriority(f32& priority, const sgNodePtr& node)
{
    sgActionHandler handler = FindHandler(*node);
    if (!handler)
        return true;
    m_pPriority = &priority;
    const bool descend = handler(node, GetParam(), *this);
    m_pPriority = nullptr;
    return descend;
}
