#pragma once
// Actions: one handler per node class identifier, so that one operation (cull, render, pick,
// find ...) does the right thing for each node kind. A kind without a handler is passed
// through: its children are visited.
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class sgAction;

// Returns the descend flag: true to visit the node's children.
typedef bool (*sgActionHandler)(const sgNodePtr& node, void* param, sgAction& action);

// The statistics of the walks, kept while a debugging layer switches them on.
struct sgGraphStatistics
{
    static bool s_bEnabled;
    static u32 s_uVisited;
    static u32 s_uDepth;
    static u32 s_uMaxDepth;
    static void Reset();
};

class sgAction
{
public:
    // Handlers for the identifiers 0 to classCount.
    explicit sgAction(u32 classCount);
    virtual bool Visit(const sgNodePtr& node);
    // The derived kind takes the base kind's handler when it has none of its own.
    virtual void InheritHandler(u32 derivedId, u32 baseId);
    virtual ~sgAction();
    sgAction(const sgAction&) = default;
    sgAction& operator=(const sgAction&) = default;

    // Refused with a report for an identifier beyond the table.
    bool SetHandler(u32 classId, sgActionHandler handler);
    sgActionHandler GetHandler(u32 classId) const;
    u32 GetEntryCount() const { return (u32)m_vHandlers.size(); }
    void SetParam(void* param) { m_pParam = param; }
    void* GetParam() const { return m_pParam; }

protected:
    // The node's handler, or null; an identifier beyond the table is reported once per action.
    sgActionHandler FindHandler(const sgNode& node)
    {
        if (sgGraphStatistics::s_bEnabled)
            ++sgGraphStatistics::s_uVisited;
        const u32 id = node.GetClassID();
        if (id < m_vHandlers.size())
            return m_vHandlers[id];
        return UnknownClass(id);
    }

private:
    // Reports an identifier beyond the table once; null.
    sgActionHandler UnknownClass(u32 id);

    oxVector<sgActionHandler> m_vHandlers;
    void* m_pParam = nullptr;
    bool m_bReportedUnknown = false;
};
