#pragma once
// The collection of one display-object type T: its objects live in a pool of fixed-size
// elements that grows by blocks (objects never move: scene nodes point back at them), and it is
// the one collection of T (a second one is reported and takes the place). Elements handed back
// wait in the collection's own list for the next object before the pool is asked: collections
// take no lock, so this path takes none either (the pool's lock guards only its growth).
#include <new>

#include "doObject.h"
#include "doObjectCollection.h"
#include "doObjectDesc.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemAllocator.h"
#include "oxMemoryPool.h"

template <class T>
class doTObjectCollection : public doObjectCollection
{
public:
    doTObjectCollection()
    {
        OX_ASSERT_TEXT((NULL == ms_pInstance), "DISPLAY", "( NULL == ms_pInstance)", "Corruption!");
        ms_pInstance = this;
    }
    ~doTObjectCollection() override
    {
        OX_ASSERT_TEXT((this == ms_pInstance), "DISPLAY", "( this == ms_pInstance)", "Corruption!");
        ms_pInstance = nullptr;
        ReleasePool();
    }

    // The collection of T; reported (unless quiet) when there is none.
    static doTObjectCollection* s_GetInstance(bool quiet = false)
    {
        OX_ASSERT_TEXT((quiet || (NULL != ms_pInstance)), "DISPLAY", "( _bQuiet || ( NULL != ms_pInstance ))",
                       "Corruption!");
        return ms_pInstance;
    }

    bool Init() override
    {
        const bool result = doObjectCollection::Init();
        ReleasePool();
        m_pPool = OX_NEW(2) oxMemoryPool();
        m_pPool->Init((u32)sizeof(T), (s32)m_uBlockSize);
        return result;
    }
    // The objects first (back into the pool), then the pool.
    bool Destroy() override
    {
        const bool result = doObjectCollection::Destroy();
        ReleasePool();
        return result;
    }

    // A new object of T from the description; a description for the current scene (-1) is
    // given that scene's index. Null, with the object undone and freed, when its Setup or its
    // Start fails.
    T* Create(doObjectDesc& desc) override
    {
        T* object = static_cast<T*>(AllocObject());
        if (!object)
            return nullptr;
        if (desc.m_iScene == -1)
            desc.m_iScene = s_GetCurrentSceneIndex();
        if (object->Setup(desc) && object->Start()) [[likely]]
        {
            Append(object);
            Link(object);
            return object;
        }
        Undo(object);
        return nullptr;
    }

    // Final: Create calls it directly.
    doObject* AllocObject() final
    {
        void* element = m_pSpare;
        const bool fromPool = !element;
        if (element)
        {
            m_pSpare = *static_cast<void**>(element);
            OX_MEM_UNPOISON(element, m_pPool->GetElementSize());
        }
        else if (m_pPool)
            element = m_pPool->Alloc();
        if (!element)
            return nullptr;
        ++m_iTaken;
        T* made = new (element) T();
        doObject* object = made;
        // Only the pool can have obtained a new block; a handed-back element lies in one told.
        if (fromPool) [[unlikely]]
            TellBlocks(element, object);
        return object;
    }
    void FreeObject(doObject* object) override
    {
        if (!object)
            return;
        // The element starts at the T, which need not be where its doObject part is.
        T* made = static_cast<T*>(object);
        made->T::~T(); // the element holds exactly a T: no virtual call
        // Poisoned but for the link word, as the pool keeps its own free elements.
        OX_MEM_POISON(made, m_pPool->GetElementSize());
        OX_MEM_UNPOISON(made, sizeof(void*));
        *reinterpret_cast<void**>(made) = m_pSpare;
        m_pSpare = made;
        --m_iTaken;
    }

    u32 GetBlockSize() const { return m_uBlockSize; }
    const oxMemoryPool* GetPool() const { return m_pPool; }
    // Elements of the pool not holding an object.
    s32 GetPoolFreeCount() const { return m_pPool ? m_pPool->GetTotalElements() - m_iTaken : 0; }

private:
    // A new block of the pool is told to the base, which finds held objects by address.
    void TellBlocks(const void* element, const doObject* object)
    {
        for (; m_iBlocksTold < m_pPool->GetBlockCount(); ++m_iBlocksTold)
            AddPoolBlock(m_pPool->GetBlock(m_iBlocksTold), (u32)m_pPool->GetElementsPerBlock(),
                         m_pPool->GetElementSize(), (u32)((const char*)object - (const char*)element));
    }
    // An object whose Setup or Start failed: stepped down by its state and freed. Apart from
    // Create, which it would only make longer.
    [[gnu::noinline]] void Undo(T* object)
    {
        doObject::s_StepDown(*object);
        FreeObject(object);
    }
    void ReleasePool()
    {
        if (m_pPool)
            OX_DELETE(m_pPool);
        m_pPool = nullptr;
        m_pSpare = nullptr;
        m_iTaken = 0;
        m_iBlocksTold = 0;
        ForgetPoolBlocks();
    }

    u32 m_uBlockSize = 1000;
    oxMemoryPool* m_pPool = nullptr;
    // Elements handed back, linked through their first word, taken again last in first out.
    void* m_pSpare = nullptr;
    s32 m_iTaken = 0;
    s32 m_iBlocksTold = 0;
    static inline doTObjectCollection* ms_pInstance = nullptr;
};
