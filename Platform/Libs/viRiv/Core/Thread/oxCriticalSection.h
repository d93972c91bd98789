#pragma once
// Re-entrant lock used by every shared structure of the engine. The owning
// thread may enter again and must leave as often as it entered.
#include "oxTypes.h"

class oxCriticalSection
{
public:
    oxCriticalSection(); // created at once, so Enter works without Create
    ~oxCriticalSection();
    oxCriticalSection(const oxCriticalSection&) = delete;
    oxCriticalSection& operator=(const oxCriticalSection&) = delete;

    // Create allocates the system lock when there is none; Destroy releases it.
    // Entering a destroyed section creates it again rather than crashing.
    void Create();
    void Destroy();
    bool IsCreated() const { return m_pLock != nullptr; }

    void Enter();
    void Leave();
    bool TryEnter();

private:
    struct SysLock;
    SysLock* m_pLock;
};

// Holds a critical section for the life of a scope, also when an exception passes.
class oxCriticalSectionScope
{
public:
    explicit oxCriticalSectionScope(oxCriticalSection& cs) : m_Cs(cs) { m_Cs.Enter(); }
    explicit oxCriticalSectionScope(oxCriticalSection* cs) : m_Cs(*cs) { m_Cs.Enter(); }
    ~oxCriticalSectionScope() { m_Cs.Leave(); }
    oxCriticalSectionScope(const oxCriticalSectionScope&) = delete;
    oxCriticalSectionScope& operator=(const oxCriticalSectionScope&) = delete;

private:
    oxCriticalSection& m_Cs;
};

#define OX_CS_SCOPE_CAT2(a, b) a##b
#define OX_CS_SCOPE_CAT(a, b) OX_CS_SCOPE_CAT2(a, b)
#define OX_CRITICAL_SECTION_SCOPE(cs) oxCriticalSectionScope OX_CS_SCOPE_CAT(oxCsScope_, __LINE__)(cs)
