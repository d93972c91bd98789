/*
 * Plants display trees for the records of the entity's forest position component and drops them
 * when their records go. Rebuild drives the work: it looks up each usable record's point in the
 * kind's TreeIndex, plants what is missing through PlantTree, then removes the trees this pass did
 * not meet. The per-kind lists and the index hold the same raw tree pointers, so a tree has to
 * enter and leave both together. RemoveTree touches neither, which leaves that duty to its
 * callers.
 */
#include "dlvCoForestDisplay.h"

#include <bit>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "dlvForestManager.h"
#include "doModelObject.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "mmMatrix44.h"
#include "slvCoForestPosition.h"

namespace
{
constexpr f32 kForestFullTurn = 6.28318530717958647692f;

ggZoneManager* ForestDisplayTreeGrid()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    gsSceneGrid* grid = scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
    return grid ? &grid->GetTreeGrid() : nullptr;
}

// The rotation (turns) and the scale a tree record carries in its two attribute words.
f32 RecordTurns(const slvTree& tree) { return std::bit_cast<f32>(tree.m_auAttribute[0]); }
f32 RecordScale(const slvTree& tree) { return std::bit_cast<f32>(tree.m_auAttribute[1]); }
} // namespace

// Mixes the upper bits of the key into the low bits that pick the slot. Round coordinates have
// empty low bits: a y of 1.0f is 0x3F800000 and of 2.0f is 0x40000000, which unmixed would both
// land in slot 0 of 16. The mask works only for a power-of-two size, and the table must not be
// empty.
size_t dlvCoForestDisplay::TreeIndex::Slot(u64 key) const
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return (size_t)key & (m_vSlots.size() - 1);
}

dlvCoForestDisplay::TreeIndex::Entry* dlvCoForestDisplay::TreeIndex::Find(u64 key)
{
    // An empty index may have no slots at all, and size() - 1 would then wrap.
    if (m_uCount == 0)
        return nullptr;
    const size_t mask = m_vSlots.size() - 1;
    // Ends because Insert leaves at least half the slots free, so a missing key runs into a free
    // one. The returned pointer holds only until the next Insert, Erase or Clear.
    for (size_t i = Slot(key);; i = (i + 1) & mask)
    {
        Entry& entry = m_vSlots[i];
        if (!entry.m_pTree)
            return nullptr;
        if (entry.m_uKey == key)
            return &entry;
    }
}

void dlvCoForestDisplay::TreeIndex::Grow()
{
    std::vector<Entry> old;
    old.swap(m_vSlots);
    // Slots depend on the table size, so the entries are placed anew; their count stays the same.
    m_vSlots.assign(old.empty() ? 16 : old.size() * 2, Entry());
    const size_t mask = m_vSlots.size() - 1;
    for (const Entry& entry : old)
        if (entry.m_pTree)
        {
            size_t i = Slot(entry.m_uKey);
            while (m_vSlots[i].m_pTree)
                i = (i + 1) & mask;
            m_vSlots[i] = entry;
        }
}

void dlvCoForestDisplay::TreeIndex::Insert(u64 key, doTree* tree, u32 seen)
{
    // With 16 slots the eighth entry still fits (8 * 2 = 16), while the ninth (18 > 16) doubles
    // the table to 32. A table without slots gets its first 16 here. A key already present would
    // gain a second entry, so Rebuild looks it up first.
    if ((m_uCount + 1) * 2 > m_vSlots.size())
        Grow();
    const size_t mask = m_vSlots.size() - 1;
    size_t i = Slot(key);
    while (m_vSlots[i].m_pTree)
        i = (i + 1) & mask;
    m_vSlots[i] = Entry{key, tree, seen};
    ++m_uCount;
}

void dlvCoForestDisplay::TreeIndex::Erase(u64 key)
{
    Entry* found = Find(key);
    if (!found)
        return;
    const size_t mask = m_vSlots.size() - 1;
    size_t hole = (size_t)(found - m_vSlots.data());
    *found = Entry();
    --m_uCount;
    // The entries after the hole that would no longer be found past it move back into it.
    for (size_t j = (hole + 1) & mask; m_vSlots[j].m_pTree; j = (j + 1) & mask)
    {
        const size_t home = Slot(m_vSlots[j].m_uKey);
        // Tells whether the entry's home lies after the hole on the way to j, wrap included; such
        // an entry is still reachable and stays. With 16 slots, hole 14 and j 1, home 15 stays,
        // but home 14 moves into the hole, because a search from 14 would stop at the free slot.
        // Slot 1 then becomes the hole.
        const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (between)
            continue;
        m_vSlots[hole] = m_vSlots[j];
        m_vSlots[j] = Entry();
        hole = j;
    }
}

void dlvCoForestDisplay::TreeIndex::Clear()
{
    m_vSlots.clear();
    m_uCount = 0;
}

dlvCoForestDisplay::dlvCoForestDisplay() { BindPool("DLVCOFORESTDISPLAY"); }

dlvCoForestDisplay::~dlvCoForestDisplay() = default;

void dlvCoForestDisplay::PostLoad(cbSave*) { Rebuild(); }

// The entity is recorded by the component's creation itself.
bool dlvCoForestDisplay::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool dlvCoForestDisplay::OnDestroy()
{
    RemoveAllTrees();
    return true;
}

// Disabling leaves the trees standing; they go in OnDestroy.
void dlvCoForestDisplay::OnEnable(bool enable)
{
    if (enable)
        Rebuild();
}

// Trees are not saved; PostLoad plants them again from the forest's records.
bool dlvCoForestDisplay::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && tag.IsValid())
        tag.Skip();
    return true;
}

// Exact bits, no tolerance: (1, 2) gives 0x3F80000040000000, and the smallest change of a
// coordinate gives another key.
u64 dlvCoForestDisplay::s_Key(f32 x, f32 y)
{
    // +0 and -0 are one position, as the floating-point comparison finds them.
    const u32 bx = x == 0.0f ? 0u : std::bit_cast<u32>(x);
    const u32 by = y == 0.0f ? 0u : std::bit_cast<u32>(y);
    return ((u64)bx << 32) | by;
}

bool dlvCoForestDisplay::s_KeyOf(const doTree* tree, u64& key)
{
    const sgNodePtr node = tree ? tree->GetNodePtr() : sgNodePtr();
    if (!node)
        return false;
    const P3f& position = node->GetLocalTransform().m_Position;
    if (std::isnan(position.x) || std::isnan(position.y))
        return false;
    key = s_Key(position.x, position.y);
    return true;
}

doTree* dlvCoForestDisplay::FindTree(s32 kind, f32 x, f32 y) const
{
    if (kind < 0 || kind >= E_KIND_COUNT || std::isnan(x) || std::isnan(y))
        return nullptr;
    const TreeIndex::Entry* entry = const_cast<TreeIndex&>(m_aIndex[kind]).Find(s_Key(x, y));
    return entry ? entry->m_pTree : nullptr;
}

doTree* dlvCoForestDisplay::PlantTree(const oxString& model, const P3f& position, f32 scale, f32 turns)
{
    doObjectManager* objects = doObjectManager::s_FindInstance();
    if (!objects)
        return nullptr;
    doObjectDesc desc;
    desc.m_strResourceFile = model;
    desc.m_strPlaceholderFile = model;
    desc.m_oTransform.m_Position = position;
    desc.m_oTransform.m_Scale = P3f(scale, scale, scale);
    // Turns become radians: 0.25 gives about 1.571, a quarter turn about z.
    desc.m_oTransform.SetRotationAxisAngle(P3f(0.0f, 0.0f, 1.0f), turns * kForestFullTurn);
    desc.m_iScene = 0;
    desc.m_bLoadGraphic = true;
    doTree* tree = objects->CreateObject<doTree>(desc);
    const sgNodePtr node = tree ? tree->GetNodePtr() : sgNodePtr();
    // The caller may get a tree without a node, which is in no grid; Rebuild tests for that and
    // gives it back.
    if (!node)
        return tree;
    // Under a parent the local transform would be relative to it, so the world matrix is set from
    // the wanted transform.
    if (node->GetParent())
    {
        mmMatrix44 world;
        desc.m_oTransform.GetMatrix(world);
        node->SetWorldMatrix(world, true);
    }
    if (ggZoneManager* grid = ForestDisplayTreeGrid())
        grid->Add(node);
    return tree;
}

void dlvCoForestDisplay::RemoveTree(doTree* tree)
{
    if (!tree)
        return;
    const sgNodePtr node = tree->GetNodePtr();
    // The grid entry goes first, while the tree still exists.
    if (node)
        if (ggZoneManager* grid = ForestDisplayTreeGrid())
            grid->Remove(node.Get());
    if (doObjectManager* objects = doObjectManager::s_FindInstance())
        objects->DestroyObject(tree);
}

void dlvCoForestDisplay::RemoveAllTrees()
{
    for (auto& [kind, trees] : m_mapTrees)
        for (doTree* tree : trees)
            RemoveTree(tree);
    // Both the lists and the index point to trees just destroyed, so neither may keep an entry.
    m_mapTrees.clear();
    for (TreeIndex& index : m_aIndex)
        index.Clear();
}

u32 dlvCoForestDisplay::GetTreeCount() const
{
    u32 count = 0;
    for (const auto& [kind, trees] : m_mapTrees)
        count += (u32)trees.size();
    return count;
}

void dlvCoForestDisplay::Rebuild()
{
    ceEntity* entity = GetEntity();
    auto* forest =
        entity ? static_cast<slvCoForestPosition*>(entity->GetComponentExact(slvCoForestPosition::E_COMPONENT_TYPE))
               : nullptr;
    // Without a forest component nothing is removed either: trees already planted stay.
    if (!forest)
        return;
    const dlvForestManager* manager = dlvForestManager::s_FindInstance();
    const P3f& origin = forest->GetOrigin();
    // Marks the entries met in this pass. An older number means no record has claimed the tree
    // yet, so no flags need resetting between passes.
    const u32 generation = ++m_uGeneration;
    u32 aSeen[E_KIND_COUNT] = {0, 0, 0, 0};
    const slvCoForestPosition::TreeLists& records = forest->GetTreeLists();
    for (s32 kind = 0; kind < E_KIND_COUNT; ++kind)
    {
        auto list = records.find(kind);
        if (list == records.end())
            continue;
        const oxString model =
            manager && (u32)kind < manager->GetModelPaths().size() ? manager->GetModelPaths()[(u32)kind] : oxString();
        TreeIndex& index = m_aIndex[kind];
        for (const slvTree& record : list->second)
        {
            // Only x and y are relative to the forest's origin; z is taken from the record as it
            // is.
            const P3f position(origin.x + record.m_Position.x, origin.y + record.m_Position.y, record.m_Position.z);
            // A position that is not a number never equals itself: its tree would be planted and
            // removed by the same rebuild, so none is made.
            if (std::isnan(position.x) || std::isnan(position.y))
                continue;
            const u64 key = s_Key(position.x, position.y);
            if (TreeIndex::Entry* entry = index.Find(key))
            {
                // Several records at one point share a tree and count once. Three records, two of
                // them at the same point, give a count of 2, which matches a list of two trees and
                // skips the removal below.
                if (entry->m_uSeen != generation)
                {
                    entry->m_uSeen = generation;
                    ++aSeen[kind];
                }
                continue;
            }
            // Without a model no new tree of the kind could have a graphic, and none would be listed.
            if (model.IsEmpty())
                continue;
            doTree* tree = PlantTree(model, position, RecordScale(record), RecordTurns(record));
            if (tree && tree->GetNodePtr())
            {
                m_mapTrees[kind].push_back(tree);
                index.Insert(key, tree, generation);
                ++aSeen[kind];
                continue;
            }
            // A tree without graphic is never listed: it goes back at once rather than staying in
            // its collection, which every later rebuild would grow.
            RemoveTree(tree);
        }
    }
    // Trees no record stands at any more: every listed tree was found or planted by a record of
    // its kind unless its kind's count falls short of its list.
    for (auto& [kind, trees] : m_mapTrees)
    {
        const bool indexed = kind >= 0 && kind < E_KIND_COUNT;
        if (indexed && aSeen[kind] == trees.size())
            continue;
        // Survivors are packed to the front in their old order. The write position never passes
        // the one being read, so only entries already handled are overwritten.
        u32 kept = 0;
        for (doTree* tree : trees)
        {
            u64 key = 0;
            TreeIndex::Entry* entry = indexed && s_KeyOf(tree, key) ? m_aIndex[kind].Find(key) : nullptr;
            if (entry && entry->m_pTree == tree && entry->m_uSeen == generation)
            {
                trees[kept++] = tree;
                continue;
            }
            if (entry && entry->m_pTree == tree)
                m_aIndex[kind].Erase(key);
            RemoveTree(tree);
        }
        trees.resize(kept);
    }
}

void dlvCoForestDisplay::Refresh()
{
    // Without the forest manager there is no ground to stand on: the trees stay where they are.
    const dlvForestManager* manager = dlvForestManager::s_FindInstance();
    if (!manager)
        return;
    for (s32 kind = 0; kind < E_KIND_COUNT; ++kind)
    {
        auto list = m_mapTrees.find(kind);
        if (list == m_mapTrees.end())
            continue;
        for (doTree* tree : list->second)
        {
            const sgNodePtr node = tree ? tree->GetNodePtr() : sgNodePtr();
            if (!node)
                continue;
            mmTransform transform = node->GetLocalTransform();
            // Only z changes: the index key is made from x and y, which must stay as they are.
            transform.m_Position.z = manager->GetGroundHeight(transform.m_Position.x, transform.m_Position.y);
            node->SetLocalTransformRaw(transform);
            node->Invalidate();
            node->UpdateWorldMatrix();
        }
    }
}
