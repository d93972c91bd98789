#pragma once
// Scope profiler base: per thread, a tree of named nodes and the node of the innermost
// open scope. It measures nothing itself; a derived profiler makes richer nodes in
// CreateNode and reads them back with FindNode.
//
//   { oxBaseProfiler scope("Pak Size"); ... }   // counted while enabled
//
// Every operation is serialised on one process-wide lock, so scopes may be opened on
// any thread. Nodes live until Clear.
#include "oxStringMap.h"
#include "oxTypes.h"

class oxBaseProfilerNode
{
public:
    typedef oxStringHashMapOf<oxBaseProfilerNode*> ChildMap;

    explicit oxBaseProfilerNode(const char* name);
    virtual ~oxBaseProfilerNode(); // deletes the children
    oxBaseProfilerNode(const oxBaseProfilerNode&) = delete;
    oxBaseProfilerNode& operator=(const oxBaseProfilerNode&) = delete;

    // The base writes nothing and dumps the children one level deeper.
    virtual void Dump(u32 depth);

    const oxString& GetName() const { return m_strName; }
    u32 GetCount() const { return m_uCount; }
    oxBaseProfilerNode* GetParent() const { return m_pParent; }
    const ChildMap& GetChildren() const { return m_Children; }
    oxBaseProfilerNode* FindChild(const char* name) const;

    // Depth first (the node, then its children), names compared without case.
    static oxBaseProfilerNode* FindDepthFirst(oxBaseProfilerNode* node, const char* name);
    // Two blanks per level below the first.
    static void MakeIndent(u32 depth, oxString& out);

protected:
    friend class oxBaseProfiler;
    friend class oxProcessMemProfiler;

    oxString m_strName;
    u32 m_uCount = 0; // open scopes
    oxBaseProfilerNode* m_pParent = nullptr;
    ChildMap m_Children;
};

// A thread's record: its top scopes are its children; current is the innermost open scope.
class oxBaseProfilerThread : public oxBaseProfilerNode
{
public:
    explicit oxBaseProfilerThread(u32 threadId);
    oxBaseProfilerNode* GetCurrent() const { return m_pCurrent; }

protected:
    friend class oxBaseProfiler;
    friend class oxProcessMemProfiler;
    oxBaseProfilerNode* m_pCurrent = nullptr;
};

class oxBaseProfiler
{
public:
    oxBaseProfiler();
    // Enters name at once with plain nodes (a derived profiler enters in its own constructor).
    explicit oxBaseProfiler(const char* name);
    // Leaves the scopes this object opened.
    virtual ~oxBaseProfiler();
    oxBaseProfiler(const oxBaseProfiler&) = delete;
    oxBaseProfiler& operator=(const oxBaseProfiler&) = delete;

    virtual void Enter(const char* name);
    // Leaves one scope opened by this object, on the thread that opened it.
    void Exit();
    // Made with OX_NEW; the tree deletes it with OX_DELETE.
    virtual oxBaseProfilerNode* CreateNode(const char* name);

    static void SetEnabled(bool enabled); // off at start
    static bool IsEnabled();
    static oxBaseProfilerNode* FindNode(const char* name);
    static void DumpAll();
    static void Clear();
    // The calling thread's innermost open scope, null when none.
    static oxBaseProfilerNode* GetCurrentNode();

protected:
    // Enter's work: the node counted, null when disabled.
    oxBaseProfilerNode* EnterNode(const char* name);

private:
    u32 m_uOpen = 0;     // scopes this object entered and has not left
    u32 m_uThreadId = 0; // thread they were entered on
};
