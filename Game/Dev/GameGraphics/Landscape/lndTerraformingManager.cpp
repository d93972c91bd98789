#include "lndTerraformingManager.h"

#include <algorithm>
#include <cmath>

#include "ggRenderFlags.h"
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

namespace
{
bool DebugOn()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags && flags->Get(ggERenderFlag_DebugTerraforming);
}

bool Meets(const mmAABB& a, const mmAABB& b)
{
    return a.p0.x <= b.p1.x && b.p0.x <= a.p1.x && a.p0.y <= b.p1.y && b.p0.y <= a.p1.y && a.p0.z <= b.p1.z &&
           b.p0.z <= a.p1.z;
}

struct NodeSearch
{
    const oxVector<mmAABB>& boxes;
    bool debug;
    oxVector<oxRefPtr<lndNode>> found;
    oxVector<oxRefPtr<lndNode>> reached;

    void Visit(sgNode& parent)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            if (!child)
                continue;
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
            {
                Visit(*child);
                continue;
            }
            lndNode& node = static_cast<lndNode&>(*child);
            if (debug && node.GetDepth() == 3)
                reached.push_back(oxRefPtr<lndNode>(&node));
            node.SetFlags(0);
            const mmAABB& box = node.GetBoundingBox();
            for (const mmAABB& search : boxes)
            {
                if (!Meets(box, search))
                    continue;
                node.SetFlags(1);
                found.push_back(oxRefPtr<lndNode>(&node));
                Visit(node);
                break;
            }
        }
    }
};

void Regenerate(sgNode& parent, const lndHeightMap& map, lndBufferManager& buffers)
{
    for (u32 i = 0; i < parent.GetNbChild(); ++i)
    {
        oxRefPtr<sgNode> child = parent.GetChild(i);
        if (!child)
            continue;
        if (child->GetClassID() == ggEClassID_LANDSCAPE_NODE)
            static_cast<lndNode&>(*child).Regenerate(map, buffers);
        Regenerate(*child, map, buffers);
    }
}
} // namespace

lndTerraformingManager::lndTerraformingManager() = default;

lndTerraformingManager::~lndTerraformingManager() = default;

void lndTerraformingManager::Init(lndBufferManager* bufferManager, lndHeightMap* heightMap, sgNode* rootNode)
{
    OX_ASSERT_TEXT(bufferManager != nullptr, "CORE", "_pBufferManager", "%s", "");
    OX_ASSERT_TEXT(heightMap != nullptr, "CORE", "_pHeightMap", "%s", "");
    OX_ASSERT_TEXT(rootNode != nullptr, "CORE", "_pRootNode", "%s", "");
    m_pBufferManager = bufferManager;
    m_pHeightMap = oxRefPtr<lndHeightMap>(heightMap);
    m_pRootNode = oxRefPtr<sgNode>(rootNode);
}

void lndTerraformingManager::Exit() { m_pRootNode = oxRefPtr<sgNode>(); }

bool lndTerraformingManager::ApplyChange(const oxVector<lndTerraformRect>& change)
{
    const bool debug = DebugOn();
    if (debug)
        m_vDebugRects = change;
    oxVector<mmAABB> boxes;
    boxes.reserve(change.size());
    for (const lndTerraformRect& r : change)
    {
        m_vRects.push_back(r);
        const f32 x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
        const f32 y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
        boxes.push_back(mmAABB(P3f(x0, y0, -10000.0f), P3f(x1, y1, 10000.0f)));
    }
    NodeSearch search{boxes, debug, {}, {}};
    if (m_pRootNode && !boxes.empty())
        search.Visit(*m_pRootNode);
    if (debug)
    {
        m_vDebugRegenerated = search.found;
        m_vDebugReached = search.reached;
    }
    bool border = false;
    for (const oxRefPtr<lndNode>& node : search.found)
    {
        if (m_pBufferManager && m_pHeightMap)
            node->Regenerate(*m_pHeightMap, *m_pBufferManager);
        border = node->IsBorderNode() || border;
    }
    return border;
}

void lndTerraformingManager::UpdateNodes()
{
    if (m_pRootNode && m_pBufferManager && m_pHeightMap)
        Regenerate(*m_pRootNode, *m_pHeightMap, *m_pBufferManager);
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
        const s32 y0 = std::min(first.y, last.y), y1 = std::max(first.y, last.y);
        for (s32 j = y0; j <= y1; ++j)
            for (s32 i = x0; i <= x1; ++i)
                working.Set(i, j, source->Get(i, j));
    }
    return true;
}

bool lndTerraformingManager::SerializeRecord(oxStreamIO& stream, u32 version, const lndHeightMap& base)
{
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
            lndOffsetMap offsets;
            return offsets.Build(base.GetFloatMap(), working, m_pHeightMap->GetScale()) && offsets.Serialize(stream);
        }
        return working.SerializeRaw(stream);
    }
    // Nothing is taken before the whole record has read.
    oxVector<lndTerraformRect> kept = m_vRects;
    const u8 keptMode = m_uRestoreMode;
    bool ok = SerializeRects(stream);
    if (ok && version >= 6)
    {
        lndFloatMap differences;
        ok = ReadDifference(stream, differences) && ApplyDifference(differences, base);
    }
    else if (ok)
    {
        lndOffsetMap offsets;
        lndFloatMap saved;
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
        p0.z *= 0.9f;
        p1.z *= 0.9f;
        shapes->DrawFilledBox(p0, p1, edge, mgColor(0, 255, 0, 60));
    }
}
