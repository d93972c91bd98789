#pragma once
// The worker statistics of one tourism worker type (or of all types): workers
// housed in barracks, free places and places.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

// Records per statistics list: types T1 to T4, then the total.
inline constexpr u32 stoMAX_PROPERTY_TOURISTSET_WORKERINFOS = 5;

class stoWorkerInfo
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoWorkerInfo() = default;
    stoWorkerInfo(u32 current, u32 available, u32 max)
        : m_uCurrentWorkers(current)
        , m_uAvailableWorkers(available)
        , m_uMaxWorkers(max)
    {}
    stoWorkerInfo(const stoWorkerInfo&) = default;
    stoWorkerInfo& operator=(const stoWorkerInfo&) = default;
    virtual ~stoWorkerInfo();

    // "CurrentWorkers", "AvailableWorkers", "MaxWorkers" (read-only).
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    // Chunk of version 1: Current, Available, Max (a version 0 chunk holds nothing).
    // False, with an Error, for a chunk that is damaged, cut off or newer.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoWorkerInfo>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoWorkerInfo>& set);
    static mpPropertySet<stoWorkerInfo>* ms_pPropertySet;

    stoWorkerInfo& operator+=(const stoWorkerInfo& other)
    {
        m_uCurrentWorkers += other.m_uCurrentWorkers;
        m_uAvailableWorkers += other.m_uAvailableWorkers;
        m_uMaxWorkers += other.m_uMaxWorkers;
        return *this;
    }
    bool operator==(const stoWorkerInfo& other) const
    {
        return m_uCurrentWorkers == other.m_uCurrentWorkers && m_uAvailableWorkers == other.m_uAvailableWorkers &&
               m_uMaxWorkers == other.m_uMaxWorkers;
    }
    void Clear() { m_uCurrentWorkers = m_uAvailableWorkers = m_uMaxWorkers = 0; }

    u32 m_uCurrentWorkers = 0;
    u32 m_uAvailableWorkers = 0;
    u32 m_uMaxWorkers = 0;
};
