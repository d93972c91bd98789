#pragma once
// The bank of interned node names: one stored string per distinct name (compared with case)
// and a holder count each. A stored string keeps its address until Purge removes it.
#include <string_view>
#include <unordered_map>

#include "oxGlobals.h"
#include "oxString.h"
#include "sgNodeLock.h"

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
    // The same for the length bytes at text (no zero among them): a name already stored is
    // found without making a string of it.
    const oxString* InternText(const char* text, u32 length);
    // One holder less; the count stays at 0 and the entry stays until Purge.
    void Release(const oxString& name);
    // Removes the entries nobody holds; answers how many.
    u32 Purge();
    const oxString& GetEmptyName() const { return m_EmptyName; }

    // Holders of a name (0 when absent) and the number of entries.
    u32 GetCount(const oxString& name) const;
    u32 GetSize() const;

private:
    // Names are looked up as their bytes, stored or not: compared with case, length first.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(const oxString& s) const;
        size_t operator()(std::string_view s) const;
    };
    struct Equal
    {
        using is_transparent = void;
        static std::string_view View(const oxString& s) { return std::string_view(s.c_str(), s.GetLength()); }
        bool operator()(const oxString& a, const oxString& b) const { return View(a) == View(b); }
        bool operator()(std::string_view a, const oxString& b) const { return a == View(b); }
        bool operator()(const oxString& a, std::string_view b) const { return View(a) == b; }
    };

    // The lock of the nodes' child lists: one atomic step to enter, none to leave.
    mutable sgNodeLock m_Lock;
    std::unordered_map<oxString, u32, Hash, Equal> m_Map;
    oxString m_EmptyName;
    sgStringBank* m_pPrevious = nullptr;
};

// The instance, made and registered with the global objects when none exists.
sgStringBank& sgGetStringBank();
