#pragma once
// A bank of reusable scratch vectors. Code that needs a temporary vector holds
// a cbContainerHandle: the first Get borrows a free container whose elements
// have the same size, Release empties it and gives it back with its capacity,
// so per-frame code stops allocating once the bank has warmed up.
//
// Containers are keyed by element size: one made for a type of N bytes is later
// lent to any other type of N bytes. The vector inside is a real oxVector of
// the borrower's type; when a container changes type, its old vector is
// destroyed and the new one reserves the old capacity (no type punning).
//
// Main thread only; there is no lock.
#include <cstddef>
#include <new>

#include "oxTypes.h"
#include "oxVector.h"

// One object per type: its address names the type a container currently holds.
template <class T>
inline const char cbContainerTypeKey = 0;

class cbContainerBase
{
public:
    explicit cbContainerBase(u32 elementSize) : m_uElementSize(elementSize) {}
    virtual ~cbContainerBase();
    cbContainerBase(const cbContainerBase&) = delete;
    cbContainerBase& operator=(const cbContainerBase&) = delete;

    bool IsInUse() const { return m_bInUse; }
    void SetInUse(bool inUse) { m_bInUse = inUse; }
    u32 GetElementSize() const { return m_uElementSize; }
    // Destroys the elements, keeping the storage.
    void ClearElements();
    // Allocated room, in elements of the type held (0 when none yet).
    size_t GetCapacity() const;

    // The vector as an oxVector<T> (T of the container's element size), made when the
    // container held another type until now.
    template <class T>
    oxVector<T>* Adopt()
    {
        static_assert(sizeof(oxVector<T>) <= sizeof(m_Storage) && alignof(oxVector<T>) <= alignof(std::max_align_t),
                      "vector object does not fit the container's slot");
        if (m_pTypeKey != &cbContainerTypeKey<T>)
        {
            const size_t capacity = GetCapacity();
            DestroyVector();
            oxVector<T>* vector = new (m_Storage) oxVector<T>();
            m_pTypeKey = &cbContainerTypeKey<T>;
            m_pOps = &s_Ops<T>;
            if (capacity)
                vector->reserve(capacity);
        }
        return std::launder(reinterpret_cast<oxVector<T>*>(m_Storage));
    }

private:
    struct Ops
    {
        void (*m_pfnDestroy)(void* vector);
        void (*m_pfnClear)(void* vector);
        size_t (*m_pfnCapacity)(const void* vector);
    };
    template <class T>
    static constexpr Ops s_Ops = {
        [](void* v) { static_cast<oxVector<T>*>(v)->~oxVector<T>(); },
        [](void* v) { static_cast<oxVector<T>*>(v)->clear(); },
        [](const void* v) { return static_cast<const oxVector<T>*>(v)->capacity(); },
    };
    void DestroyVector();

    bool m_bInUse = false;
    u32 m_uElementSize;
    const void* m_pTypeKey = nullptr;
    const Ops* m_pOps = nullptr;
    alignas(std::max_align_t) unsigned char m_Storage[sizeof(oxVector<int>)];
};

// The container class of one element size (the sizes the game uses: 2, 4, 8, 12, 16,
// 24, 32, 36, 44, 52, 60, 156); other sizes use cbContainerVectorOther.
template <u32 N>
class cbContainerVector : public cbContainerBase
{
public:
    cbContainerVector() : cbContainerBase(N) {}
};

class cbContainerVectorOther : public cbContainerBase
{
public:
    explicit cbContainerVectorOther(u32 elementSize) : cbContainerBase(elementSize) {}
};

class cbContainerBank
{
public:
    // False when the bank exists.
    static bool Create();
    // Deletes every container and the bank; true (nothing happens without a bank).
    static bool Destroy();
    static cbContainerBank* s_GetInstance() { return ms_pInstance; }

    virtual ~cbContainerBank();

    // The first free container of elementSize (scanning from index 0), or a new one
    // appended; marked in use and emptied; its index written to index.
    cbContainerBase* Acquire(u32 elementSize, s32& index);
    // Marks the container free and destroys its elements; nothing for -1 (an index out
    // of range is reported).
    void ReleaseContainer(s32 index);

    u32 GetContainerCount() const { return (u32)m_vContainers.size(); }
    // Null for an index out of range.
    cbContainerBase* GetContainer(s32 index) const;

    static cbContainerBank* ms_pInstance;

private:
    cbContainerBank() = default;
    oxVector<cbContainerBase*> m_vContainers;
};

// The borrower's side: {container index, vector}. One handle serves one element type at
// a time; getting it as another type of the same size empties it.
class cbContainerHandle
{
public:
    cbContainerHandle() = default;
    // Gives a borrowed container back.
    ~cbContainerHandle() { Release(); }
    cbContainerHandle(const cbContainerHandle&) = delete;
    cbContainerHandle& operator=(const cbContainerHandle&) = delete;

    // The borrowed vector (empty when first borrowed); the same vector until Release.
    // Null when there is no bank.
    template <class T>
    oxVector<T>* Get()
    {
        cbContainerBank* bank = cbContainerBank::s_GetInstance();
        if (m_pVector)
        {
            cbContainerBase* held = bank ? bank->GetContainer(m_iIndex) : nullptr;
            if (held && held->GetElementSize() == (u32)sizeof(T))
            {
                m_pVector = held->Adopt<T>();
                return static_cast<oxVector<T>*>(m_pVector);
            }
            Release(); // another element size: give this one back first
        }
        m_iIndex = -1;
        cbContainerBase* container = bank ? bank->Acquire((u32)sizeof(T), m_iIndex) : nullptr;
        m_pVector = container ? container->Adopt<T>() : nullptr;
        return static_cast<oxVector<T>*>(m_pVector);
    }
    // Gives the container back (emptied); nothing when nothing is borrowed.
    void Release();

    s32 GetIndex() const { return m_iIndex; }
    bool IsBorrowed() const { return m_pVector != nullptr; }

private:
    s32 m_iIndex = -1;
    void* m_pVector = nullptr;
};

// The handle's borrowed vector, or the caller's own one when there is no bank.
template <class T>
oxVector<T>& cbBorrow(cbContainerHandle& handle, oxVector<T>& own)
{
    oxVector<T>* borrowed = handle.Get<T>();
    return borrowed ? *borrowed : own;
}
