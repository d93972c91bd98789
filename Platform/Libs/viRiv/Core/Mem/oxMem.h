#pragma once
// Tagged memory manager: every allocation names an allocator number (0..39),
// a kind (1 object, 2 array, 3 raw) and the source file and line.
#include <new>
#include <type_traits>
#include <utility>

#include "oxTypes.h"

enum oxEAllocKind : s32
{
    E_ALLOC_UNKNOWN = 0,
    E_ALLOC_OBJECT = 1,
    E_ALLOC_ARRAY = 2,
    E_ALLOC_RAW = 3,
};

enum
{
    E_OX_MAX_ALLOCATORS = 40
};

// Row number that designates the block-record allocator ("(InfoBlock)") in the report rows.
enum
{
    E_OX_MEM_INFOBLOCK_ROW = E_OX_MAX_ALLOCATORS
};

// Who names an allocator at start (see oxMem::SetupAllocatorsOf).
enum oxEMemAllocatorOwner : s32
{
    oxEMemAllocatorOwner_NONE = 0,
    oxEMemAllocatorOwner_CORE = 1,
    oxEMemAllocatorOwner_APPLICATION = 2,
    oxEMemAllocatorOwner_ENGINE = 3,
    oxEMemAllocatorOwner_SOUND = 4,
    oxEMemAllocatorOwner_VIDEO = 5,
};

struct oxMemStats;

// Running totals of the usage rows (memory display).
struct oxMemUsageTotals
{
    u64 allocations = 0;
    u64 peakBytes = 0;
    u64 systemBytes = 0;
    u64 systemPeakBytes = 0;
};

class oxMem
{
public:
    // --- Process-wide manager (created on first use, thread-safe) ---
    static void* Allocate(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line);
    static void Free(void* pointer, s32 kind, const char* file, s32 line);
    // Zero-filled raw block (null on failure) and its release; defined in oxMemZeroed.cpp.
    static void* AllocateZeroed(size_t size, u32 allocator, const char* file, s32 line);
    static void FreeZeroed(void* pointer, const char* file, s32 line);
    static void* Reallocate(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line);
    static size_t GetSize(void* pointer, const char* file, s32 line);
    static bool IsAllocated(void* pointer, const char* file, s32 line);
    static void SetupAllocator(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag);
    static void ResizeAllocator(u32 number, s32 preallocated, s32 growth, u32 nodeSize);
    static void SetBreakOnAllocation(u64 allocationNumber, u32 allocator);
    static void LogMemoryStatus(bool report);

    // Sets up every allocator the given owner names at its start (table in oxMem.cpp).
    static void SetupAllocatorsOf(oxEMemAllocatorOwner owner);
    // The fifteen pools of the application ("_APPLI" .. "_GEM", allocators 1 to 15).
    static void SetupApplicationAllocators() { SetupAllocatorsOf(oxEMemAllocatorOwner_APPLICATION); }
    // The 3D engine's allocators 22 to 27 ("Graph" .. "Graph images").
    static void SetupEngineAllocators() { SetupAllocatorsOf(oxEMemAllocatorOwner_ENGINE); }
    // Allocator 35 "Sound" and allocator 36 "Video".
    static void SetupSoundAllocators() { SetupAllocatorsOf(oxEMemAllocatorOwner_SOUND); }
    static void SetupVideoAllocators() { SetupAllocatorsOf(oxEMemAllocatorOwner_VIDEO); }

    // The manager: created on first use (or by the core's start), destroyed by the core's
    // shutdown with its leak report. After destruction allocations fall back to the system
    // heap untracked and frees are ignored.
    static oxMem* s_GetInstance();
    static oxMem* s_CreateInstance();
    static void s_DestroyInstance();

    // Report rows of the memory display; false (nothing written) when the row is empty.
    // number 0..39 or E_OX_MEM_INFOBLOCK_ROW.
    static bool FormatUsageRow(char* buffer, size_t bufferSize, u32 number, oxMemUsageTotals& totals);
    static bool FormatSizeRow(char* buffer, size_t bufferSize, u32 number);

    // --- One manager instance (the process-wide one, or a private one in tools and tests) ---
    oxMem();
    ~oxMem();
    oxMem(const oxMem&) = delete;
    oxMem& operator=(const oxMem&) = delete;

    void* AllocateBlock(size_t elementSize, size_t count, u32 allocator, s32 kind, const char* file, s32 line);
    void FreeBlock(void* pointer, s32 kind, const char* file, s32 line);
    void* ReallocateBlock(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line);
    size_t GetBlockCount(void* pointer, const char* file, s32 line);
    bool IsBlockAllocated(void* pointer, const char* file, s32 line);
    void Setup(u32 number, const char* name, s32 preallocated, s32 growth, u32 nodeSize, u8 flag);
    void Resize(u32 number, s32 preallocated, s32 growth, u32 nodeSize);
    void SetBreak(u64 allocationNumber, u32 allocator);
    void SetupOwner(oxEMemAllocatorOwner owner);
    bool FormatUsage(char* buffer, size_t bufferSize, u32 number, oxMemUsageTotals& totals);
    bool FormatSizes(char* buffer, size_t bufferSize, u32 number);

    // Read-only accessors (each takes the lock). Unknown allocator numbers give 0 / null.
    u64 GetTotalBytes() const;
    u64 GetPeakTotalBytes() const;
    u32 GetFailedAllocations() const;
    u32 GetLiveBlockCount() const; // registered blocks over all allocators
    const char* GetAllocatorName(u32 number) const;
    bool GetAllocatorStats(u32 number, oxMemStats& out) const; // number may be E_OX_MEM_INFOBLOCK_ROW
    u64 GetAllocatorBytes(u32 number) const;
    u64 GetAllocatorPeakBytes(u32 number) const;
    u32 GetAllocatorLiveBlocks(u32 number) const;
    u64 GetAllocatorAllocationCount(u32 number) const;
    u64 GetAllocatorSystemBytes(u32 number) const;
    u64 GetAllocatorSystemPeakBytes(u32 number) const;
    u32 GetAllocatorNodeSize(u32 number) const;
    s32 GetAllocatorGrowth(u32 number) const;
    s32 GetAllocatorChunkCount(u32 number) const;
    u64 GetInfoBlockSystemBytes() const;

    struct State; // allocators, chunk records, heap records, per-thread statistics

private:
    // FreeBlock and ReallocateBlock that also give the bytes the block had (0 when unknown),
    // for the per-thread allocation scopes.
    void ReleaseBlock(void* pointer, const char* file, s32 line, u64* freedBytes);
    void* ResizeBlock(void* pointer, size_t newSize, u32 allocator, const char* file, s32 line, u64* oldBytes);

    State* m_pState;
};

void* oxMemMalloc(size_t bytes);
void oxMemFree(void* pointer);

// Tag for placement new: OX_NEW(allocator) Type(args...)
struct oxMemTag
{
    u32 allocator;
    const char* file;
    s32 line;
};

inline void* operator new(size_t size, const oxMemTag& tag)
{
    return oxMem::Allocate(size, 1, tag.allocator, E_ALLOC_OBJECT, tag.file, tag.line);
}
// Matching delete, only used when a constructor throws.
inline void operator delete(void* p, const oxMemTag& tag) { oxMem::Free(p, E_ALLOC_OBJECT, tag.file, tag.line); }

template <class T>
inline void oxDeleteObject(T* p, const char* file, s32 line)
{
    if (!p)
        return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(p);
    else
        block = p;
    p->~T();
    oxMem::Free(block, E_ALLOC_OBJECT, file, line);
}

template <class T>
inline T* oxNewArray(size_t count, u32 allocator, const char* file, s32 line)
{
    T* p = static_cast<T*>(oxMem::Allocate(sizeof(T), count, allocator, E_ALLOC_ARRAY, file, line));
    if (!p)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        new (p + i) T();
    return p;
}

template <class T>
inline void oxDeleteArray(T* p, const char* file, s32 line)
{
    if (!p)
        return;
    const size_t count = oxMem::GetSize(p, file, line);
    for (size_t i = count; i > 0; --i)
        p[i - 1].~T();
    oxMem::Free(p, E_ALLOC_ARRAY, file, line);
}

#define OX_NEW(allocator) new (oxMemTag{(u32)(allocator), __FILE__, __LINE__})
#define OX_DELETE(p) oxDeleteObject((p), __FILE__, __LINE__)
#define OX_NEW_ARRAY(T, count, allocator) oxNewArray<T>((count), (allocator), __FILE__, __LINE__)
#define OX_DELETE_ARRAY(p) oxDeleteArray((p), __FILE__, __LINE__)
#define OX_MALLOC(bytes, allocator) oxMem::Allocate((bytes), 1, (allocator), E_ALLOC_RAW, __FILE__, __LINE__)
#define OX_REALLOC(p, bytes, allocator) oxMem::Reallocate((p), (bytes), (allocator), __FILE__, __LINE__)
#define OX_FREE(p) oxMem::Free((p), E_ALLOC_RAW, __FILE__, __LINE__)
