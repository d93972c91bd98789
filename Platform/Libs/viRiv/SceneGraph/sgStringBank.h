#pragma once
// The bank of interned node names: one stored string per distinct name (compared with case)
// and a holder count each. A stored string keeps its address until Purge removes it.
#include <string_view>
#include <vector>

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
    // The same for a string this bank answered (Intern, InternText), found without a look-up;
    // a string another bank answered is let go by its name, as Release does.
    void ReleaseInterned(const oxString* interned);
    // One more holder of a string this bank answered (no look-up); null for another bank's.
    const oxString* HoldInterned(const oxString* interned);
    // Differs between any two banks made in the process, even at one address.
    u32 GetSerial() const { return m_uSerial; }
    // Removes the entries nobody holds; answers how many.
    u32 Purge();
    const oxString& GetEmptyName() const { return m_EmptyName; }

    // Holders of a name (0 when absent) and the number of entries.
    u32 GetCount(const oxString& name) const;
    u32 GetSize() const;

private:
    // A stored name and its holder count; it stays where it was made until Purge.
    // The name comes first: an answered string is the start of its entry.
    struct Entry
    {
        oxString m_Name;
        u32 m_uHolders = 0;
        const sgStringBank* m_pOwner = nullptr;
    };
    // The table is open: slots in a power-of-two array, a name's probe starting at its hash and
    // going on to the next slot, an empty slot ending it. The hash beside the entry lets the probe
    // pass other names without reading them.
    struct Slot
    {
        size_t m_uHash = 0;
        Entry* m_pEntry = nullptr;
    };
    static size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
    // The entry of the name, or null with slot set to where it would go.
    Entry* Find(std::string_view name, size_t hash, size_t& slot) const;
    // A new entry for the name at the slot Find gave (the table grows first when half full).
    Entry* Insert(std::string_view name, size_t hash, size_t slot);
    // Places every entry again in a table of that many slots.
    void Rebuild(size_t slots);

    // The lock of the nodes' child lists: one atomic step to enter, none to leave.
    mutable sgNodeLock m_Lock;
    std::vector<Slot> m_vSlots;
    u32 m_uEntries = 0;
    oxString m_EmptyName;
    sgStringBank* m_pPrevious = nullptr;
    u32 m_uSerial = 0;
};

// The instance, made and registered with the global objects when none exists.
sgStringBank& sgGetStringBank();
