#include "oxGlobals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__i386__)
#include <fpu_control.h>
#endif

#include "oxError.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxString.h"
#include "oxTimer.h"
#include "oxUtils.h"
#include "oxVector.h"

// The hierarchical profiler is started last and stopped before the clock.
#if __has_include("oxProbase.h")
#include "oxProbase.h"
#define OX_GLOBALS_HAS_PROFILER 1
#elif __has_include("oxProfiler.h")
#include "oxProfiler.h"
#define OX_GLOBALS_HAS_PROFILER 1
#endif

namespace
{
const char* const s_SourceTag = "Core/oxGlobals";

// Guards start and shutdown; a plain mutex is constant-initialised, so it is
// usable before any dynamic initialisation has run.
std::mutex s_StateLock;
// Guards the object lists: enumeration tables may be created on loader threads.
std::recursive_mutex s_ListLock;

std::atomic<oxGlobals*> s_pGlobals{nullptr};
std::atomic<bool> s_bShutDown{false};
} // namespace

// ---------------------------------------------------------------------------
// Global objects

oxGlobalObject::~oxGlobalObject() = default;

oxGlobalObjectList::oxGlobalObjectList()
    : m_ppObjects(nullptr)
    , m_iCapacity(E_INITIAL_CAPACITY)
    , m_iCount(0)
    , m_bClosed(false)
{}

oxGlobalObjectList::~oxGlobalObjectList() { ReleaseArray(); }

void oxGlobalObjectList::Init()
{
    std::lock_guard<std::recursive_mutex> guard(s_ListLock);
    if (m_ppObjects || m_bClosed)
        return;
    m_ppObjects = static_cast<oxGlobalObject**>(
        oxMem::Allocate(sizeof(oxGlobalObject*), (size_t)m_iCapacity, 0, E_ALLOC_RAW, s_SourceTag, __LINE__));
    if (m_ppObjects)
        memset(m_ppObjects, 0, sizeof(oxGlobalObject*) * (size_t)m_iCapacity);
}

void oxGlobalObjectList::Grow()
{
    const s32 capacity = m_iCapacity * 2;
    void* grown = oxMem::Reallocate(m_ppObjects, sizeof(oxGlobalObject*) * (size_t)capacity, 0, s_SourceTag, __LINE__);
    if (!grown)
        return; // the next Add finds no room and says so
    m_ppObjects = static_cast<oxGlobalObject**>(grown);
    memset(m_ppObjects + m_iCapacity, 0, sizeof(oxGlobalObject*) * (size_t)(capacity - m_iCapacity));
    m_iCapacity = capacity;
}

oxGlobalObject* oxGlobalObjectList::Add(oxGlobalObject* _pInit)
{
    OX_ASSERT(_pInit != 0, "CORE", "Global object not initialized");
    std::lock_guard<std::recursive_mutex> guard(s_ListLock);
    if (m_bClosed)
    {
        // Too late to be destroyed by the registry: the object lives until the process ends.
        if (_pInit)
            fprintf(stderr, "oxGlobals : object registered after its registry was released is not destroyed\n");
        return _pInit;
    }
    if (!m_ppObjects)
        Init();
    if (!m_ppObjects || m_iCount >= m_iCapacity)
    {
        OX_ERROR("CORE", "oxGlobals : no room to register a global object");
        return _pInit;
    }
    m_ppObjects[m_iCount++] = _pInit;
    if (m_iCount + 1 >= m_iCapacity)
        Grow();
    return _pInit;
}

void oxGlobalObjectList::DestroyAll()
{
    for (;;)
    {
        oxGlobalObject* object;
        {
            std::lock_guard<std::recursive_mutex> guard(s_ListLock);
            if (m_iCount <= 0 || !m_ppObjects)
                return;
            object = m_ppObjects[--m_iCount];
            m_ppObjects[m_iCount] = nullptr;
        }
        if (!object)
            continue; // a null registration
        // Outside the lock: a destructor may register (and so create) another object,
        // which is then destroyed next.
        void* block = dynamic_cast<void*>(object);
        object->~oxGlobalObject();
        oxMem::Free(block, E_ALLOC_OBJECT, s_SourceTag, 161);
    }
}

void oxGlobalObjectList::ReleaseArray()
{
    DestroyAll();
    std::lock_guard<std::recursive_mutex> guard(s_ListLock);
    if (m_ppObjects)
        oxMem::Free(m_ppObjects, E_ALLOC_RAW, s_SourceTag, __LINE__);
    m_ppObjects = nullptr;
    m_iCount = 0;
    m_bClosed = true;
}

oxGlobalObject* oxGlobalObjectList::GetAt(s32 index) const
{
    std::lock_guard<std::recursive_mutex> guard(s_ListLock);
    if (index < 0 || index >= m_iCount || !m_ppObjects)
        return nullptr;
    return m_ppObjects[index];
}

// ---------------------------------------------------------------------------
// Chronometers

struct oxChronoManager::Items
{
    std::vector<oxTimer*> list;
    std::mutex lock;
};

oxChronoManager::oxChronoManager() : m_pItems(new Items) {}

oxChronoManager::~oxChronoManager()
{
    for (oxTimer* chronometer : m_pItems->list)
        OX_DELETE(chronometer);
    delete m_pItems;
}

void oxChronoManager::Add(oxTimer* chronometer)
{
    if (!chronometer)
        return;
    std::lock_guard<std::mutex> guard(m_pItems->lock);
    m_pItems->list.push_back(chronometer);
}

bool oxChronoManager::Delete(oxTimer* chronometer)
{
    {
        std::lock_guard<std::mutex> guard(m_pItems->lock);
        auto& list = m_pItems->list;
        auto it = std::find(list.begin(), list.end(), chronometer);
        if (it == list.end())
            return false;
        list.erase(it);
    }
    OX_DELETE(chronometer);
    return true;
}

u32 oxChronoManager::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_pItems->lock);
    return (u32)m_pItems->list.size();
}

// ---------------------------------------------------------------------------
// Core start and shutdown

oxGlobals::oxGlobals()
    : m_pMem(nullptr)
    , m_pErrorRegistry(nullptr)
    , m_pWorkingDirectory(nullptr)
    , m_pZipFiles(nullptr)
    , m_pClock(nullptr)
    , m_pChronoManager(nullptr)
{}

oxGlobals::~oxGlobals() = default;

void oxGlobals::Start()
{
    // 1. Double precision for the x87 unit; x86-64 computes in SSE registers, which are
    //    already exactly single or double precision, so there is nothing to set there.
#if defined(__i386__)
    fpu_control_t control;
    _FPU_GETCW(control);
    control = (fpu_control_t)((control & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(control);
#endif
    // 2. No processor binding: threads inherit their creator's affinity here, so binding
    //    the main thread would put every worker on the same processor, and the monotonic
    //    clock is the same on every processor.

    // 3. No clock until StartClock.
    m_pClock = nullptr;
    m_pChronoManager = nullptr;

    // 4. Error registry with its default handler and the core's codes.
    m_pErrorRegistry = new oxErrorRegistry;
    m_pErrorRegistry->SetDefaultHandler(&oxErrorRegistry::DialogHandler);
    m_pErrorRegistry->RegisterCoreCodes();
    oxErrorRegistry::s_SetInstance(m_pErrorRegistry);

    // 5. Memory manager, 6. log.
    m_pMem = oxMem::s_CreateInstance();
    oxLog::s_CreateCoreLog();

    // 7. Object registry.
    m_Objects.Init();
    s_bShutDown.store(false);

    // 8. An oversized error file of an earlier run goes (once the user folder is known).
    m_pErrorRegistry->CheckDefaultFile();

    // 9. CRC table.
    oxUtils::BuildCRCTable(oxUtils::E_CRC_POLYNOMIAL);

    // 10. Working directory and the zip-file list.
    const std::string cwd = oxCurrentDirectory();
    m_pWorkingDirectory = new (oxMemTag{0, s_SourceTag, 106}) oxString(cwd.c_str());
    m_pZipFiles = new (oxMemTag{0, s_SourceTag, 108}) oxVString();

    // 11. Profiler.
    StartProfiler();
}

void oxGlobals::Shutdown()
{
    // 1. Registered objects, newest first.
    m_Objects.DestroyAll();

    // 2. Working directory and zip-file list.
    if (m_pWorkingDirectory)
    {
        m_pWorkingDirectory->~oxString();
        oxMem::Free(m_pWorkingDirectory, E_ALLOC_OBJECT, s_SourceTag, 164);
        m_pWorkingDirectory = nullptr;
    }
    if (m_pZipFiles)
    {
        m_pZipFiles->~oxVString();
        oxMem::Free(m_pZipFiles, E_ALLOC_OBJECT, s_SourceTag, 165);
        m_pZipFiles = nullptr;
    }

    // 3. Profiler.
    StopProfiler();

    // 4. Clock and chronometers.
    OX_DELETE(m_pClock);
    m_pClock = nullptr;
    OX_DELETE(m_pChronoManager);
    m_pChronoManager = nullptr;

    // 5. Object registry.
    m_Objects.ReleaseArray();

    // 6. Memory manager (its leak report), 7. error registry, 8. log.
    oxMem::s_DestroyInstance();
    m_pMem = nullptr;
    oxErrorRegistry* registry = m_pErrorRegistry;
    if (oxErrorRegistry::s_GetInstance() == registry)
        oxErrorRegistry::s_SetInstance(nullptr);
    delete registry;
    m_pErrorRegistry = nullptr;
    oxLog::s_DestroyCoreLog();
}

void oxGlobals::StartProfiler()
{
#ifdef OX_GLOBALS_HAS_PROFILER
    oxProfileManager::Create();
#endif
}

void oxGlobals::StopProfiler()
{
#ifdef OX_GLOBALS_HAS_PROFILER
    oxProfileManager::Destroy();
#endif
}

void oxGlobals::s_Start() { s_StartCore(true); }

void oxGlobals::s_StartCore(bool evenAfterShutdown)
{
    std::lock_guard<std::mutex> guard(s_StateLock);
    if (s_pGlobals.load() || (!evenAfterShutdown && s_bShutDown.load()))
        return;
    oxGlobals* globals = new oxGlobals;
    // Published before the steps run, so that a registration made during them is kept.
    s_pGlobals.store(globals);
    globals->Start();
}

void oxGlobals::s_Shutdown()
{
    std::lock_guard<std::mutex> guard(s_StateLock);
    oxGlobals* globals = s_pGlobals.load();
    if (!globals)
        return;
    globals->Shutdown();
    s_pGlobals.store(nullptr);
    delete globals;
    // 9. Shut down.
    s_bShutDown.store(true);
}

bool oxGlobals::s_IsRunning() { return s_pGlobals.load() != nullptr; }

bool oxGlobals::s_IsShutDown() { return s_bShutDown.load(); }

oxGlobals* oxGlobals::s_GetInstance()
{
    oxGlobals* globals = s_pGlobals.load();
    if (globals || s_bShutDown.load())
        return globals;
    // First use before the static start (only possible from an earlier static object).
    s_StartCore(false);
    return s_pGlobals.load();
}

oxGlobalObject* oxGlobals::Register(oxGlobalObject* _pInit)
{
    oxGlobals* globals = s_GetInstance();
    if (!globals)
    {
        OX_ASSERT(_pInit != 0, "CORE", "Global object not initialized");
        if (_pInit)
            fprintf(stderr, "oxGlobals : global object registered after the core shutdown is not destroyed\n");
        return _pInit;
    }
    return globals->m_Objects.Add(_pInit);
}

void oxGlobals::StartClock()
{
    oxGlobals* globals = s_GetInstance();
    if (!globals)
        return;
    std::lock_guard<std::recursive_mutex> guard(s_ListLock);
    if (!globals->m_pClock)
        globals->m_pClock = OX_NEW(0) oxPerformanceTimer();
    if (!globals->m_pChronoManager)
        globals->m_pChronoManager = OX_NEW(0) oxChronoManager();
}

oxTimer* oxGlobals::GetClockChecked()
{
    OX_ASSERT(m_pClock, "CORE", "StartClock not called yet");
    return m_pClock;
}

oxTimer* oxGlobals::GetClock()
{
    oxGlobals* globals = s_GetInstance();
    return globals ? globals->GetClockChecked() : nullptr;
}

s64 oxGlobals::GetTime()
{
    oxTimer* clock = GetClock();
    return clock ? clock->GetTime() : 0;
}

oxChronoManager* oxGlobals::GetChronoManager()
{
    oxGlobals* globals = s_GetInstance();
    return globals ? globals->m_pChronoManager : nullptr;
}

const oxString* oxGlobals::GetWorkingDirectory()
{
    oxGlobals* globals = s_GetInstance();
    return globals ? globals->m_pWorkingDirectory : nullptr;
}

oxVString* oxGlobals::GetZipFiles()
{
    oxGlobals* globals = s_GetInstance();
    return globals ? globals->m_pZipFiles : nullptr;
}

const oxGlobalObjectList* oxGlobals::GetObjects()
{
    oxGlobals* globals = s_GetInstance();
    return globals ? &globals->m_Objects : nullptr;
}

// ---------------------------------------------------------------------------
// The core starts before every other static object of the program and stops after them.

namespace
{
struct oxCoreLifetime
{
    oxCoreLifetime() { oxGlobals::s_Start(); }
    ~oxCoreLifetime() { oxGlobals::s_Shutdown(); }
};
__attribute__((init_priority(101))) oxCoreLifetime s_CoreLifetime;
} // namespace
