/*
 * Hands out layout bindings built in pool storage and takes them back for reuse. Each binding has
 * a record whose index it carries in m_iFactoryIndex, and the free lists hold those indices, so a
 * record keeps its place until Exit. Init must run before CreateBinding. Exit ends the life of
 * every binding made, so pointers still held by instances are dead after it.
 */
#include "sltLayoutFactory.h"

#include <new>

#include "oxLog.h"
#include "oxMemoryPool.h"
#include "sltLayoutEntryBinding.h"

namespace
{
constexpr u32 kBindingTypes = (u32)sltELayoutEntryBindingType_COUNT;

struct sltPoolParams
{
    u32 m_uSize;
    s32 m_iPerBlock;
};
// Indexed by the binding type's value, so the rows must keep the order of the enum. A new type
// needs a row here and a case in sltConstruct, whose default builds a link binding.
constexpr sltPoolParams kPoolParams[kBindingTypes] = {
    {sizeof(sltLayoutEntryBinding), 5000},
    {sizeof(sltLayoutEntryBindingSubLayout), 5000},
    {sizeof(sltLayoutEntryBindingSection), 1000},
    {sizeof(sltLayoutEntryBindingLink), 1000},
};

sltLayoutEntryBinding* sltConstruct(u32 type, void* storage)
{
    switch (type)
    {
    case sltELayoutEntryBindingType_BASE:
        return new (storage) sltLayoutEntryBinding();
    case sltELayoutEntryBindingType_SUBLAYOUT:
        return new (storage) sltLayoutEntryBindingSubLayout();
    case sltELayoutEntryBindingType_SECTION:
        return new (storage) sltLayoutEntryBindingSection();
    default:
        return new (storage) sltLayoutEntryBindingLink();
    }
}
} // namespace

sltLayoutFactory::~sltLayoutFactory() { Exit(); }

bool sltLayoutFactory::Init()
{
    // Makes a repeated Init start from nothing; without it the earlier pools would stay in
    // m_apPools ahead of the new ones.
    Exit();
    m_aFreeLists.resize(kBindingTypes);
    for (u32 type = 0; type < kBindingTypes; ++type)
    {
        auto* pool = new oxMemoryPool();
        pool->Init(kPoolParams[type].m_uSize, kPoolParams[type].m_iPerBlock);
        m_apPools.push_back(pool);
    }
    return true;
}

bool sltLayoutFactory::Ignite()
{
    // The pools take their sizes at Init already: a pool cannot change its
    // element size once it has handed elements out.
    return true;
}

bool sltLayoutFactory::Exit()
{
    // Destroying the bindings releases the objects their consumers attached.
    for (Record& record : m_aRecords)
        if (record.m_pBinding)
            record.m_pBinding->~sltLayoutEntryBinding();
    // Released records were destroyed above as well, since a released binding is still a
    // constructed object. The storage may go only after that, so the pools are deleted last.
    m_aRecords.clear();
    m_aFreeLists.clear();
    for (oxMemoryPool* pool : m_apPools)
        delete pool;
    m_apPools.clear();
    return true;
}

u32 sltLayoutFactory::GetFreeCount(sltELayoutEntryBindingType type) const
{
    return (u32)type < m_aFreeLists.size() ? (u32)m_aFreeLists[(u32)type].size() : 0;
}

sltLayoutEntryBinding* sltLayoutFactory::CreateBinding(const sltELayoutEntryBindingType& type)
{
    const s32 t = (s32)type;
    if (t < 0 || (u32)t >= kBindingTypes || m_apPools.size() != kBindingTypes)
    {
        OX_ERROR("SIMLAYOUT", "sltLayoutFactory::CreateBinding: no binding of type %d can be made", t);
        return nullptr;
    }
    oxVector<u32>& free = m_aFreeLists[(u32)t];
    if (!free.empty())
    {
        // The latest release comes back first: after records 3 and 7 are released, the next call
        // returns 7. The binding still has its old entry and parent, so the caller must set them.
        const u32 index = free.back();
        free.pop_back();
        m_aRecords[index].m_bReleased = false;
        return m_aRecords[index].m_pBinding;
    }
    void* storage = m_apPools[(u32)t]->Alloc();
    if (!storage)
        return nullptr;
    sltLayoutEntryBinding* binding = sltConstruct((u32)t, storage);
    // The index is the position the record takes in the push that follows, so the two lines belong
    // together.
    binding->m_iFactoryIndex = (s32)m_aRecords.size();
    m_aRecords.push_back({false, binding});
    return binding;
}

sltLayoutEntryBinding* sltLayoutFactory::CloneBinding(const sltLayoutEntryBinding* source)
{
    if (!source)
        return nullptr;
    const sltELayoutEntryBindingType type = source->GetBindingType();
    sltLayoutEntryBinding* b = CreateBinding(type);
    if (!b)
        return nullptr;
    // The clone keeps its own record index, because ReleaseBinding refuses a binding whose record
    // points to another one.
    const s32 own = b->m_iFactoryIndex;
    b->m_CloneIndex = source->m_CloneIndex;
    b->m_SharedData = source->m_SharedData;
    b->m_pEntry = source->m_pEntry;
    switch (type)
    {
    case sltELayoutEntryBindingType_SUBLAYOUT:
    {
        auto* to = static_cast<sltLayoutEntryBindingSubLayout*>(b);
        const auto* from = static_cast<const sltLayoutEntryBindingSubLayout*>(source);
        // The parent still refers to the source's list here; sltLayoutInstance::CloneBindings sets
        // the clone's own parent afterwards.
        to->m_pParentBindings = from->m_pParentBindings;
        to->m_uParentIndex = from->m_uParentIndex;
        break;
    }
    case sltELayoutEntryBindingType_SECTION:
        static_cast<sltLayoutEntryBindingSection*>(b)->m_iSectionIndex =
            static_cast<const sltLayoutEntryBindingSection*>(source)->m_iSectionIndex;
        break;
    case sltELayoutEntryBindingType_LINK:
        static_cast<sltLayoutEntryBindingLink*>(b)->m_pLinkedBinding =
            static_cast<const sltLayoutEntryBindingLink*>(source)->m_pLinkedBinding;
        break;
    default:
        break;
    }
    b->m_iFactoryIndex = own;
    return b;
}

u32 sltLayoutFactory::ReleaseBinding(sltLayoutEntryBinding* binding)
{
    OX_ASSERT_TEXT(binding, "SimLayout", "_pBinding", "Binding is NULL.");
    if (!binding)
        return 0xFFFFFFFFu;
    // A negative index turns into a huge unsigned one and fails the range test below.
    const u32 index = (u32)binding->m_iFactoryIndex;
    const u32 type = (u32)binding->GetBindingType();
    // Refusing a second release matters: an index listed twice in the free list would give one
    // binding to two owners.
    if (index >= m_aRecords.size() || m_aRecords[index].m_pBinding != binding || m_aRecords[index].m_bReleased ||
        type >= m_aFreeLists.size())
    {
        OX_ERROR("SIMLAYOUT", "sltLayoutFactory::ReleaseBinding: binding %d is not a live binding of this factory",
                 binding->m_iFactoryIndex);
        return 0xFFFFFFFFu;
    }
    // A recycled binding must not keep another building's object alive.
    binding->m_SharedData.reset();
    binding->m_uDecorationWord = 0;
    m_aFreeLists[type].push_back(index);
    m_aRecords[index].m_bReleased = true;
    return index;
}
