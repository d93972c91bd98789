#pragma once
// A square grid of cells over the landscape that indexes nodes by position: each used cell has
// a cell node (a forest, a furniture zone or a surface root) holding the nodes that stand in it,
// so that culling can reject a whole cell at once. Cell indices are 16-bit, row by row from the
// +y edge: index = row x N + column.
//
// The cell a node entered is remembered at Add, and Remove empties that cell: a node moved after
// it was added still leaves the cell that holds it. A grid without extent (no landscape) or
// without cells keeps nothing: Add answers false, and says so once, so that the caller can put
// the node elsewhere.
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "mmAABB.h"
#include "sgGraphic.h"

class ggKdTree;

class ggZoneManager
{
public:
    static constexpr u32 kDefaultCellsPerSide = 20;
    // 16-bit indices hold at most this many cells.
    static constexpr u32 kMaxCells = 65535;

    // Where a node stands: its world position (trees), or the centre of its world box (surfaces).
    enum ePosition
    {
        ePosition_WORLD,
        ePosition_BOX_CENTRE,
    };
    // Makes an empty cell node of the grid's cell class.
    typedef std::function<sgGraphicPtr()> CellMaker;
    // The landscape height at a world position.
    typedef std::function<f32(f32 x, f32 y)> HeightSampler;

    ggZoneManager(const char* name, CellMaker maker, ePosition position, u32 cellsPerSide = kDefaultCellsPerSide);
    ~ggZoneManager();
    ggZoneManager(const ggZoneManager&) = delete;
    ggZoneManager& operator=(const ggZoneManager&) = delete;

    // The landscape's width (x) and depth (y), centred on the origin. Empties the grid.
    void SetExtent(f32 width, f32 depth);
    void SetHeightSampler(HeightSampler sampler) { m_HeightSampler = std::move(sampler); }
    // New cell nodes become children of the parent node; without one they go into the culling
    // tree node.
    void SetParent(sgNode* parent) { m_pParent = parent; }
    void SetCullingTree(ggKdTree* tree) { m_pCullingTree = tree; }

    // True when the grid has an extent and between 1 and 65535 cells.
    bool HasGrid() const;
    // HasGrid, saying once (a warning) when there is no grid.
    bool CheckGrid() const;
    u32 GetCellsPerSide() const { return m_uCellsPerSide; }
    f32 GetCellSize() const;
    // The cell of a world position (clamped into the grid); false without a grid.
    bool GetCellIndex(f32 x, f32 y, u16& index) const;
    // The box of that cell, its z range spanning the landscape heights at its corners.
    bool GetCellBounds(f32 x, f32 y, mmAABB& box) const;

    // Puts the node into the cell of its position, creating the cell node on demand.
    bool Add(const sgNodePtr& node);
    // Takes the node out of the cell it entered at Add (and out of its parent); a cell left
    // empty loses its node. False when the grid did not hold the node.
    bool Remove(sgNode* node);
    // Remove, then Add at the node's present position.
    bool Move(const sgNodePtr& node);
    // Creates the cells of those indices in advance (indices outside the grid are skipped).
    void CreateCells(const std::vector<u16>& indices);
    // The indices of the cells that have a node, in increasing order.
    void GetUsedCells(std::vector<u16>& out) const;
    // The cell node of that index, null while the cell is empty.
    sgGraphicPtr GetCell(u16 index) const;
    // The cell the node entered at Add; false when the grid does not hold it.
    bool GetNodeCell(const sgNode* node, u16& index) const;
    bool IsPopulated() const { return m_bPopulated; }

    // Attaches the cell nodes touched since the last flush (grids with a parent node), then
    // forgets them; Clear empties every cell.
    void Flush();
    void Clear();
    size_t GetPendingCount() const { return m_Pending.size(); }

    // Measures of a member node, each holding its own reference while it reads: the world
    // position; the box of the eight corners of the local box carried by the world matrix (a
    // zone's box is the union of these; empty for a node without a box); the centre of the
    // local box; the local box itself. A node that is not a graphic has no box: an empty one,
    // and its centre the origin.
    static P3f GetNodePosition(sgNodePtr node);
    static mmAABB GetNodeWorldBox(sgNodePtr node);
    static P3f GetNodeBoxCentre(sgNodePtr node);
    static mmAABB GetNodeLocalBox(sgNodePtr node);
    // Only lets go of the reference.
    static void ReleaseNode(sgNodePtr node);

private:
    bool ComputeCell(f32 x, f32 y, u32& column, u32& row) const;
    void BoundsOf(u32 column, u32 row, mmAABB& box) const;
    sgGraphicPtr MakeCell(u16 index, u32 column, u32 row);
    void AttachCell(const sgGraphicPtr& cell);
    void DetachCell(const sgGraphicPtr& cell);
    P3f PositionOf(sgNode& node) const;
    // Files the node with its cell (a tree with its forest, furniture with its zone), or takes
    // it out.
    static void Register(sgGraphic& cell, sgNode& node, bool add);

    oxString m_sName;
    CellMaker m_CellMaker;
    HeightSampler m_HeightSampler;
    ePosition m_ePosition;
    u32 m_uCellsPerSide;
    f32 m_fWidth = 0.f;
    f32 m_fDepth = 0.f;
    std::vector<sgGraphicPtr> m_vCells;
    std::map<u16, sgGraphicPtr> m_Pending;
    std::unordered_map<const sgNode*, u16> m_NodeCells;
    sgNode* m_pParent = nullptr;
    ggKdTree* m_pCullingTree = nullptr;
    bool m_bPopulated = false;
    mutable bool m_bToldNoGrid = false;
};
