#pragma once
// Core start and shutdown, and the registry of global objects.
//
// The core starts before any other static object of the program (error
// registry, memory manager, log, CRC table, working directory, profiler) and
// stops after all of them. Objects created on first use (enumeration tables,
// the fixed-string table, engine managers) derive from oxGlobalObject, are
// allocated with OX_NEW and handed to oxGlobals::Register; the shutdown
// destroys them newest first, before the memory manager and the log go.
#include "oxTypes.h"

class oxTimer;
class oxErrorRegistry;
class oxMem;
class oxVString;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

class oxGlobalObject
{
public:
    oxGlobalObject() = default;
    virtual ~oxGlobalObject();
};

// Registered objects in registration order. The array grows by doubling so
// that one slot always stays free: the 31st entry takes the capacity from 32 to 64.
class oxGlobalObjectList
{
public:
    enum : s32
    {
        E_INITIAL_CAPACITY = 32,
    };

    oxGlobalObjectList();
    // Destroys whatever is still registered, then releases the array.
    ~oxGlobalObjectList();
    oxGlobalObjectList(const oxGlobalObjectList&) = delete;
    oxGlobalObjectList& operator=(const oxGlobalObjectList&) = delete;

    // Appends the object (a null one asserts and is kept as an empty entry); returns it.
    oxGlobalObject* Add(oxGlobalObject* _pInit);
    // Destroys the objects newest first (virtual destructor, then the block goes back to
    // the memory manager as an object). Objects registered by a destructor meanwhile go too.
    void DestroyAll();
    // Allocates the array (done by the first Add otherwise).
    void Init();
    // Destroys what is left, releases the array and keeps nothing registered later.
    void ReleaseArray();
    bool IsClosed() const { return m_bClosed; }

    s32 GetCount() const { return m_iCount; }
    s32 GetCapacity() const { return m_iCapacity; }
    oxGlobalObject* GetAt(s32 index) const;

private:
    void Grow();

    oxGlobalObject** m_ppObjects;
    s32 m_iCapacity;
    s32 m_iCount;
    bool m_bClosed;
};

// Chronometers still held at shutdown are deleted with the manager.
class oxChronoManager
{
public:
    oxChronoManager();
    ~oxChronoManager();
    oxChronoManager(const oxChronoManager&) = delete;
    oxChronoManager& operator=(const oxChronoManager&) = delete;

    // Takes a chronometer made with OX_NEW; it is deleted with the manager unless removed.
    void Add(oxTimer* chronometer);
    // Deletes and forgets it; false when the manager does not hold it.
    bool Delete(oxTimer* chronometer);
    u32 GetCount() const;

private:
    struct Items;
    Items* m_pItems;
};

class oxGlobals
{
public:
    // Core start, in its fixed order; does nothing when the core is running. Runs by
    // itself during static initialisation; later calls are harmless. After a shutdown
    // it starts the core again (the log stays the one the application set, if any).
    static void s_Start();
    // Core shutdown, in its fixed order; runs by itself at process exit. Does nothing
    // when the core is not running.
    static void s_Shutdown();
    static bool s_IsRunning();
    static bool s_IsShutDown();

    static oxGlobalObject* Register(oxGlobalObject* _pInit);

    // Creates the clock and the chronometer manager when missing.
    static void StartClock();
    // Both assert when StartClock has not run (no clock: null, time 0).
    static oxTimer* GetClock();
    static s64 GetTime();
    static oxChronoManager* GetChronoManager();

    // The working directory at start and the zip files named by instruction.
    static const oxString* GetWorkingDirectory();
    static oxVString* GetZipFiles();
    static const oxGlobalObjectList* GetObjects();

private:
    oxGlobals();
    ~oxGlobals();
    oxGlobals(const oxGlobals&) = delete;
    oxGlobals& operator=(const oxGlobals&) = delete;

    void Start();
    void Shutdown();
    oxTimer* GetClockChecked();
    static oxGlobals* s_GetInstance();
    static void s_StartCore(bool evenAfterShutdown);
    // Hooks for the hierarchical profiler (started last, stopped before the clock).
    static void StartProfiler();
    static void StopProfiler();

    oxGlobalObjectList m_Objects;
    oxMem* m_pMem;
    oxErrorRegistry* m_pErrorRegistry;
    oxString* m_pWorkingDirectory;
    oxVString* m_pZipFiles;
    oxTimer* m_pClock;
    oxChronoManager* m_pChronoManager;
};
