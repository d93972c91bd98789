#pragma once
// The forest display component (type 40): plants the trees of its forest entity's forest position
// component (type 39) as tree display objects straight into the game scene's tree grid, one
// list per forest kind, and keeps them in step with the records: a rebuild plants the missing
// trees and removes those whose record is gone, a refresh puts every tree back on the ground.
// The trees of a kind are indexed by the bits of their x and y, so a rebuild finds each record's
// tree in constant time. Its trees leave the grid and their collection when it is destroyed.
#include <map>
#include <vector>

#include "ceComponent.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"

class doTree;

class dlvCoForestDisplay : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 40, // DLVCOFORESTDISPLAY
        E_KIND_COUNT = 4,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    typedef oxVector<doTree*> TreeList;
    typedef std::map<s32, TreeList> TreesByKind;

    dlvCoForestDisplay();
    // Drops the map; the trees were handed back by OnDestroy.
    ~dlvCoForestDisplay() override;

    void PostLoad(cbSave* save) override;
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Every planted tree leaves the tree grid and goes back to its collection; true.
    bool OnDestroy() override;
    // True: Rebuild.
    void OnEnable(bool enable) override;
    // An empty chunk of version 0 both ways; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Plants the trees the forest lists and no tree stands for, and removes the trees whose
    // record is gone; the others stay as they are.
    void Rebuild();
    // Every planted tree takes the forest manager's ground height at its x and y.
    void Refresh();
    // The planted trees by kind, in planting order (the forest manager swaps their models).
    TreesByKind* GetTreesByKind() { return &m_mapTrees; }
    // The tree of that kind standing exactly at (x, y), or null.
    doTree* FindTree(s32 kind, f32 x, f32 y) const;
    // A tree of the model at the position, scaled and turned about the vertical axis by turns
    // of a full turn, put into the tree grid when it has a node; null without an object manager.
    doTree* PlantTree(const oxString& model, const P3f& position, f32 scale, f32 turns);
    // Out of the tree grid, then back to its collection.
    void RemoveTree(doTree* tree);
    u32 GetTreeCount() const;

    // The index key of a point: the bits of x and y (-0 counted as 0).
    static u64 s_Key(f32 x, f32 y);

private:
    // The trees of one kind by the bits of their x and y: open addressing with linear probing over
    // a power-of-two table at most half full, so that a lookup reads one or two slots of one array.
    class TreeIndex
    {
    public:
        struct Entry
        {
            u64 m_uKey = 0;
            doTree* m_pTree = nullptr; // null: a free slot
            u32 m_uSeen = 0;
        };
        // The entry of the key, null when none.
        Entry* Find(u64 key);
        // A key not in the index yet, with its tree (not null).
        void Insert(u64 key, doTree* tree, u32 seen);
        void Erase(u64 key);
        void Clear();

    private:
        size_t Slot(u64 key) const;
        void Grow();

        std::vector<Entry> m_vSlots;
        size_t m_uCount = 0;
    };

    // Removes every tree and empties the lists and the index.
    void RemoveAllTrees();
    static bool s_KeyOf(const doTree* tree, u64& key);

    TreesByKind m_mapTrees;
    TreeIndex m_aIndex[E_KIND_COUNT];
    u32 m_uGeneration = 0;
};
