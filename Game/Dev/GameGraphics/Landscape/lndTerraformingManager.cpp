/*
 * Records terrain edits as world rectangles, rebuilds the nodes they touch and saves or restores
 * the edited heights. ApplyChange handles live edits, while SerializeRecord handles the save game,
 * choosing the height format by version and ending a successful load with UpdateNodes. Both paths
 * share the rectangle list, which Restore walks to know which samples to copy. Init has to come
 * first: without a height map the record methods fail, and without a root node no terrain node is
 * found.
 */
#include "lndTerraformingManager.h"

#include <algorithm>
#include <cmath>

#include "lndAreaNodeCollector.h"
#include "lndAreaNodeUpdater.h"
#include "lndBufferManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndNode.h"
#include "lndOffsetMap.h"
#include "lndSection.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgNode.h"

lndTerraformingManager::lndTerraformingManager() = default;

lndTerraformingManager::~lndTerraformingManager() = default;

// The height map and the root are held by counted references, but the buffer manager is a plain
// pointer and must outlive its use here.
void lndTerraformingManager::Init(lndBufferManager* bufferManager, lndHeightMap* heightMap, sgNode* rootNode)
{
    OX_ASSERT_TEXT(bufferManager != nullptr, "CORE", "_pBufferManager", "%s", "");
    OX_ASSERT_TEXT(heightMap != nullptr, "CORE", "_pHeightMap", "%s", "");
    OX_ASSERT_TEXT(rootNode != nullptr, "CORE", "_pRootNode", "%s", "");
    m_pBufferManager = bufferManager;
    m_pHeightMap = oxRefPtr<lndHeightMap>(heightMap);
    m_pRootNode = oxRefPtr<sgNode>(rootNode);
}

// Lets go of the root alone. ApplyChange still records rectangles afterwards but finds no nodes,
// and UpdateNodes does nothing.
void lndTerraformingManager::Exit() { m_pRootNode = oxRefPtr<sgNode>(); }

bool lndTerraformingManager::ApplyChange(const oxVector<lndTerraformRect>& change)
{
    // Overlapping or repeated rectangles are kept as they come; Restore then merely copies the
    // same source sample again.
    for (const lndTerraformRect& r : change)
        m_vRects.push_back(r);
    lndAreaNodeCollector collector(change, false);
    if (m_pRootNode && !change.empty())
        collector.Accept(m_pRootNode);
    // The debug lists are replaced, not extended, so they describe the latest change that was
    // tagged.
    if (collector.IsTagging())
    {
        m_vDebugRects = change;
        m_vDebugRegenerated = collector.GetHits();
        m_vDebugReached = collector.GetTagged();
    }
    bool border = false;
    if (const oxRefPtr<lndNodeUpdate> update = MakeUpdate())
    {
        // Raised before use, so the first update has number 1 and 0 means that none has run. A
        // change that hits no node still takes a number.
        lndAreaNodeUpdater updater(++m_uUpdateNumber, update);
        // The hits are visited directly instead of walking the tree from the root, which limits
        // the rebuilding to the nodes the change met.
        for (const oxRefPtr<lndNode>& node : collector.GetHits())
            updater.Visit(sgNodePtr(node.Get()));
    }
    // Kept apart from the update, so the answer about the border is right even when no update
    // could be made.
    for (const oxRefPtr<lndNode>& node : collector.GetHits())
        border = node->IsBorderNode() || border;
    return border;
}

void lndTerraformingManager::UpdateNodes()
{
    const oxRefPtr<lndNodeUpdate> update = MakeUpdate();
    if (!m_pRootNode || !update)
        return;
    lndAreaNodeUpdater updater(++m_uUpdateNumber, update);
    // Accept starts at the root and walks the tree, unlike the direct visits in ApplyChange.
    updater.Accept(m_pRootNode);
}

oxRefPtr<lndNodeUpdate> lndTerraformingManager::MakeUpdate() const
{
    if (!m_pBufferManager || !m_pHeightMap)
        return oxRefPtr<lndNodeUpdate>();
    return oxRefPtr<lndNodeUpdate>(OX_NEW(2) lndNodeUpdate(*m_pHeightMap, *m_pBufferManager));
}

bool lndTerraformingManager::SerializeRects(oxStreamIO& stream)
{
    lndSection section(stream, 1);
    if (!section.IsValid())
        return false;
    if (!stream.IsLoading())
        return m_vRects.Serialize(stream) && section.EndsHere();
    // The count is checked against the bytes left before room is taken for it.
    oxVector<lndTerraformRect> rects;
    if (!rects.Serialize(stream))
    {
        OX_ERROR("LANDSCAPE", "lndTerraformingManager: the rectangles of the record do not fit in its bytes");
        return false;
    }
    if (!section.EndsHere())
    {
        OX_ERROR("LANDSCAPE", "lndTerraformingManager: the rectangle record does not end after its %u rectangles",
                 (u32)rects.size());
        return false;
    }
    // Reached after both the list and the end of the section have been checked, so a bad record
    // never replaces the list in use.
    m_vRects.swap(rects);
    return true;
}

bool lndTerraformingManager::WriteDifference(oxStreamIO& stream, const lndHeightMap& reference) const
{
    if (!m_pHeightMap)
        return false;
    lndSection section(stream, 0);
    return section.IsValid() && m_pHeightMap->WriteDifference(stream, reference);
}

bool lndTerraformingManager::ReadDifference(oxStreamIO& stream, lndFloatMap& differences)
{
    if (!m_pHeightMap)
        return false;
    lndSection section(stream, 0);
    return section.IsValid() && m_pHeightMap->ReadDifference(stream, differences) && section.EndsHere();
}

bool lndTerraformingManager::ApplyDifference(const lndFloatMap& differences, const lndHeightMap& reference)
{
    return m_pHeightMap && m_pHeightMap->ApplyDifference(differences, reference.GetFloatMap());
}

bool lndTerraformingManager::Restore(const lndFloatMap& loaded, const lndFloatMap& saved, const lndOffsetMap& offsets)
{
    // In the nonzero modes the offsets hold base minus edited, so subtracting them from the loaded
    // heights gives the edits back: a base of 100 raised to 130 is stored as -30, and 100 - (-30)
    // is 130.
    if (!m_pHeightMap)
        return false;
    lndFloatMap edited;
    const lndFloatMap* source = &saved;
    if (m_uRestoreMode != 0)
    {
        if (!offsets.SubtractFrom(edited, loaded, m_pHeightMap->GetScale()))
            return false;
        source = &edited;
    }
    lndFloatMap& working = m_pHeightMap->GetFloatMap();
    // The far corner is tested as a sum because -infinity plus +infinity is not a number although
    // neither part fails the test alone.
    for (const lndTerraformRect& r : m_vRects)
    {
        // A corner that is not a number (a damaged save) names no cell.
        if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.x + r.width) || std::isnan(r.y + r.height))
            continue;
        const P2s32 first = m_pHeightMap->WorldToCell(r.x, r.y);
        const P2s32 last = m_pHeightMap->WorldToCell(r.x + r.width, r.y + r.height);
        // Reads and writes go through the maps' clamped access: a rectangle past the edge
        // stops at the border samples.
        const s32 x0 = std::min(first.x, last.x), x1 = std::max(first.x, last.x);
        // A negative width or height would put the far corner first, so the cells are sorted. Both
        // ends are included: cells 10 to 12 copy three rows, and a rectangle without size still
        // copies one cell.
        const s32 y0 = std::min(first.y, last.y), y1 = std::max(first.y, last.y);
        for (s32 j = y0; j <= y1; ++j)
            for (s32 i = x0; i <= x1; ++i)
                working.Set(i, j, source->Get(i, j));
    }
    return true;
}

bool lndTerraformingManager::SerializeRecord(oxStreamIO& stream, u32 version, const lndHeightMap& base)
{
    // The range is checked before the stream is touched, for saving as well as loading.
    if (!m_pHeightMap || version < 2 || version > 7)
    {
        OX_ERROR("LANDSCAPE", "lndTerraformingManager: no terraforming record of version %u", version);
        return false;
    }
    lndFloatMap& working = m_pHeightMap->GetFloatMap();
    if (!stream.IsLoading())
    {
        if (!SerializeRects(stream))
            return false;
        if (version >= 6)
            return WriteDifference(stream, base);
        if (version >= 3)
        {
            // Built as base against working; Restore relies on this order when it subtracts.
            lndOffsetMap offsets;
            return offsets.Build(base.GetFloatMap(), working, m_pHeightMap->GetScale()) && offsets.Serialize(stream);
        }
        return working.SerializeRaw(stream);
    }
    // Nothing is taken before the whole record has read.
    oxVector<lndTerraformRect> kept = m_vRects;
    // SerializeRects replaces m_vRects as soon as its own part has read, and the mode is set
    // before the heights are read. Both are kept here so that a failure further on can put them
    // back.
    const u8 keptMode = m_uRestoreMode;
    bool ok = SerializeRects(stream);
    if (ok && version >= 6)
    {
        // The differences are read whole into a local map before ApplyDifference touches the
        // working map. This path rebuilds the map from the base and uses neither the rectangles
        // nor the restore mode.
        lndFloatMap differences;
        ok = ReadDifference(stream, differences) && ApplyDifference(differences, base);
    }
    else if (ok)
    {
        lndOffsetMap offsets;
        lndFloatMap saved;
        // Must be set before Restore, which picks its source by it. Restore tests for nonzero
        // alone, so 1 and 255 take the same path.
        m_uRestoreMode = version == 2 ? 0 : (version == 5 ? 255 : 1);
        ok = (version == 2 ? saved.SerializeRaw(stream) : offsets.Serialize(stream));
        // The edited heights are taken out of the loaded map whole before any sample of it is
        // written, so the working map is itself the loaded map.
        ok = ok && Restore(working, saved, offsets);
    }
    if (!ok)
    {
        OX_ERROR("LANDSCAPE",
                 "lndTerraformingManager: the terraforming record of version %u does not read; the "
                 "terrain stays as loaded",
                 version);
        m_vRects.swap(kept);
        m_uRestoreMode = keptMode;
        return false;
    }
    // Comes last because the nodes are rebuilt from the working map, which now holds the restored
    // heights.
    UpdateNodes();
    return true;
}

void lndTerraformingManager::DebugDraw() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    const mgColor edge(255, 255, 255, 60);
    // The rectangles carry no height, so their boxes get a fixed range from -100 to 400.
    for (const lndTerraformRect& r : m_vDebugRects)
        shapes->DrawFilledBox(P3f(r.x, r.y, -100.0f), P3f(r.x + r.width, r.y + r.height, 400.0f), edge,
                              mgColor(0, 0, 255, 60));
    for (const oxRefPtr<lndNode>& node : m_vDebugRegenerated)
    {
        if (node->GetDepth() != 3)
            continue;
        const P3f at = node->GetWorldPosition();
        const mmAABB& box = node->GetLocalBox();
        shapes->DrawFilledBox(box.p0 + at, box.p1 + at, edge, mgColor(255, 0, 0, 60));
    }
    for (const oxRefPtr<lndNode>& node : m_vDebugReached)
    {
        const P3f at = node->GetWorldPosition();
        const mmAABB& box = node->GetLocalBox();
        P3f p0 = box.p0 + at, p1 = box.p1 + at;
        // Scaled after the world offset was added, so a top at 200 is drawn at 180. This moves the
        // faces off those of the box drawn above for the same node.
        p0.z *= 0.9f;
        p1.z *= 0.9f;
        shapes->DrawFilledBox(p0, p1, edge, mgColor(0, 255, 0, 60));
    }
}
