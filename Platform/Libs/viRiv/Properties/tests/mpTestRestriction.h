/*
 * Two restrictions for variables to run against: one accepts an inclusive range, clamps what lies
 * outside it and counts its checks, while the other refuses each value and brings no Correct of
 * its own.
 */
#pragma once
// Restrictions for the tests: a clamping limit and one that refuses everything.
#include "mpBaseRestriction.h"

template <class T>
class mpTestLimit : public mpRestriction<T>
{
public:
    mpTestLimit(T low, T high) : m_Low(low), m_High(high) {}
    s32 GetKind() const override { return 99; }
    const char* GetName() const override { return "TestLimit"; }
    bool Check(const void* value) override
    {
        ++m_Checks;
        const T v = *static_cast<const T*>(value);
        return m_Low <= v && v <= m_High;
    }
    bool Correct(void* value) override
    {
        // The pointer must refer to a T. With limits 0 and 10, 15 becomes 10 and -3 becomes 0.
        T& v = *static_cast<T*>(value);
        v = v < m_Low ? m_Low : (v > m_High ? m_High : v);
        return true;
    }

    T m_Low;
    T m_High;
    int m_Checks = 0;
};

template <class T>
class mpTestRefuseAll : public mpRestriction<T>
{
public:
    s32 GetKind() const override { return 98; }
    const char* GetName() const override { return "TestRefuseAll"; }
    bool Check(const void*) override { return false; }
};
