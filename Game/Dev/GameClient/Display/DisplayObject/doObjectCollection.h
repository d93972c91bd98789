#pragma once
// The base of the display-object collections: the live objects in creation order, the root
// nodes of the five display scenes taken from the object manager, and the flow that links an
// object in and takes it out again. The typed collections (doTObjectCollection<T>) own the
// objects' memory. Collections take no lock: calls on one collection must not overlap.
//
// Life cycle (clSimpleton's names): Init takes the scene roots and makes the list; Destroy
// (STAGE1 to INSTANCE) releases the roots and every object still held.
#include <cstdint>
#include <vector>

#include "clSimpleton.h"
#include "doObject.h"
#include "oxMem.h"
#include "oxVector.h"
#include "sgNode.h"

class cglTimeDesc;
class doObjectDesc;

class doObjectCollection : public clSimpleton
{
public:
    doObjectCollection() = default;
    ~doObjectCollection() override;
    doObjectCollection(const doObjectCollection&) = delete;
    doObjectCollection& operator=(const doObjectCollection&) = delete;

    bool Init() override;
    bool Destroy() override;
    // The base makes nothing.
    virtual doObject* Create(doObjectDesc& desc);
    // Takes a held object out: unlinked, stepped down and freed. False when not held.
    virtual bool Remove(doObject* object);
    // Where a linked object's node goes: the base tells the object. Inline, so that a typed
    // collection whose type is known calls them without a call of their own.
    virtual void Link(doObject* object)
    {
        if (object)
            object->OnLink(this);
    }
    virtual void Unlink(doObject* object)
    {
        if (object)
            object->OnUnlink();
    }
    virtual void OnNotify(s32 type, s32 param, void* data);
    virtual void Update(const cglTimeDesc& time);
    virtual bool Reset(s32 scene);
    virtual doObject* AllocObject() = 0;
    virtual void FreeObject(doObject* object) = 0;
    // The stored root of that scene (null past the stored ones).
    sgNodePtr GetSceneNode(s32 index) const;
    u32 GetSceneNodeCount() const { return (u32)m_oCtNodes.size(); }

    bool Holds(const doObject* object) const;
    u32 GetObjectCount() const;
    // The held objects in creation order.
    oxVector<doObject*> GetObjects() const;

protected:
    // Appends a started object to the list (Create's step once Setup and Start succeeded).
    void Append(doObject* object);
    // The typed collection tells of each block its pool obtains: elements of elementSize bytes
    // from first, each holding its object's doObject part objectOffset bytes in. It forgets
    // them all when its pool goes.
    void AddPoolBlock(const void* first, u32 elements, u32 elementSize, u32 objectOffset);
    void ForgetPoolBlocks();
    // Objects a collection allocates apart from its pool: appended to the list and counted, and
    // taken out again (unlinked, stepped down, handed to FreeObject) by the collection that knows
    // them as its own.
    void AppendApart(doObject* object);
    void RemoveApart(doObject* object);
    // The current display scene of the scene manager (the game scene without one).
    static s32 s_GetCurrentSceneIndex();

private:
    // The list in creation order, linked through the objects.
    struct List
    {
        doObject* m_pFirst = nullptr;
        doObject* m_pLast = nullptr;
    };
    // A block of the pool. The pool's element sizes are multiples of 16, so every 16 bytes of
    // a block get a number of their own (from m_uFirstGranule on) and an element is known by the
    // number of its first 16 bytes: no division finds it, and an address inside an element
    // lands on a number that is never marked held.
    struct Block
    {
        uintptr_t m_uBegin;
        uintptr_t m_uEnd;
        u32 m_uFirstGranule;
    };
    static constexpr u32 k_GranuleShift = 4;
    static constexpr u32 k_NoElement = ~0u;
    // The number of the 16 bytes at that address in this collection's pool, found from the
    // address alone (the block by range): k_NoElement outside the pool or off a 16-byte step.
    u32 ElementOf(const void* object) const
    {
        const uintptr_t address = (uintptr_t)object;
        if (!object || address < m_uObjectOffset)
            return k_NoElement;
        const uintptr_t start = address - m_uObjectOffset;
        return start >= m_oLastBlock.m_uBegin && start < m_oLastBlock.m_uEnd ? ElementIn(m_oLastBlock, start)
                                                                             : FindElement(start);
    }
    static u32 ElementIn(const Block& block, uintptr_t start)
    {
        const uintptr_t offset = start - block.m_uBegin;
        return (offset & ((1u << k_GranuleShift) - 1)) == 0 ? block.m_uFirstGranule + (u32)(offset >> k_GranuleShift)
                                                            : k_NoElement;
    }
    u32 FindElement(uintptr_t start) const;
    // Takes the object out of the chain (its held mark is the caller's).
    void Unchain(doObject* object);

    List* m_pList = nullptr;
    oxVector<sgNodePtr> m_oCtNodes;
    // The pool's blocks by address, and by number of an element's first 16 bytes whether that
    // element holds an object of the list: a pointer is read only once it is marked held.
    std::vector<Block> m_vBlocks;
    std::vector<u8> m_vHeld;
    u32 m_uObjectOffset = 0;
    // A copy of the block of the last address found (objects are mostly asked for near the
    // last one), tried before the search; an empty range while the pool has no block.
    mutable Block m_oLastBlock{0, 0, 0};
    u32 m_uHeldCount = 0;
    u32 m_uApartCount = 0;
};

// Inline: each object made or handed back passes here.
inline void doObjectCollection::Append(doObject* object)
{
    if (!m_pList)
        m_pList = OX_NEW(10) List();
    object->m_pPrevInCollection = m_pList->m_pLast;
    object->m_pNextInCollection = nullptr;
    if (m_pList->m_pLast)
        m_pList->m_pLast->m_pNextInCollection = object;
    else
        m_pList->m_pFirst = object;
    m_pList->m_pLast = object;
    // Every appended object is a new element of the pool (Create's own), not yet marked.
    const u32 element = ElementOf(object);
    if (element != k_NoElement)
    {
        m_vHeld[element] = 1;
        ++m_uHeldCount;
    }
}

inline bool doObjectCollection::Remove(doObject* object)
{
    // Found from its address alone; the object is read only once it is marked held.
    const u32 element = m_pList ? ElementOf(object) : k_NoElement;
    if (element == k_NoElement || !m_vHeld[element])
        return false;
    m_vHeld[element] = 0;
    --m_uHeldCount;
    Unchain(object);
    Unlink(object);
    doObject::s_StepDown(*object);
    FreeObject(object);
    return true;
}

inline void doObjectCollection::Unchain(doObject* object)
{
    doObject* prev = object->m_pPrevInCollection;
    doObject* next = object->m_pNextInCollection;
    (prev ? prev->m_pNextInCollection : m_pList->m_pFirst) = next;
    (next ? next->m_pPrevInCollection : m_pList->m_pLast) = prev;
    object->m_pPrevInCollection = object->m_pNextInCollection = nullptr;
}
