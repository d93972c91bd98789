/*
 * Sorts scene nodes into square cells so that a whole cell can be culled at once. A position
 * becomes a column and a row, then one index into a cell table that is filled on demand. Adding a
 * node attaches it under its cell, files it with the cell's own tables and remembers the index;
 * removal works from that remembered index, not from the present position. Cells hang under the
 * parent node if there is one, otherwise in the culling tree, so these and the extent need to be
 * set before nodes are added.
 */
#include "ggZoneManager.h"

#include "ggKdTree.h"

#include "ggActorZone.h"
#include "ggForest.h"
#include "ggFurnitureZone.h"
#include "ggTree.h"

#include <algorithm>
#include <cmath>

#include "oxLog.h"

namespace
{
// Sets the sphere from the same box, so that both bounds of a cell stay in step.
void ZoneSetCellBox(sgGraphic& cell, const mmAABB& box)
{
    cell.SetBoundingBox(box);
    cell.SetBoundingSphere(box.GetCenter(), box.GetRadius());
}
} // namespace

ggZoneManager::ggZoneManager(const char* name, CellMaker maker, ePosition position, u32 cellsPerSide)
    : m_sName(name ? name : "")
    , m_CellMaker(std::move(maker))
    , m_ePosition(position)
    , m_uCellsPerSide(cellsPerSide)
{}

ggZoneManager::~ggZoneManager() { Clear(); }

void ggZoneManager::SetExtent(f32 width, f32 depth)
{
    // Indices and cell boxes depend on the extent, so the cells of the old one cannot be kept.
    Clear();
    m_fWidth = width;
    m_fDepth = depth;
    m_bToldNoGrid = false;
}

bool ggZoneManager::HasGrid() const
{
    // Multiplied in 64 bits: 65536 cells per side would wrap to 0 in 32 bits. 255 per side gives
    // 65025 cells and passes, 256 gives 65536 and does not.
    const u64 cells = (u64)m_uCellsPerSide * m_uCellsPerSide;
    return m_fWidth > 0.f && m_fDepth > 0.f && cells > 0 && cells <= kMaxCells;
}

// Says once why the grid keeps nothing; the caller places the node elsewhere.
bool ggZoneManager::CheckGrid() const
{
    if (HasGrid())
        return true;
    if (!m_bToldNoGrid)
    {
        m_bToldNoGrid = true;
        OX_WARNING("GAMEGRAPHICS",
                   "ggZoneManager %s : no cell grid (width %g, depth %g, %u cells per side): nodes stay out of it",
                   m_sName.c_str(), (double)m_fWidth, (double)m_fDepth, m_uCellsPerSide);
    }
    return false;
}

// The edge comes from the width and serves rows as well as columns; 0 without a grid, so callers
// check the grid before dividing by it.
f32 ggZoneManager::GetCellSize() const { return HasGrid() ? m_fWidth / (f32)m_uCellsPerSide : 0.f; }

bool ggZoneManager::ComputeCell(f32 x, f32 y, u32& column, u32& row) const
{
    // NaN is refused here because it would pass through the clamps below and has no valid
    // conversion to an integer.
    if (!HasGrid() || std::isnan(x) || std::isnan(y))
        return false;
    const f32 halfW = m_fWidth * 0.5f;
    const f32 halfH = m_fDepth * 0.5f;
    const f32 size = GetCellSize();
    x = std::clamp(x, -halfW, halfW);
    y = std::clamp(y, -halfH, halfH);
    const f32 last = (f32)(m_uCellsPerSide - 1);
    // With a width and depth of 2000 and 20 cells per side, the size is 100: the point (250, -130)
    // gives column 12 (12.5 cut) and row 11 (11.3 cut), index 232. At x = 1000 the quotient is 20,
    // which the clamp brings back to the last column, 19.
    column = (u32)std::clamp(std::trunc((halfW + x) / size), 0.f, last);
    row = (u32)std::clamp(std::trunc((halfH - y) / size), 0.f, last);
    return true;
}

bool ggZoneManager::GetCellIndex(f32 x, f32 y, u16& index) const
{
    u32 column = 0, row = 0;
    if (!ComputeCell(x, y, column, row))
        return false;
    index = (u16)(row * m_uCellsPerSide + column);
    return true;
}

// The inverse of ComputeCell: in a 2000 by 2000 grid of 20 per side, column 12 and row 11 span x
// 200 to 300 and y -200 to -100. Rows count down from the +y edge, so y1 belongs to the row's own
// number and y0 to the next. Without a height sampler the box is flat at z = 0.
void ggZoneManager::BoundsOf(u32 column, u32 row, mmAABB& box) const
{
    const f32 size = GetCellSize();
    const f32 x0 = (f32)column * size - m_fWidth * 0.5f;
    const f32 x1 = (f32)(column + 1) * size - m_fWidth * 0.5f;
    const f32 y0 = m_fDepth * 0.5f - (f32)(row + 1) * size;
    const f32 y1 = m_fDepth * 0.5f - (f32)row * size;
    f32 zLow = 0.f, zHigh = 0.f;
    if (m_HeightSampler)
    {
        const f32 corners[4] = {m_HeightSampler(x0, y0), m_HeightSampler(x1, y0), m_HeightSampler(x0, y1),
                                m_HeightSampler(x1, y1)};
        zLow = *std::min_element(corners, corners + 4);
        zHigh = *std::max_element(corners, corners + 4);
    }
    box.Set(P3f(x0, y0, zLow), P3f(x1, y1, zHigh));
}

bool ggZoneManager::GetCellBounds(f32 x, f32 y, mmAABB& box) const
{
    u32 column = 0, row = 0;
    if (!ComputeCell(x, y, column, row))
        return false;
    BoundsOf(column, row, box);
    return true;
}

void ggZoneManager::AttachCell(const sgGraphicPtr& cell)
{
    if (m_pParent)
        m_pParent->AddChild(cell);
    else if (m_pCullingTree)
        m_pCullingTree->Insert(sgNodePtr(cell));
}

void ggZoneManager::DetachCell(const sgGraphicPtr& cell)
{
    if (!cell)
        return;
    // A cell held by the culling tree leaves through the tree's own Remove, as the tree indexes it
    // by its box; elsewhere a plain detach is enough.
    if (m_pCullingTree && cell->GetParent() == m_pCullingTree)
        m_pCullingTree->Remove(sgNodePtr(cell));
    else
        cell->DetachFromParent();
}

// Needs the cell table to be sized already, which both callers see to. The box is set before the
// cell is attached because the culling tree reads it on insertion. Null when the maker yields
// nothing, and the table entry then stays null.
sgGraphicPtr ggZoneManager::MakeCell(u16 index, u32 column, u32 row)
{
    sgGraphicPtr cell = m_CellMaker ? m_CellMaker() : sgGraphic::s_Create();
    if (!cell)
    {
        OX_ERROR("GAMEGRAPHICS", "ggZoneManager %s : cell %u could not be made", m_sName.c_str(), (u32)index);
        return cell;
    }
    mmAABB box;
    BoundsOf(column, row, box);
    ZoneSetCellBox(*cell, box);
    m_vCells[index] = cell;
    AttachCell(cell);
    return cell;
}

P3f ggZoneManager::GetNodePosition(sgNodePtr node) { return node ? node->GetWorldPosition() : P3f(0.f, 0.f, 0.f); }

mmAABB ggZoneManager::GetNodeWorldBox(sgNodePtr node)
{
    mmAABB box;
    if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        static_cast<sgGraphic&>(*node).GetWorldBoundingBox(box);
    return box;
}

P3f ggZoneManager::GetNodeBoxCentre(sgNodePtr node)
{
    const mmAABB box = GetNodeLocalBox(std::move(node));
    return box.IsEmpty() ? P3f(0.f, 0.f, 0.f) : box.GetCenter();
}

mmAABB ggZoneManager::GetNodeLocalBox(sgNodePtr node)
{
    if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return static_cast<sgGraphic&>(*node).GetBoundingBox();
    return mmAABB();
}

void ggZoneManager::ReleaseNode(sgNodePtr node) { node = nullptr; }

// A node whose world box is empty, such as one that is not a graphic, falls back to its world
// position even in box-centre mode.
P3f ggZoneManager::PositionOf(sgNode& node) const
{
    if (m_ePosition == ePosition_BOX_CENTRE)
    {
        const mmAABB box = GetNodeWorldBox(sgNodePtr(&node));
        if (!box.IsEmpty())
            return box.GetCenter();
    }
    return GetNodePosition(sgNodePtr(&node));
}

// Add and Remove both come through here, so that what is filed on entry is taken out on leaving. A
// pairing that matches no branch is left alone: the node is then just a child of the cell.
void ggZoneManager::Register(sgGraphic& cell, sgNode& node, bool add)
{
    // A forest keeps its trees' instances by model, a furniture zone its pieces by group.
    if (cell.IsClassCompatible(ggEClassID_FOREST) && node.IsClassCompatible(ggEClassID_TREE))
    {
        ggForest& forest = static_cast<ggForest&>(cell);
        ggTree& tree = static_cast<ggTree&>(node);
        if (add)
            forest.AddTree(tree);
        else
            forest.RemoveTree(tree);
    }
    else if (cell.IsClassCompatible(ggEClassID_ACTOR_ZONE))
    {
        // An actor zone keeps its vehicles and characters in tables that its cull walks.
        ggActorZone& zone = static_cast<ggActorZone&>(cell);
        if (add)
            zone.Add(sgNodePtr(&node));
        else
            zone.Remove(sgNodePtr(&node));
    }
    else if (cell.IsClassCompatible(ggEClassID_FURNITURE_ZONE) && node.IsClassCompatible(ggEClassID_FURNITURE))
    {
        ggFurnitureZone& zone = static_cast<ggFurnitureZone&>(cell);
        if (add)
            zone.AddFurniture(ggFurniturePtr(static_cast<ggFurniture*>(&node)));
        else
            zone.RemoveFurniture(static_cast<ggFurniture*>(&node));
    }
}

bool ggZoneManager::Add(const sgNodePtr& node)
{
    if (!node || !CheckGrid())
        return false;
    // A node already held leaves its old cell first, so that it is never filed in two cells.
    if (m_NodeCells.count(node.Get()))
        Remove(node.Get());
    const P3f position = PositionOf(*node);
    u32 column = 0, row = 0;
    if (!ComputeCell(position.x, position.y, column, row))
    {
        OX_ERROR("GAMEGRAPHICS", "ggZoneManager %s : node %s has no position", m_sName.c_str(),
                 node->GetName().c_str());
        return false;
    }
    const u16 index = (u16)(row * m_uCellsPerSide + column);
    if (m_vCells.empty())
        m_vCells.resize((size_t)m_uCellsPerSide * m_uCellsPerSide);
    sgGraphicPtr cell = m_vCells[index];
    if (!cell)
        cell = MakeCell(index, column, row);
    if (!cell)
        return false;
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        // Only the z range grows, since the landscape corners say nothing of how high a node
        // stands: a cell from 0 to 12 taking a node from -3 to 20 becomes -3 to 20. In x and y the
        // cell keeps its square even if the node sticks out.
        const mmAABB nodeBox = GetNodeWorldBox(node);
        mmAABB cellBox = cell->GetBoundingBox();
        if (!nodeBox.IsEmpty() && (nodeBox.p0.z < cellBox.p0.z || nodeBox.p1.z > cellBox.p1.z))
        {
            cellBox.p0.z = std::min(cellBox.p0.z, nodeBox.p0.z);
            cellBox.p1.z = std::max(cellBox.p1.z, nodeBox.p1.z);
            ZoneSetCellBox(*cell, cellBox);
            // The culling tree indexes the cell by its box: it is indexed again with the new one.
            if (m_pCullingTree && cell->GetParent() == m_pCullingTree)
            {
                m_pCullingTree->Remove(sgNodePtr(cell));
                m_pCullingTree->Insert(sgNodePtr(cell));
            }
        }
    }
    node->DetachFromParent();
    cell->AddChild(node);
    Register(*cell, *node, true);
    m_NodeCells[node.Get()] = index;
    m_bPopulated = true;
    // Keeps a reference to the touched cell until the next Flush.
    if (m_pParent)
        m_Pending[index] = cell;
    return true;
}

bool ggZoneManager::Remove(sgNode* node)
{
    if (!node)
        return false;
    const auto found = m_NodeCells.find(node);
    if (found == m_NodeCells.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    const u16 index = found->second;
    m_NodeCells.erase(found);
    // The node may hold the last reference to itself through its cell.
    const sgNodePtr keep(node);
    // Taken out of the cell's tables while the cell is still in place, before the detach below.
    if (index < m_vCells.size() && m_vCells[index])
        Register(*m_vCells[index], *node, false);
    node->DetachFromParent();
    if (index >= m_vCells.size())
        return true;
    // A reference, so that clearing it empties the table entry itself.
    sgGraphicPtr& cell = m_vCells[index];
    if (cell && cell->GetNbChild() == 0)
    {
        DetachCell(cell);
        cell = nullptr;
    }
    // Overwrites any earlier entry: a cell emptied since the last flush is recorded as null, and
    // Flush skips it.
    if (m_pParent)
        m_Pending[index] = cell;
    return true;
}

bool ggZoneManager::Move(const sgNodePtr& node)
{
    if (!node)
        return false;
    // The result is ignored, so a node the grid did not hold yet is simply added.
    Remove(node.Get());
    return Add(node);
}

void ggZoneManager::CreateCells(const std::vector<u16>& indices)
{
    if (!CheckGrid())
        return;
    const u32 total = m_uCellsPerSide * m_uCellsPerSide;
    if (m_vCells.empty())
        m_vCells.resize(total);
    for (u16 index : indices)
    {
        // An index listed twice is skipped the second time, as its cell then exists.
        if (index >= total || m_vCells[index])
            continue;
        // Splits the index back into column and row: with 20 per side, 232 gives column 12 and row
        // 11.
        MakeCell(index, index % m_uCellsPerSide, index / m_uCellsPerSide);
    }
}

void ggZoneManager::GetUsedCells(std::vector<u16>& out) const
{
    out.clear();
    const u64 total = (u64)m_uCellsPerSide * m_uCellsPerSide;
    // Room for half the cells is only a first guess; the list grows beyond it if needed.
    out.reserve((size_t)std::min<u64>(total, kMaxCells) / 2);
    OX_ASSERT_TEXT(total <= kMaxCells, "GAMEGRAPHICS", "totalCells <= u16_MAX",
                   "ggZoneManager : max number of cells reached : %d cells max", (s32)kMaxCells);
    for (size_t i = 0; i < m_vCells.size(); ++i)
        if (m_vCells[i])
            out.push_back((u16)i);
}

sgGraphicPtr ggZoneManager::GetCell(u16 index) const
{
    return index < m_vCells.size() ? m_vCells[index] : sgGraphicPtr();
}

bool ggZoneManager::GetNodeCell(const sgNode* node, u16& index) const
{
    const auto found = m_NodeCells.find(node);
    if (found == m_NodeCells.end())
        return false;
    index = found->second;
    return true;
}

void ggZoneManager::Flush()
{
    // MakeCell already attaches a new cell to the parent, so this acts only on touched cells that
    // have no parent by now.
    for (auto& entry : m_Pending)
        if (entry.second && m_pParent && !entry.second->GetParent())
            m_pParent->AddChild(entry.second);
    m_Pending.clear();
}

// Empties the cells but keeps the extent, the cell maker, the sampler and the attachment points,
// so the grid can be filled again. The populated mark is reset only here; removing the last node
// leaves it set.
void ggZoneManager::Clear()
{
    for (sgGraphicPtr& cell : m_vCells)
    {
        if (!cell)
            continue;
        cell->RemoveAllChildren();
        DetachCell(cell);
        cell = nullptr;
    }
    m_vCells.clear();
    m_NodeCells.clear();
    m_Pending.clear();
    m_bPopulated = false;
}
