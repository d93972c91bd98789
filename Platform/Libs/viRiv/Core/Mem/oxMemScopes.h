#pragma once
// Per-thread allocation scopes: code pushes a scope name, and every allocation the thread makes
// through the memory manager while the name is on top of its stack is added to that name.
#include <atomic>

#include "oxTypes.h"

class oxMemScopes
{
public:
    enum
    {
        k_MaxThreads = 32,
        k_MaxEntries = 4096,
        k_MaxDepth = 1023
    };

    struct Entry
    {
        const char* name;
        s64 bytes;
    };

    // The newest tracker becomes the process-wide one, enabled.
    oxMemScopes();
    virtual ~oxMemScopes();
    oxMemScopes(const oxMemScopes&) = delete;
    oxMemScopes& operator=(const oxMemScopes&) = delete;

    static oxMemScopes* s_GetInstance() { return s_pInstance.load(std::memory_order_acquire); }

    void SetEnabled(bool enabled) { m_bEnabled.store(enabled, std::memory_order_relaxed); }
    bool IsEnabled() const { return m_bEnabled.load(std::memory_order_relaxed); }

    // Pushes a name on the calling thread's stack; returns the thread's total so far.
    s64 Push(const char* name);
    // Removes the top name and posts its line (Info on "MEMORY").
    void Pop(s64 totalAtPush);

    void OnAllocate(u64 bytes) { Count(s64(bytes)); }
    void OnFree(u64 bytes) { Count(-s64(bytes)); }

    // Figures of the calling thread (0 when it has no slot).
    s64 GetThreadTotal() const;
    s64 GetScopeBytes(const char* name) const;
    s32 GetDepth() const;
    bool HasSlot() const;

    // "(%d)  %s : %s - Total : %s\n" for the calling thread's current stack.
    bool FormatLine(char* buffer, size_t size, s64 totalAtPush) const;
    static void FormatSize(char* buffer, size_t size, s64 bytes);

    // Hooks of the memory manager.
    static void s_OnAllocate(u64 bytes)
    {
        if (oxMemScopes* p = s_pInstance.load(std::memory_order_acquire))
            p->OnAllocate(bytes);
    }
    static void s_OnFree(u64 bytes)
    {
        if (oxMemScopes* p = s_pInstance.load(std::memory_order_acquire))
            p->OnFree(bytes);
    }

private:
    struct Slot;
    Slot* GetSlot(bool claim) const;
    void Count(s64 bytes);

    static std::atomic<oxMemScopes*> s_pInstance;

    Slot* m_pSlots;
    std::atomic<bool> m_bEnabled;
    u32 m_Generation;
};
