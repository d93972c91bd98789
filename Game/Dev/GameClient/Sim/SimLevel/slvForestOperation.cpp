/*
 * Gathers trees by grid cell and species, then plants or removes them in one step that can be
 * undone. AddTree keeps positions in world units, and Apply converts them to each cell's own
 * origin while it edits the lists. Cells are looked up in the forest manager by index, made when
 * absent and given back when empty. The stored indices fit only the grid size they were worked out
 * with.
 */
#include "slvForestOperation.h"

#include <cmath>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"

namespace
{
constexpr const char* kForestOperationModule = "VIEWPLACEMENT";
// Two trees are the same when their places agree this closely (world units).
constexpr f32 kForestOperationSamePlace = 1e-3f;

slvCoForestPosition* ForestOperationComponent(ceEntity* entity)
{
    // A missing component gives null without a report, unlike the manager's own lookup; the
    // callers decide what to do.
    return entity ? dynamic_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
                  : nullptr;
}
} // namespace

bool slvForestOperation::AddTree(ceEntity* forest, u32 species, const slvTree& tree)
{
    slvCoForestPosition* component = ForestOperationComponent(forest);
    slvForestManager* forests = slvForestManager::s_FindInstance();
    if (!component || !forests)
        return false;
    const P3f& origin = component->GetOrigin();
    u32 cell = 0;
    // Trees are filed under the cell of their forest's origin, not of their own place. A forest
    // outside the map is refused.
    if (!forests->FindCellIndex(origin.x, origin.y, cell))
        return false;
    forests->NoteCellPrototype(forest->GetPrototype());
    // Kept in world units: the cell's forest may stand at another origin.
    slvTree kept = tree;
    kept.m_Position.x += origin.x;
    kept.m_Position.y += origin.y;
    m_Trees[cell][species].push_back(kept);
    return true;
}

u32 slvForestOperation::GetTreeCount() const
{
    u32 count = 0;
    for (const auto& cell : m_Trees)
        for (const auto& species : cell.second)
            count += (u32)species.second.size();
    return count;
}

void slvForestOperation::Apply(bool undo)
{
    // Applying twice without an undo between would plant each tree a second time.
    if (!undo && m_bApplied)
        return;
    slvForestManager* forests = slvForestManager::s_FindInstance();
    if (!forests)
    {
        if (!m_Trees.empty())
            OX_ERROR(kForestOperationModule, "slvForestOperation::Apply : no forest manager, %u trees unchanged",
                     GetTreeCount());
        return;
    }
    // Undo swaps the direction: a planting operation removes on undo, and a removing one plants.
    const bool plant = m_bPlant != undo;
    for (const auto& [index, species] : m_Trees)
    {
        ceEntity* entity = forests->GetCellEntity(index);
        const bool created = !entity;
        if (created)
            entity = forests->CreateCell(index);
        slvCoForestPosition* cell = ForestOperationComponent(entity);
        if (!cell)
        {
            OX_ERROR(kForestOperationModule, "slvForestOperation::Apply : no forest for cell %u", index);
            continue;
        }
        const P3f& origin = cell->GetOrigin();
        for (const auto& [key, trees] : species)
        {
            slvCoForestPosition::TreeList& list = cell->GetTrees((s32)key);
            for (const slvTree& tree : trees)
            {
                // A tree at x = 15 in a forest at 150 was kept as 165; a cell at 150 turns it back
                // into 15.
                slvTree local = tree;
                local.m_Position.x -= origin.x;
                local.m_Position.y -= origin.y;
                if (plant)
                {
                    list.push_back(local);
                    continue;
                }
                // Adding and subtracting origins rounds the floats, hence the tolerance. One match
                // is erased per kept tree, so a twin on the same spot survives.
                for (size_t t = 0; t < list.size(); ++t)
                    if (std::fabs(list[t].m_Position.x - local.m_Position.x) <= kForestOperationSamePlace &&
                        std::fabs(list[t].m_Position.y - local.m_Position.y) <= kForestOperationSamePlace &&
                        std::fabs(list[t].m_Position.z - local.m_Position.z) <= kForestOperationSamePlace)
                    {
                        list.erase(list.begin() + (std::ptrdiff_t)t);
                        break;
                    }
            }
        }
        // A new cell joins the world enabled; a changed or empty one is refreshed (an empty one given back).
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        if (created && entities)
            entities->EnableEntity(entity);
        // Removing from an absent cell makes one, finds nothing to erase and gives it back here.
        if (!created || cell->GetTreeCount() == 0)
            forests->UpdateCell(entity);
    }
    // Without a forest manager this is not reached, so the operation can still be applied later.
    m_bApplied = !undo;
}

std::shared_ptr<slvForestOperation> slvForestOperation::s_CreateShared()
{
    // The deleter pairs OX_DELETE with OX_NEW, which the default delete would not.
    return std::shared_ptr<slvForestOperation>(OX_NEW(E_POOL_VIEW) slvForestOperation(), [](slvForestOperation* op) {
        op->Reset();
        OX_DELETE(op);
    });
}
