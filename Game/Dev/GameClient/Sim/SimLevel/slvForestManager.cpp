/*
 * Keeps a square grid over the landscape in which a filled entry points to the forest component of
 * one cell entity. FindCellIndex turns a world point into an entry, and CreateCell places a new
 * cell at the centre of its square. The tree methods edit the cells' lists, record each tree in a
 * change list and then hand the touched cells to UpdateCell. Loading takes two steps:
 * SceneSerialize reads the entries into a side list, and FinishLoad moves them into the grid once
 * the save's pointers are resolved.
 */
#include "slvForestManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "cbSave.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "cmNotificationIds.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"

namespace
{
const char* const kForestModule = "SimLevel";
const char* const kForestPoolName = "SLVCOFORESTPOSITION";

void NoteOnce(oxVector<ceEntity*>& list, ceEntity* entity)
{
    // Each entity is listed once, so UpdateCell runs once per cell; a second run on an emptied
    // cell would post a second removal.
    if (std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

// The grid bound of a coordinate, clamped to 0..n-1 before the conversion.
u32 ClampedCell(f32 value, u32 n)
{
    // The negated test also catches NaN, which fails every comparison. Converting a negative, NaN
    // or too large float to u32 is undefined, so the limits are tested before the cast. With n =
    // 20, -3 gives 0, 7.9 gives 7 and 25 gives 19. n must be at least 1, or n - 1 wraps around.
    if (!(value >= 0.0f))
        return 0;
    if (value >= (f32)(n - 1))
        return n - 1;
    return (u32)value;
}
} // namespace

slvForestManager::slvForestManager() { m_sName = "slvForestManager"; }

slvForestManager::~slvForestManager() = default;

f32 slvForestManager::GetMapSize() const
{
    // Zero is the sign for "no landscape" that the grid methods test before they divide by a cell
    // width.
    return (m_pHeightLayer && m_pHeightLayer->HasLandscape()) ? m_pHeightLayer->GetLandscapeSize() : 0.0f;
}

f32 slvForestManager::GetTerrainHeight(f32 x, f32 y) const
{
    return m_pHeightLayer ? m_pHeightLayer->GetHeight(x, y) : 0.0f;
}

bool slvForestManager::FindCellIndex(f32 x, f32 y, u32& index) const
{
    const f32 size = GetMapSize();
    // The grid's length is compared with N × N because Reset empties it and SetGridSize changes N
    // without resizing it; an index worked out in that state could lie past the end.
    if (!(size > 0.0f) || m_uGridSize == 0 || m_vpGrid.size() != (size_t)m_uGridSize * m_uGridSize)
        return false;
    const f32 half = size / 2.0f;
    const f32 cell = size / (f32)m_uGridSize;
    // The map is centred on the world origin, so half its width is added first. With a width of
    // 2000 and N = 20 a cell is 100 wide, and the point (-950, 30) gives column 0.5 and row 10.3,
    // hence index 0 + 10 * 20 = 200.
    const f32 column = (x + half) / cell;
    const f32 row = (y + half) / cell;
    const f32 n = (f32)m_uGridSize;
    // The far edge is outside: with the same numbers x = 1000 gives column 20. The form of the
    // test makes NaN fail as well.
    if (!(column >= 0.0f && column < n && row >= 0.0f && row < n))
        return false;
    const u32 ix = std::min((u32)column, m_uGridSize - 1);
    const u32 iy = std::min((u32)row, m_uGridSize - 1);
    index = ix + iy * m_uGridSize;
    return true;
}

bool slvForestManager::CanSave(s32 sceneType)
{
    ++m_uSceneCreations;
    if (sceneType == 0)
        m_vpGrid.assign((size_t)m_uGridSize * m_uGridSize, nullptr);
    return true;
}

bool slvForestManager::Reset(s32 sceneType)
{
    ++m_uSceneDestructions;
    if (sceneType == 0)
    {
        // A load still waiting is dropped with the grid, so a late notification cannot fill it
        // with cells of a scene that is gone. N itself is kept for the next CanSave.
        m_vpGrid.clear();
        m_vpLoaded.clear();
        m_bLoadPending = m_bRebuildPending = false;
    }
    return true;
}

void slvForestManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_POINTERS_RESOLVED)
        FinishLoad();
}

void slvForestManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
        grid->OnComponentAdded(entity, component);
}

void slvForestManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
        grid->OnComponentRemoved(entity, component);
}

void slvForestManager::ForEachForestComponent(const std::function<void(slvCoForestPosition*)>& visit) const
{
    cmComponentPoolRegistry* pools = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = pools ? pools->Find(oxFixedString(kForestPoolName)) : nullptr;
    if (!pool)
        return;
    for (s32 i = 0; i < pool->GetComponentCount(); ++i)
    {
        ceComponent* component = pool->GetComponent(i);
        // Empty slots and components without an entity are passed over, and the kind test is what
        // makes the static_cast below valid.
        if (component && component->GetEntity() && component->IsKindOf(slvCoForestPosition::E_COMPONENT_TYPE))
            visit(static_cast<slvCoForestPosition*>(component));
    }
}

u32 slvForestManager::GetNumForestEntities() const
{
    u32 count = 0;
    ForEachForestComponent([&count](slvCoForestPosition*) { ++count; });
    return count;
}

u32 slvForestManager::GetCellCount() const
{
    return (u32)std::count_if(m_vpGrid.begin(), m_vpGrid.end(), [](const slvCoForestPosition* c) { return c; });
}

ceEntity* slvForestManager::GetCellEntity(u32 index) const
{
    return (index < m_vpGrid.size() && m_vpGrid[index]) ? m_vpGrid[index]->GetEntity() : nullptr;
}

void slvForestManager::PostRemoval(ceEntity* entity)
{
    // Removal is only asked for here, not carried out. Without a messenger nothing is sent and the
    // entity stays.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(E_MESSAGE_REMOVE_ENTITY, entity));
}

slvCoForestPosition* slvForestManager::FindForestComponent(ceEntity* entity) const
{
    ceComponent* component = entity ? entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE) : nullptr;
    if (!component)
        OX_ERROR(kForestModule, "Missing component SLVCOFORESTPOSITION on entity");
    return static_cast<slvCoForestPosition*>(component);
}

ceEntity* slvForestManager::CreateCell(u32 index)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const f32 size = GetMapSize();
    if (index >= m_vpGrid.size() || !m_pCellPrototype || !entities || !(size > 0.0f))
        return nullptr;
    ceEntity* entity = entities->CreateEntity(m_pCellPrototype, true);
    slvCoForestPosition* cell =
        entity ? static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
               : nullptr;
    if (!cell)
    {
        OX_ERROR(kForestModule, "slvForestManager::CreateCell : the cell prototype makes no forest cell");
        if (entity)
            entities->DestroyEntity(entity, false);
        return nullptr;
    }
    const f32 half = size / 2.0f;
    const f32 d = size / (f32)m_uGridSize;
    // The inverse of FindCellIndex, aimed at the square's centre. With a width of 2000 and N = 20,
    // index 200 is column 0 and row 10, so x = 0 + 50 - 1000 = -950 and y = 1000 + 50 - 1000 = 50,
    // which maps back to 200.
    const f32 x = (f32)(index % m_uGridSize) * d + d / 2.0f - half;
    const f32 y = (f32)(index / m_uGridSize) * d + d / 2.0f - half;
    cell->SetSize(d);
    cell->SetOrigin(P3f(x, y, GetTerrainHeight(x, y)));
    // An entry already in use would be overwritten, so callers first check that it is empty.
    // Listing the cell now lets the next tree of the same pass find it, although the caller has
    // yet to enable the entity.
    m_vpGrid[index] = cell;
    return entity;
}

void slvForestManager::UpdateCell(ceEntity* entity)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    slvCoForestPosition* cell = FindForestComponent(entity);
    if (!cell || !entities)
        return;
    // Switching the entity off and on again is how a cell is refreshed after its tree lists have
    // changed.
    entities->DisableEntity(entity);
    if (cell->GetTreeCount() == 0)
    {
        entities->EnableEntity(entity);
        entities->DisableEntity(entity);
        // The cell leaves the grid before its removal is requested, so no entry still points to it
        // when the entity goes, and the next tree planted there gets a new cell.
        std::replace(m_vpGrid.begin(), m_vpGrid.end(), cell, static_cast<slvCoForestPosition*>(nullptr));
        PostRemoval(entity);
        return;
    }
    entities->EnableEntity(entity);
    u32 index = 0;
    if (FindCellIndex(cell->GetOrigin().x, cell->GetOrigin().y, index) && !m_vpGrid[index])
        m_vpGrid[index] = cell;
}

bool slvForestManager::DistributeTrees(ceEntity* source, const slvForestSelection& selection,
                                       slvForestChangeList& changes)
{
    // This has to precede the loop, because CreateCell returns null while no prototype is known.
    if (!m_pCellPrototype && source)
        m_pCellPrototype = source->GetPrototype();
    slvCoForestPosition* from = FindForestComponent(source);
    if (!from)
        return false;
    oxVector<ceEntity*> created, changed;
    u32 refused = 0;
    const P3f& origin = from->GetOrigin();
    for (s32 key = 0; key < slvForestSelection::E_LIST_COUNT; ++key)
    {
        const auto list = from->GetTreeLists().find(key);
        if (list == from->GetTreeLists().end())
            continue;
        for (u32 t = 0; t < (u32)list->second.size(); ++t)
        {
            if (!selection.IsSelected(key, t))
                continue;
            slvTree tree = list->second[t];
            // Tree positions are relative to their forest's origin. A tree at x = 45 in a source
            // at 120 stands at 165; if the cell under it is centred on 150, the tree is stored
            // there with x = 15. The height is copied unchanged.
            const f32 x = origin.x + tree.m_Position.x;
            const f32 y = origin.y + tree.m_Position.y;
            u32 index = 0;
            if (!FindCellIndex(x, y, index))
            {
                ++refused;
                continue;
            }
            ceEntity* entity = GetCellEntity(index);
            if (entity)
            {
                // A cell made in this pass is not enabled yet, so it stays out of the changed
                // list; it is enabled once, after the loop.
                if (std::find(created.begin(), created.end(), entity) == created.end())
                    NoteOnce(changed, entity);
            }
            else if ((entity = CreateCell(index)) != nullptr)
                created.push_back(entity);
            else
            {
                ++refused;
                continue;
            }
            slvCoForestPosition* cell = m_vpGrid[index];
            tree.m_Position.x = x - cell->GetOrigin().x;
            tree.m_Position.y = y - cell->GetOrigin().y;
            cell->GetTrees(key).push_back(tree);
            // The change list holds the position relative to the receiving cell, not to the
            // source.
            changes.push_back({entity, key, tree});
        }
    }
    if (refused)
        OX_WARNING(kForestModule, "slvForestManager::DistributeTrees : %u trees outside the map or without a cell",
                   refused);
    // New cells are enabled only now, when their trees are in place, and changed cells are
    // refreshed once however many trees they took.
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        for (ceEntity* entity : created)
            entities->EnableEntity(entity);
    for (ceEntity* entity : changed)
        UpdateCell(entity);
    return true;
}

void slvForestManager::RemoveTreesInCircle(ceEntity* brush, slvForestChangeList& changes)
{
    if (!m_pCellPrototype && brush)
        m_pCellPrototype = brush->GetPrototype();
    slvCoForestPosition* circle = FindForestComponent(brush);
    const f32 size = GetMapSize();
    if (!circle || !(size > 0.0f) || m_uGridSize == 0 || m_vpGrid.size() != (size_t)m_uGridSize * m_uGridSize)
        return;
    const f32 cx = circle->GetOrigin().x, cy = circle->GetOrigin().y;
    // The brush component's size is a diameter.
    const f32 r = circle->GetSize() / 2.0f;
    const f32 half = size / 2.0f, n = (f32)m_uGridSize;
    // Only cells under the circle's bounding square are scanned. With a width of 2000, N = 20, cx
    // = 30 and r = 80, the bounds are 9.5 and 11.1, so columns 9 to 11. A brush beyond the map is
    // clamped to the edge cells, where the distance test below still decides.
    const u32 x0 = ClampedCell((cx + half - r) / size * n, m_uGridSize);
    const u32 x1 = ClampedCell((cx + half + r) / size * n, m_uGridSize);
    const u32 y0 = ClampedCell((cy + half - r) / size * n, m_uGridSize);
    const u32 y1 = ClampedCell((cy + half + r) / size * n, m_uGridSize);
    oxVector<ceEntity*> lost;
    for (u32 ix = x0; ix <= x1; ++ix)
        for (u32 iy = y0; iy <= y1; ++iy)
        {
            slvCoForestPosition* cell = m_vpGrid[ix + iy * m_uGridSize];
            if (!cell)
                continue;
            const P3f& origin = cell->GetOrigin();
            for (auto& list : cell->GetTreeLists())
            {
                slvCoForestPosition::TreeList& trees = list.second;
                // t moves on only when a tree is kept, since erasing shifts the next tree into the
                // same slot.
                for (size_t t = 0; t < trees.size();)
                {
                    const f32 dx = origin.x + trees[t].m_Position.x - cx;
                    const f32 dy = origin.y + trees[t].m_Position.y - cy;
                    // A tree counts as touched when its circle meets the brush, with height
                    // ignored. For r = 80 and a tree radius of 5, a distance of 85 removes it and
                    // 86 keeps it.
                    if (std::sqrt(dx * dx + dy * dy) > r + trees[t].m_Sphere.radius)
                    {
                        ++t;
                        continue;
                    }
                    // Recorded before the erase, after which trees[t] is another tree or past the
                    // end.
                    changes.push_back({cell->GetEntity(), list.first, trees[t]});
                    trees.erase(trees.begin() + (std::ptrdiff_t)t);
                    NoteOnce(lost, cell->GetEntity());
                }
            }
        }
    // Updates wait until the scan is over, because UpdateCell clears grid entries and asks for the
    // removal of emptied cells.
    for (ceEntity* entity : lost)
        UpdateCell(entity);
}

bool slvForestManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool loading = stream.IsLoading();
    if (loading)
        ++m_uChunksRead;
    const u16 version = tag.GetVersion();
    if (version == 0 || save.GetHeaderId() != 0)
        return true;
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kForestModule, "slvForestManager::SceneSerialize : version %u is newer than %u", (u32)version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    u32 n = m_uGridSize;
    u32 count = (u32)m_vpGrid.size();
    const bool read = stream.SerializeU32(n) == 1 && stream.SerializeU32(count) == 1;
    if (!loading)
    {
        // Empty entries are passed too, since an entry's place in the sequence is its grid index
        // and the count above includes them.
        for (slvCoForestPosition*& entry : m_vpGrid)
            save.SerializePointer(entry);
        return read;
    }
    const u32 left = std::min(stream.GetBytesLeft(), tag.GetBytesLeft());
    // The order matters: N is limited first, so n * n cannot overflow 32 bits. At 4 bytes an id, N
    // = 20 needs 400 entries and 1600 bytes left in both stream and chunk; a count that does not
    // fit is refused before memory is taken for it.
    const bool sound = read && n > 0 && n <= E_MAX_GRID_SIZE && count == n * n && (u64)count * 4u <= left;
    // Set for a broken grid as well, since the rebuild is also done by FinishLoad.
    m_bLoadPending = true;
    m_vpLoaded.clear();
    // A grid never made (saved before the city scene was created) holds no entry.
    const bool neverMade = read && count == 0 && n > 0 && n <= E_MAX_GRID_SIZE;
    if (!sound && !neverMade)
        OX_ERROR(kForestModule,
                 "slvForestManager::SceneSerialize : the saved forest grid is broken (N %u, %u entries); it is rebuilt "
                 "from the cells",
                 n, count);
    // A grid that was never made comes here too, without an error. N is taken over whenever it is
    // readable and in range, even if the entries are not usable; otherwise the current size stays.
    if (!sound)
    {
        if (read && n > 0 && n <= E_MAX_GRID_SIZE)
            m_uGridSize = n;
        m_bRebuildPending = true;
        tag.Skip();
    }
    else
    {
        m_uGridSize = n;
        m_bRebuildPending = false;
        // The entries are held as plain components because their type is unknown until the
        // pointers are resolved. The list gets its full size first, so that no entry moves
        // meanwhile.
        m_vpLoaded.assign(count, nullptr);
        for (ceComponent*& entry : m_vpLoaded)
            save.SerializePointer(entry, ceSaveTag::E_COMPONENT);
    }
    // Until FinishLoad runs, the grid has its right size but lists no cells.
    m_vpGrid.assign((size_t)m_uGridSize * m_uGridSize, nullptr);
    // With every id known now, the grid is complete at once.
    if (save.GetPendingCount() == 0)
        FinishLoad();
    return true;
}

void slvForestManager::FinishLoad()
{
    // Both SceneSerialize and the notification can lead here; the flag lets the first one do the
    // work, and a notification without a load leaves the grid untouched.
    if (!m_bLoadPending)
        return;
    m_bLoadPending = false;
    // Emptied again, because UpdateCell may have entered cells since the chunk was read.
    m_vpGrid.assign((size_t)m_uGridSize * m_uGridSize, nullptr);
    u32 foreign = 0, repeated = 0;
    std::unordered_set<const ceComponent*> placed;
    for (size_t i = 0; i < m_vpLoaded.size() && i < m_vpGrid.size(); ++i)
        if (ceComponent* component = m_vpLoaded[i])
        {
            if (!component->IsKindOf(slvCoForestPosition::E_COMPONENT_TYPE))
                ++foreign;
            else if (!placed.insert(component).second)
                ++repeated; // one cell holds one entry: a removal must not leave it listed
            else
                m_vpGrid[i] = static_cast<slvCoForestPosition*>(component);
        }
    m_vpLoaded.clear();
    if (foreign)
        OX_ERROR(kForestModule, "slvForestManager : %u saved forest cells are not forest positions", foreign);
    if (repeated)
        OX_ERROR(kForestModule, "slvForestManager : %u saved forest cells are listed twice", repeated);
    if (m_bRebuildPending)
    {
        // Every cell is kept (none is given back) so that no tree is lost.
        m_bRebuildPending = false;
        RebuildGrid();
        return;
    }
    // Repeated entries were refused above, so equal counts mean that each forest component has its
    // entry and the search can be skipped. With 12 components and 11 entries, one cell is left
    // over and is given back.
    if (GetCellCount() == GetNumForestEntities())
        return;
    // The leftovers are gathered first and posted afterwards, so a removal cannot disturb the pool
    // while it is being walked.
    oxVector<ceEntity*> orphans;
    ForEachForestComponent([&](slvCoForestPosition* cell) {
        if (std::find(m_vpGrid.begin(), m_vpGrid.end(), cell) == m_vpGrid.end())
            orphans.push_back(cell->GetEntity());
    });
    for (ceEntity* entity : orphans)
        PostRemoval(entity);
}

void slvForestManager::RebuildGrid()
{
    // The first cell found in a square takes the entry. A second one there, or one outside the
    // map, stays alive but unlisted.
    ForEachForestComponent([this](slvCoForestPosition* cell) {
        u32 index = 0;
        if (FindCellIndex(cell->GetOrigin().x, cell->GetOrigin().y, index) && !m_vpGrid[index])
            m_vpGrid[index] = cell;
    });
}
