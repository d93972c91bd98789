/*
 * Adds up, per thread, the bytes allocated and freed while a named scope is on top of the thread's
 * stack. Push claims a slot of a fixed table when the thread id has none yet; only that thread
 * then changes the slot's figures, so counting takes no lock. Push returns the running total,
 * which the caller hands back to Pop for the line posted about that scope. Count never claims a
 * slot, so a thread without one is not counted.
 */
#include "oxMemScopes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

#include "oxLog.h"

std::atomic<oxMemScopes*> oxMemScopes::s_pInstance{nullptr};

struct oxMemScopes::Slot
{
    std::atomic<s32> threadId;
    Entry* entries; // k_MaxEntries, taken from the system heap so counting never recurses
    const char* stack[k_MaxDepth];
    s32 depth;
    s32 overflow; // pushes beyond k_MaxDepth, matched by pops
    s64 total;
};

namespace
{
std::atomic<u32> g_ScopesGeneration{0};

s32 CurrentThreadId()
{
    thread_local s32 t_Id = 0;
    if (!t_Id)
        t_Id = s32(syscall(SYS_gettid));
    return t_Id;
}

struct ScopesCache
{
    const void* owner;
    // Tells trackers apart when a new one is built at the address of a destroyed one, where owner
    // alone would match.
    u32 generation;
    s32 slot;
};
thread_local ScopesCache t_Cache = {nullptr, 0, -1};
} // namespace

oxMemScopes::oxMemScopes() : m_pSlots(nullptr), m_bEnabled(true), m_Generation(++g_ScopesGeneration)
{
    m_pSlots = static_cast<Slot*>(calloc(k_MaxThreads, sizeof(Slot)));
    if (m_pSlots)
    {
        for (s32 i = 0; i < k_MaxThreads; ++i)
            new (&m_pSlots[i].threadId) std::atomic<s32>(0);
    }
    s_pInstance.store(this, std::memory_order_release);
}

oxMemScopes::~oxMemScopes()
{
    oxMemScopes* self = this;
    // Cleared only if it still points here: a newer tracker may have taken over and must stay.
    s_pInstance.compare_exchange_strong(self, nullptr);
    if (m_pSlots)
    {
        for (s32 i = 0; i < k_MaxThreads; ++i)
            free(m_pSlots[i].entries);
        free(m_pSlots);
    }
}

oxMemScopes::Slot* oxMemScopes::GetSlot(bool claim) const
{
    if (!m_pSlots)
        return nullptr;
    ScopesCache& cache = t_Cache;
    if (cache.owner == this && cache.generation == m_Generation && cache.slot >= 0)
        return &m_pSlots[cache.slot];
    const s32 id = CurrentThreadId();
    for (s32 i = 0; i < k_MaxThreads; ++i)
    {
        s32 owner = m_pSlots[i].threadId.load(std::memory_order_acquire);
        if (owner == id)
        {
            cache = {this, m_Generation, i};
            return &m_pSlots[i];
        }
        if (owner == 0)
        {
            // Slots are claimed in order and not given back, so a free slot means no later one
            // belongs to this thread.
            if (!claim)
                return nullptr;
            // First threads to ask get the slots in order.
            s32 expected = 0;
            if (m_pSlots[i].threadId.compare_exchange_strong(expected, id))
            {
                // When this fails the slot still serves Push and Pop, but Count skips it.
                m_pSlots[i].entries = static_cast<Entry*>(calloc(k_MaxEntries, sizeof(Entry)));
                cache = {this, m_Generation, i};
                return &m_pSlots[i];
            }
            if (expected == id)
                return &m_pSlots[i];
        }
    }
    return nullptr;
}

s64 oxMemScopes::Push(const char* name)
{
    Slot* slot = GetSlot(true);
    if (!slot)
        return 0;
    if (slot->depth < k_MaxDepth)
        slot->stack[slot->depth++] = name;
    else
        ++slot->overflow;
    return slot->total;
}

void oxMemScopes::Pop(s64 totalAtPush)
{
    Slot* slot = GetSlot(false);
    if (!slot || (slot->depth == 0 && slot->overflow == 0))
        return;
    // Names beyond k_MaxDepth were not stored, so their pops come first and post nothing: after
    // 1025 pushes, two pops only bring overflow back to 0.
    if (slot->overflow > 0)
    {
        --slot->overflow;
        return;
    }
    char line[2048];
    const bool hasLine = FormatLine(line, sizeof(line), totalAtPush);
    --slot->depth;
    // Posting may allocate: the scope is already off the stack, so that counts for the parent.
    if (hasLine)
        OX_INFO("MEMORY", "%s", line);
}

void oxMemScopes::Count(s64 bytes)
{
    if (!IsEnabled())
        return;
    Slot* slot = GetSlot(false);
    if (!slot || slot->depth == 0 || !slot->entries)
        return;
    // Bytes go to the top scope only, not to its parents. A free is charged to the scope open at
    // that moment, so a scope's figure can go negative.
    const char* name = slot->stack[slot->depth - 1];
    // Names are matched by pointer, then by text, so equal strings share an entry. When all 4096
    // entries hold other names, the bytes are left out of the total too.
    for (s32 i = 0; i < k_MaxEntries; ++i)
    {
        Entry& e = slot->entries[i];
        if (!e.name)
        {
            e.name = name;
            e.bytes = bytes;
            slot->total += bytes;
            return;
        }
        if (e.name == name || (name && strcmp(e.name, name) == 0))
        {
            e.bytes += bytes;
            slot->total += bytes;
            return;
        }
    }
}

s64 oxMemScopes::GetThreadTotal() const
{
    Slot* slot = GetSlot(false);
    return slot ? slot->total : 0;
}

s64 oxMemScopes::GetScopeBytes(const char* name) const
{
    Slot* slot = GetSlot(false);
    if (!slot || !slot->entries || !name)
        return 0;
    for (s32 i = 0; i < k_MaxEntries && slot->entries[i].name; ++i)
        if (strcmp(slot->entries[i].name, name) == 0)
            return slot->entries[i].bytes;
    return 0;
}

s32 oxMemScopes::GetDepth() const
{
    Slot* slot = GetSlot(false);
    return slot ? slot->depth + slot->overflow : 0;
}

bool oxMemScopes::HasSlot() const { return GetSlot(false) != nullptr; }

void oxMemScopes::FormatSize(char* buffer, size_t size, s64 bytes)
{
    // Strictly greater: 1024 gives "1024 bytes" and 1536 gives "1k". A negative figure fails both
    // tests and is printed in bytes.
    if (bytes > 1048576)
        snprintf(buffer, size, "%dMo", s32(bytes >> 20));
    else if (bytes > 1024)
        snprintf(buffer, size, "%dk", s32(bytes >> 10));
    else
        snprintf(buffer, size, "%d bytes", s32(bytes));
}

bool oxMemScopes::FormatLine(char* buffer, size_t size, s64 totalAtPush) const
{
    Slot* slot = GetSlot(false);
    if (!slot || slot->depth == 0 || size == 0)
        return false;
    char names[1024];
    size_t used = 0;
    names[0] = 0;
    for (s32 i = 0; i < slot->depth && used + 1 < sizeof(names); ++i)
    {
        int n = snprintf(names + used, sizeof(names) - used, "%s/", slot->stack[i] ? slot->stack[i] : "");
        if (n < 0)
            break;
        // snprintf returns the length it wanted: with used at 1000, a 41-character piece gives
        // 1041, which is cut back to 1023 and ends the loop.
        used += size_t(n);
        if (used >= sizeof(names))
            used = sizeof(names) - 1;
    }
    char since[32];
    char total[32];
    FormatSize(since, sizeof(since), slot->total - totalAtPush);
    FormatSize(total, sizeof(total), GetScopeBytes(slot->stack[slot->depth - 1]));
    snprintf(buffer, size, "(%d)  %s : %s - Total : %s\n", slot->threadId.load(std::memory_order_relaxed), names, since,
             total);
    return true;
}
