#pragma once
// Makes and recycles layout bindings: one memory pool per binding type and a
// free list of released records per type, handed out again last in, first out,
// neither destroyed nor constructed again.
#include "oxVector.h"
#include "sltLayoutTypes.h"

class oxMemoryPool;
class sltLayoutEntryBinding;

class sltLayoutFactory
{
public:
    struct Record
    {
        bool m_bReleased = false;
        sltLayoutEntryBinding* m_pBinding = nullptr;
    };

    sltLayoutFactory() = default;
    sltLayoutFactory(const sltLayoutFactory&) = delete;
    sltLayoutFactory& operator=(const sltLayoutFactory&) = delete;
    virtual ~sltLayoutFactory();

    // The free lists and the pools.
    bool Init();
    // Element sizes and block sizes of the pools.
    bool Ignite();
    bool Stop() { return true; }
    // Destroys every binding made, then the pools.
    bool Exit();

    // A released binding of that type, else a new one; null (Error) for a type
    // outside BASE to LINK or before Init.
    sltLayoutEntryBinding* CreateBinding(const sltELayoutEntryBindingType& type);
    // A binding of the same type with the source's fields and its own record.
    sltLayoutEntryBinding* CloneBinding(const sltLayoutEntryBinding* source);
    // Its record index; the binding keeps its fields but drops its shared data.
    // Null: asserted, 0xFFFFFFFF.
    u32 ReleaseBinding(sltLayoutEntryBinding* binding);

    u32 GetRecordCount() const { return (u32)m_aRecords.size(); }
    const Record* GetRecord(u32 index) const { return index < m_aRecords.size() ? &m_aRecords[index] : nullptr; }
    u32 GetFreeCount(sltELayoutEntryBindingType type) const;

private:
    oxVector<oxVector<u32>> m_aFreeLists;
    oxVector<Record> m_aRecords;
    oxVector<oxMemoryPool*> m_apPools;
};
