#pragma once
// The bank of interned node names: one stored string per distinct name (compared with case)
// and a holder count each. A stored string keeps its address until Purge removes it.
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxGlobals.h"
#include "oxString.h"

class sgStringBank : public oxGlobalObject
{
public:
    // Becomes the instance (a second one is reported and replaces the first).
    sgStringBank();
    ~sgStringBank() override;
    sgStringBank(const sgStringBank&) = delete;
    sgStringBank& operator=(const sgStringBank&) = delete;

    // Null when none exists.
    static sgStringBank* s_GetInstance();

    // The stored copy of the name, with one more holder.
    const oxString* Intern(const oxString& name);
    // One holder less; the count stays at 0 and the entry stays until Purge.
    void Release(const oxString& name);
    // Removes the entries nobody holds; answers how many.
    u32 Purge();
    const oxString& GetEmptyName() const { return m_EmptyName; }

    // Holders of a name (0 when absent) and the number of entries.
    u32 GetCount(const oxString& name) const;
    u32 GetSize() const;

private:
    struct Hash
    {
        size_t operator()(const oxString& s) const;
    };

    mutable oxCriticalSection m_Lock;
    std::unordered_map<oxString, u32, Hash> m_Map;
    oxString m_EmptyName;
    sgStringBank* m_pPrevious = nullptr;
};

// The instance, made and registered with the global objects when none exists.
sgStringBank& sgGetStringBank();
