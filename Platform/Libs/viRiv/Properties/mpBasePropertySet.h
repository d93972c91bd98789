#pragma once
// Base of every property set: the lookups by path and the optional find map.
//
// Without a find map a lookup walks the tree name by name. With one (built on
// request by sets searched very often, such as the global settings) a lookup is
// one hashed search: the key is the path with "\" turned into "/", without its
// separators at the ends, in lower case; the entry gives the node's parent and
// its index among the parent's sons.
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;

class mpBasePropertySet
{
public:
    // The node is m_pParent's son at m_iIndex.
    struct FindEntry
    {
        s32 m_iIndex;
        mpProperty* m_pParent;
    };
    class FindMap;

    enum : u32
    {
        E_FIND_MAP_INITIAL_ENTRIES = 1000,
        E_FIND_KEY_HASHED_CHARS = 15, // only the last characters of a key are hashed
    };

    mpBasePropertySet();
    virtual ~mpBasePropertySet();
    mpBasePropertySet(const mpBasePropertySet&) = delete;
    mpBasePropertySet& operator=(const mpBasePropertySet&) = delete;

    virtual bool IsDynamic() const { return false; }
    virtual bool IsIntersector() const { return false; }
    // The node at the path, its parent and its index (the out parameters may be null).
    // Here: through the find map only; sets with a tree also walk it.
    virtual mpProperty* FindByComponents(const oxVector<oxFixedString>& names, mpProperty** outParent = nullptr,
                                         s32* outIndex = nullptr);
    virtual mpProperty* FindByNames(const oxVString& names, mpProperty** outParent = nullptr, s32* outIndex = nullptr);
    virtual mpProperty* FindByPath(const char* path, mpProperty** outParent = nullptr, s32* outIndex = nullptr);
    // An iterator on this set for no instance, placed on the first son of the root.
    virtual void GetBeginIterator(mpIterator& out) = 0;
    // Empties the tree (sets with a tree).
    virtual void ResetTree() {}
    // An iterator on this set for the instance; invalid here.
    virtual void MakeIterator(mpIterator& out, void* instance);

    // Find map: cleared (or created) and filled with every node of the tree.
    void RebuildFindMap();
    // Enters node under its path (when it is one of its parent's sons).
    void AddToFindMap(mpProperty* node);
    // Inserts or overwrites the entry of path; without a map, builds the map instead.
    void SetFindMapEntry(const char* path, mpProperty* parent, s32 index);
    // Erases node's entry; the later sons of its parent move down by one.
    void RemoveFromFindMap(mpProperty* node);
    bool HasFindMap() const { return m_pFindMap != nullptr; }
    u32 GetFindMapSize() const;
    u32 GetFindMapBucketCount() const;

    // Hash of a normalised key: h = (h * 2) XOR c over the last 15 characters, each
    // taken as a signed byte. A null key is reported and hashes to 0.
    static u32 s_HashFindKey(const char* key);
    // The key of a path; false (key empty) for a path that does not split into names.
    static bool s_MakeFindKey(const char* path, oxString& key);

protected:
    mpProperty* FindInMap(const oxString& key, mpProperty** outParent, s32* outIndex) const;
    void FillFindMap(mpProperty* parent, const oxString& parentKey);

    FindMap* m_pFindMap;
};
