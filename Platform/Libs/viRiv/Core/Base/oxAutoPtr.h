#pragma once
// Sole owner of one object made with OX_NEW; deletes it through its virtual destructor.
#include "oxMem.h"

template <class T>
class oxAutoPtr
{
public:
    explicit oxAutoPtr(T* p = nullptr) : m_p(p) {}
    oxAutoPtr(oxAutoPtr&& other) noexcept : m_p(other.Release()) {}
    oxAutoPtr& operator=(oxAutoPtr&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    oxAutoPtr(const oxAutoPtr&) = delete;
    oxAutoPtr& operator=(const oxAutoPtr&) = delete;
    ~oxAutoPtr() { Reset(); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    T* Release()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void Reset(T* p = nullptr)
    {
        T* old = m_p;
        m_p = p;
        if (old && old != p)
            OX_DELETE(old);
    }

private:
    T* m_p;
};
