#pragma once
// A reversible batch of tree changes: trees grouped by the forest grid cell
// they belong to and by species, planted or removed together through the
// forest manager, and undone the same way. The placement manager keeps one as
// the record of the trees a placement clears.
#include <map>
#include <memory>

#include "oxTypes.h"
#include "oxVector.h"
#include "slvForestTypes.h"

class ceEntity;

class slvForestOperation
{
public:
    typedef std::map<u32, std::map<u32, oxVector<slvTree>>> CellTrees;

    slvForestOperation() = default;
    ~slvForestOperation() = default;

    void Clear() { m_Trees.clear(); }
    // Clear, and the operation is no longer in effect.
    void Reset()
    {
        Clear();
        m_bApplied = false;
    }
    void SetPlant(bool plant) { m_bPlant = plant; }
    void SetApplied(bool applied) { m_bApplied = applied; }
    bool IsPlant() const { return m_bPlant; }
    bool IsApplied() const { return m_bApplied; }

    // The tree (placed relative to the forest's origin) joins the species list
    // of the cell of that forest. False, nothing added, for an entity without a
    // forest position component or a forest outside the forest grid.
    bool AddTree(ceEntity* forest, u32 species, const slvTree& tree);
    // The tree, its x and y already in world units, joins the species list of that cell.
    void AddTreeToCell(u32 cell, u32 species, const slvTree& tree) { m_Trees[cell][species].push_back(tree); }
    u32 GetTreeCount() const;
    // Plants the trees when planting differs from undo, else removes them,
    // cell by cell (a missing cell forest is created); then the operation is
    // in effect unless undone. Applying an applied operation does nothing; an
    // undo always runs. Without a forest manager nothing changes.
    void Apply(bool undo);
    // The trees by cell and species, their x and y in world units.
    const CellTrees& GetTrees() const { return m_Trees; }

    // A new operation on the heap whose deleter empties and frees it.
    static std::shared_ptr<slvForestOperation> s_CreateShared();

private:
    CellTrees m_Trees;
    bool m_bApplied = false;
    bool m_bPlant = false;
};
