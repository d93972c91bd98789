#pragma once
// Intrusive reference counting for objects shared between several owners
// (scene nodes and what they point to). The count changes atomically, so
// handles to one object may be copied and dropped on several threads; a
// single oxRefPtr variable is not itself thread-safe.
//
// Counted objects are made with OX_NEW (allocation kind 1) and wrapped at once:
//   oxRefPtr<Node> node(OX_NEW(0) Node(...));   // count 1
// The last handle to go runs the virtual destructor and frees the block
// through the memory manager.
#include <atomic>
#include <utility>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxRefCounted
{
public:
    oxRefCounted() : m_iRefCount(0) {}
    // A copy is a new object: nobody holds it yet.
    oxRefCounted(const oxRefCounted&) : m_iRefCount(0) {}
    oxRefCounted& operator=(const oxRefCounted&) { return *this; }
    virtual ~oxRefCounted();

    void AddRef() { m_iRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; at zero the object destroys itself and frees its block.
    void Release();
    s32 GetRefCount() const { return m_iRefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<s32> m_iRefCount;
};

template <class T>
class oxRefPtr
{
public:
    oxRefPtr() : m_pObject(nullptr) {}
    oxRefPtr(std::nullptr_t) : m_pObject(nullptr) {}
    oxRefPtr(T* object) : m_pObject(object) { AddRefOf(m_pObject); }
    oxRefPtr(const oxRefPtr& other) : m_pObject(other.m_pObject) { AddRefOf(m_pObject); }
    oxRefPtr(oxRefPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
    template <class U>
    oxRefPtr(const oxRefPtr<U>& other) : m_pObject(other.Get())
    {
        AddRefOf(m_pObject);
    }
    ~oxRefPtr() { ReleaseOf(m_pObject); }

    oxRefPtr& operator=(const oxRefPtr& other)
    {
        Assign(other);
        return *this;
    }
    oxRefPtr& operator=(oxRefPtr&& other) noexcept
    {
        MoveAssign(other);
        return *this;
    }
    oxRefPtr& operator=(T* object)
    {
        AssignRaw(object);
        return *this;
    }
    oxRefPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // The new object is counted before the old one is released, so assigning a
    // handle to itself (or to another handle of the same object) never destroys it.
    void Assign(const oxRefPtr& other) { AssignRaw(other.m_pObject); }
    void AssignRaw(T* object)
    {
        AddRefOf(object);
        T* old = m_pObject;
        m_pObject = object;
        ReleaseOf(old);
    }
    // Takes the other handle's object without touching the count; the other ends null.
    void MoveAssign(oxRefPtr& other)
    {
        if (&other == this)
            return;
        T* old = m_pObject;
        m_pObject = other.m_pObject;
        other.m_pObject = nullptr;
        ReleaseOf(old);
    }
    void AssignTemporary(oxRefPtr&& other) { MoveAssign(other); }
    // Copies a handle held elsewhere into this one (one more reference).
    void CopyFrom(const oxRefPtr& source) { AssignRaw(source.m_pObject); }
    void Reset() { AssignRaw(nullptr); }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool IsNull() const { return m_pObject == nullptr; }

    template <class U>
    bool operator==(const oxRefPtr<U>& other) const
    {
        return m_pObject == other.Get();
    }
    bool operator==(const T* object) const { return m_pObject == object; }
    bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }

private:
    static void AddRefOf(T* object)
    {
        if (object)
            static_cast<oxRefCounted*>(object)->AddRef();
    }
    static void ReleaseOf(T* object)
    {
        if (object)
            static_cast<oxRefCounted*>(object)->Release();
    }

    T* m_pObject;
};

// Handles shared between threads: every read takes the array's lock and counts
// the handle it returns before the lock is left.
template <class T>
class oxRefPtrArray
{
public:
    oxRefPtrArray() = default;
    oxRefPtrArray(const oxRefPtrArray&) = delete;
    oxRefPtrArray& operator=(const oxRefPtrArray&) = delete;

    // A new handle on element index; null (after an assertion) outside the array.
    oxRefPtr<T> GetAt(u32 index)
    {
        oxCriticalSectionScope guard(m_Lock);
        if (index >= m_Items.size())
        {
            OX_ASSERT(index < m_Items.size(), "CORE", "oxRefPtrArray::GetAt : index %u out of %u", index,
                      (u32)m_Items.size());
            return oxRefPtr<T>();
        }
        return m_Items[index];
    }
    u32 GetCount()
    {
        oxCriticalSectionScope guard(m_Lock);
        return (u32)m_Items.size();
    }
    void Add(const oxRefPtr<T>& item)
    {
        oxCriticalSectionScope guard(m_Lock);
        m_Items.push_back(item);
    }
    // Removes the first handle on object; false when it is not held.
    bool Remove(const T* object)
    {
        oxRefPtr<T> dropped; // released after the lock is left
        {
            oxCriticalSectionScope guard(m_Lock);
            for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
                if (it->Get() == object)
                {
                    dropped.MoveAssign(*it);
                    m_Items.erase(it);
                    return true;
                }
        }
        return false;
    }
    bool RemoveAt(u32 index)
    {
        oxRefPtr<T> dropped;
        oxCriticalSectionScope guard(m_Lock);
        if (index >= m_Items.size())
            return false;
        dropped.MoveAssign(m_Items[index]);
        m_Items.erase(m_Items.begin() + index);
        return true;
    }
    void Clear()
    {
        oxVector<oxRefPtr<T>> dropped;
        {
            oxCriticalSectionScope guard(m_Lock);
            dropped.swap(m_Items);
        }
    }
    oxCriticalSection& GetLock() { return m_Lock; }
    // The handles themselves; hold GetLock() while using them.
    oxVector<oxRefPtr<T>>& GetItems() { return m_Items; }

private:
    oxVector<oxRefPtr<T>> m_Items;
    oxCriticalSection m_Lock;
};

// A polymorphic holder of handles; destruction releases them first to last.
template <class T>
class oxRefPtrVector
{
public:
    oxRefPtrVector() = default;
    virtual ~oxRefPtrVector()
    {
        for (oxRefPtr<T>& item : m_Items)
            item.Reset();
        m_Items.clear();
    }
    oxVector<oxRefPtr<T>>& GetItems() { return m_Items; }
    const oxVector<oxRefPtr<T>>& GetItems() const { return m_Items; }

private:
    oxVector<oxRefPtr<T>> m_Items;
};
