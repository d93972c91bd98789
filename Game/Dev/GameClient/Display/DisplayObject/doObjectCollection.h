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
#include "oxVector.h"
#include "sgNode.h"

class cglTimeDesc;
class doObjectDesc;

class doObjectCollection : public clSimpleton
{
public:
    doObjectCollection() = default;
    ~doObjectCollection() override = default;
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
    // The block of the last address found, as the quick test reads it: where the first object's
    // doObject part lies (the block's start plus the object offset) and the block's size, so that
    // one subtraction and one unsigned comparison tell an address inside it. A size of 0 while
    // the pool has no block.
    struct LastBlock
    {
        uintptr_t m_uFirstObject;
        uintptr_t m_uBytes;
        u32 m_uFirstGranule;
    };
    static constexpr u32 k_GranuleShift = 4;
    static constexpr u32 k_NoElement = ~0u;
    // The number of the 16 bytes at that address in this collection's pool, found from the
    // address alone (the block by range): k_NoElement outside the pool or off a 16-byte step.
    // An address below the last block (null among them) wraps to a large offset and is left to
    // the search.
    u32 ElementOf(const void* object) const
    {
        const uintptr_t offset = (uintptr_t)object - m_oLastBlock.m_uFirstObject;
        if (offset >= m_oLastBlock.m_uBytes)
            return FindElement(object);
        return (offset & ((1u << k_GranuleShift) - 1)) == 0
                   ? m_oLastBlock.m_uFirstGranule + (u32)(offset >> k_GranuleShift)
                   : k_NoElement;
    }
    // The search of ElementOf through the sorted blocks; remembers the block found.
    u32 FindElement(const void* object) const;
    void RememberBlock(const Block& block) const
    {
        m_oLastBlock =
            LastBlock{block.m_uBegin + m_uObjectOffset, block.m_uEnd - block.m_uBegin, block.m_uFirstGranule};
    }
    // Takes the object out of the chain (its held mark is the caller's).
    void Unchain(doObject* object);

    // The list in creation order, linked through the objects; open from Init (or the first
    // object appended) until Destroy.
    doObject* m_pFirst = nullptr;
    doObject* m_pLast = nullptr;
    bool m_bListOpen = false;
    oxVector<sgNodePtr> m_oCtNodes;
    // The pool's blocks by address, and by number of an element's first 16 bytes whether that
    // element holds an object of the list: a pointer is read only once it is marked held.
    std::vector<Block> m_vBlocks;
    std::vector<u8> m_vHeld;
    u32 m_uObjectOffset = 0;
    // Tried before the search: objects are mostly asked for near the last one.
    mutable LastBlock m_oLastBlock{0, 0, 0};
    u32 m_uHeldCount = 0;
    u32 m_uApartCount = 0;
};

// Inline: each object made or handed back passes here.
inline void doObjectCollection::Append(doObject* object)
{
    m_bListOpen = true;
    object->m_pPrevInCollection = m_pLast;
    object->m_pNextInCollection = nullptr;
    (m_pLast ? m_pLast->m_pNextInCollection : m_pFirst) = object;
    m_pLast = object;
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
    // Found from its address alone; the object is read only once it is marked held (only an
    // object of the open list is).
    const u32 element = ElementOf(object);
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
    (prev ? prev->m_pNextInCollection : m_pFirst) = next;
    (next ? next->m_pPrevInCollection : m_pLast) = prev;
    object->m_pPrevInCollection = object->m_pNextInCollection = nullptr;
}
