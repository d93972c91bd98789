// The per-frame half of the transport display manager: the frame's pieces cleared, the visible
// road and junction nodes submitted to the road, deck and far-road receivers, the numbered road
// passes drawn, the debug boxes and the pick test of the road and junction nodes.
#include <algorithm>
#include <cmath>

#include "DeviceContext.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "dsNodeUserData.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtInstancingData.h"
#include "dtJunctionDeckPiece.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadBuffer.h"
#include "dtRoadInstancer.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtRoadPieceOwner.h"
#include "dtRoadSectionSet.h"
#include "dtRoadSubmitList.h"
#include "dtTransportManager.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "oxLog.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"
#include "sltCoLayouts.h"
#include "stTransportManager.h"

namespace
{
constexpr const char* k_FrameModule = "DisplayTransport";
constexpr s32 k_FrameLayoutsComponent = 18; // SLTCOLAYOUTS

// The component type of the component's pool; -1 without one.
s32 FrameTypeOf(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool ? pool->GetTypeId() : -1;
}

// The component a road or junction node belongs to: null for a hidden or culled node, a node of
// another class and a node without a component owner.
ceComponent* FrameOwnerOf(const sgNodePtr& node)
{
    if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC) || static_cast<const sgGraphic&>(*node).IsHidden())
        return nullptr;
    const auto* record = static_cast<const dsNodeUserData*>(node->GetUserData());
    return record ? static_cast<ceComponent*>(record->GetComponent()) : nullptr;
}

// How many nodes ahead the frame's end asks for the nodes it lets go.
constexpr size_t k_FrameNodesAhead = 16;
// How many submissions ahead the trail of the frame before is asked for.
constexpr size_t k_FrameTrailAhead = 8;
// The slots of a node's trail after its node, owner record and component.
constexpr u32 k_TrailBlocks = 3;

// The trail of one node: its packed list's record in the component (a line of its own, far from
// the component's first line) and the list's first two lines. The pieces are not in it: the
// buffers ask for their records ahead of writing them.
void FrameTrailEntries(const dtRoadSubmitList& list, const void** blocks)
{
    blocks[0] = &list;
    const oxVector<dtRoadSubmitEntry>& entries = list.GetEntries();
    if (entries.empty())
        return;
    blocks[1] = entries.data();
    if (entries.size() * sizeof(dtRoadSubmitEntry) > 128)
        blocks[2] = reinterpret_cast<const u8*>(entries.data()) + 128;
}

// The piece of an editor road object: the editor display component's object, when it is a road
// piece that was laid.
dtRoadMeshInstance* FrameEditorPiece(ceComponent* component)
{
    auto* owner = dynamic_cast<dtRoadPieceOwner*>(component);
    return owner ? owner->GetRoadPiece() : nullptr;
}

bool FrameIsFinite(const P3f& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The pick of the scene is a ray, as the meshes of buildings are tested, while the road pieces
// test a segment from the origin to the origin plus the direction: a cursor ray's direction is a
// unit vector, which reaches no road more than a metre away. The request is made into a segment
// that reaches past the far corner of the box (the direction kept when it already does).
sgPickRequest FrameReachingRequest(const sgPickRequest& request, const mmAABB& box)
{
    sgPickRequest reaching = request;
    const P3f& o = request.m_Origin;
    const P3f& d = request.m_Direction;
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f) || box.IsEmpty())
        return reaching;
    const f32 dx = std::max(std::fabs(box.p0.x - o.x), std::fabs(box.p1.x - o.x));
    const f32 dy = std::max(std::fabs(box.p0.y - o.y), std::fabs(box.p1.y - o.y));
    const f32 dz = std::max(std::fabs(box.p0.z - o.z), std::fabs(box.p1.z - o.z));
    const f32 reach = std::sqrt(dx * dx + dy * dy + dz * dz) + 1.0f;
    if (std::isfinite(reach) && reach > length)
        reaching.m_Direction = P3f(d.x * (reach / length), d.y * (reach / length), d.z * (reach / length));
    return reaching;
}
} // namespace

f32 dtTransportManager::s_fRoadFactor = dtTransportManager::k_fDefaultRoadFactor;

void dtTransportManager::AddSectionPiece(const dtRoadMeshInstance* piece, bool preview)
{
    const dtPsRoadMeshModel* model = piece ? piece->GetModel() : nullptr;
    const u32 index = model ? model->GetKeyIndex() : 0;
    if (m_bRoadMesh && model && index < m_vModels.size() && m_vModels[index] == model)
        m_vBuffers[index]->AddSectionPiece(piece, preview);
}

void dtTransportManager::AddJunctionPiece(const dtRoadPiece* piece, bool preview)
{
    const dtPsRoadMeshModel* model = piece ? piece->GetModel() : nullptr;
    const u32 index = model ? model->GetKeyIndex() : 0;
    if (m_bRoadMesh && model && index < m_vModels.size() && m_vModels[index] == model)
        m_vBuffers[index]->AddJunctionPiece(piece, preview);
}

void dtTransportManager::AddDeck(const dtJunctionDeckPiece* deck, bool preview)
{
    if (!m_bRoadMesh)
        return;
    if (dtDeckBuffer* buffer = deck ? GetDeckBuffer(deck->GetDeckModel()) : nullptr)
        buffer->AddDeck(deck, preview);
}

void dtTransportManager::ClearFrame()
{
    // A frame that submitted nodes becomes the one before; a second clear keeps it.
    if (!m_vSubmitTrail.empty())
    {
        m_vLastTrail.swap(m_vSubmitTrail);
        m_vSubmitTrail.clear();
    }
    m_vpVisibleLines.clear();
    for (dtRoadBuffer* buffer : m_vBuffers)
        buffer->ClearInstances();
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        buffer->ClearQueues();
    m_pLodManager->ClearFarSections();
}

bool dtTransportManager::IsCameraUsable()
{
    if (m_pLodManager->IsCameraUsable())
    {
        m_bBadCameraReported = false;
        return true;
    }
    // Every distance test of the frame would be false: nothing is submitted, and the report is
    // made once until the camera is usable again.
    if (!m_bBadCameraReported)
        OX_ERROR(k_FrameModule, "dtTransportManager: the camera position is not a number, no road is drawn");
    m_bBadCameraReported = true;
    return false;
}

void dtTransportManager::SubmitVisibleNode(const sgNodePtr& node)
{
    if (!node)
        return;
    const size_t ahead = m_vSubmitTrail.size() + k_FrameTrailAhead * k_TrailSlots;
    if (ahead + k_TrailSlots <= m_vLastTrail.size())
        for (u32 i = 0; i < k_TrailSlots; ++i)
            if (const void* address = m_vLastTrail[ahead + i])
                // A node's hidden flag lies in its third line.
                dtPrefetchLines(address, i == 0 ? 192 : 128);
    m_vFrameRoads.push_back(node);
    const size_t trail = m_vSubmitTrail.size();
    m_vSubmitTrail.resize(trail + k_TrailSlots, nullptr);
    ceComponent* component = FrameOwnerOf(node);
    m_vSubmitTrail[trail] = node.Get();
    m_vSubmitTrail[trail + 1] = node->GetUserData();
    m_vSubmitTrail[trail + 2] = component;
    if (!component || !IsCameraUsable())
        return;
    const s32 type = FrameTypeOf(component);
    static_assert(k_TrailSlots == 3 + k_TrailBlocks, "a trail is the node, its record, its component and the blocks");
    const void** blocks = m_vSubmitTrail.data() + trail + 3;
    if (type == k_LineType)
    {
        if (auto* line = dynamic_cast<dtCoTransportLine*>(component))
        {
            FrameTrailEntries(line->GetSubmitList(), blocks);
            SubmitLine(*line);
        }
    }
    else if (type == k_JunctionType)
    {
        if (auto* junction = dynamic_cast<dtCoTransportJunction*>(component))
        {
            FrameTrailEntries(junction->GetSubmitList(), blocks);
            SubmitJunction(*junction);
        }
    }
    else if (type == k_EditorType)
    {
        // An editor road piece: drawn like a section piece, never as a preview.
        if (const dtRoadMeshInstance* piece = FrameEditorPiece(component))
            AddSectionPiece(piece, false);
    }
}

bool dtTransportManager::IsForcedPreviewTagged(const ceComponent* component) const
{
    const ceEntity* entity = component ? component->GetEntity() : nullptr;
    if (!m_pForcedPreviewTag || !entity)
        return false;
    const auto* layouts = dynamic_cast<const sltCoLayouts*>(entity->GetComponent(k_FrameLayoutsComponent));
    return layouts && layouts->GetTags(false).HasTag(m_pForcedPreviewTag);
}

bool dtTransportManager::IsPreview(const dtCoTransportLine& line) const
{
    if (IsForcedPreviewTagged(&line))
        return true;
    stTransportManager* network = stTransportManager::s_FindInstance();
    return network && line.GetEntity() && network->GetPreviewPool().Owns(line.GetEntity());
}

void dtTransportManager::SubmitLine(dtCoTransportLine& line)
{
    if (!m_bRoadMesh)
        return;
    m_vpVisibleLines.push_back(&line);
    const bool preview = IsPreview(line);
    // The packed copy of the sets: each section's head, then its pieces with their models.
    const oxVector<dtRoadSubmitEntry>& entries = line.GetSubmitList().GetEntries();
    const size_t count = entries.size();
    for (size_t i = 0; i < count;)
    {
        const dtRoadSubmitEntry& head = entries[i];
        const size_t first = i + 1;
        const size_t end = std::min(count, first + head.m_uValue);
        i = end;
        const dtLodCell* cell = head.GetCell();
        const dtRoadLodQuad* quad = head.GetQuad();
        if (cell && cell->m_bFar && quad)
        {
            // A far section is its quad, and its raised pieces (bridges) drawn as they are; with
            // tunnel roads hidden, a section holding a tunnel piece has no quad.
            if (!m_bHideTunnelRoads || !head.Has(dtRoadSubmitEntry::E_FLAG_TUNNEL))
                m_pLodManager->AddFarSection(quad, preview);
            for (size_t k = first; k < end; ++k)
                if (!entries[k].Has(dtRoadSubmitEntry::E_FLAG_GROUND))
                    AddSubmitPiece(entries[k], preview, false);
        }
        else
            for (size_t k = first; k < end; ++k)
                AddSubmitPiece(entries[k], preview, false);
    }
}

void dtTransportManager::AddSubmitPiece(const dtRoadSubmitEntry& entry, bool preview, bool junction)
{
    const u32 index = entry.m_uValue;
    if (index < m_vModels.size() && m_vModels[index] == entry.GetModel())
    {
        if (junction)
            m_vBuffers[index]->AddJunctionPiece(entry.GetPiece(), preview);
        else
            m_vBuffers[index]->AddSectionPiece(entry.GetSectionPiece(), preview);
    }
    else if (junction)
        AddJunctionPiece(entry.GetPiece(), preview);
    else
        // The models were registered again since the list was made: the piece's own model.
        AddSectionPiece(entry.GetSectionPiece(), preview);
}

void dtTransportManager::SubmitJunction(dtCoTransportJunction& junction)
{
    if (!m_bRoadMesh)
        return;
    // A preview by the network's preview list only (the forced preview tag is the lines').
    stTransportManager* network = stTransportManager::s_FindInstance();
    const bool preview = network && junction.GetEntity() && network->GetPreviewPool().Owns(junction.GetEntity());
    // Beyond twice the far distance a junction is only its deck.
    const oxVector<dtRoadSubmitEntry>& entries = junction.GetSubmitList().GetEntries();
    if (entries.empty())
        return;
    const dtRoadSubmitEntry& head = entries[0];
    const size_t first = head.Has(dtRoadSubmitEntry::E_FLAG_DECK) ? 2 : 1;
    const dtLodCell* cell = head.GetCell();
    if (!cell || !cell->m_bVeryFar)
        for (size_t k = first; k < entries.size(); ++k)
            AddSubmitPiece(entries[k], preview, true);
    if (first == 2 && m_bRoadMesh)
    {
        // The deck buffer of the model the list copied, else (the models registered again since)
        // that of the deck's own model.
        const dtRoadSubmitEntry& deck = entries[1];
        const u32 index = deck.m_uValue;
        if (index < m_vDeckModels.size() && m_vDeckModels[index] == deck.GetDeckModel())
            m_vDeckBuffers[index]->AddDeck(deck.GetDeck(), preview);
        else
            AddDeck(deck.GetDeck(), preview);
    }
}

void dtTransportManager::Render(sgRenderContext& context, u32 pass)
{
    if (!m_bRoadMesh)
        return;
    bool any = false;
    for (const dtRoadBuffer* buffer : m_vBuffers)
        any = any || buffer->HasInstances();
    for (const dtDeckBuffer* buffer : m_vDeckBuffers)
        any = any || buffer->HasInstances();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without a piece in any buffer no shader is set up: an empty pass costs nothing.
    if (any && engine && mgDevCtx())
    {
        mgDevCtx()->ApplyRenderStates();
        if (!m_spInstanceStream)
            m_spInstanceStream =
                WrapperDx11::VertexBuffer::s_Create(dtRoadRenderContext::k_StreamCapacity, dtInstancingData::k_Stride,
                                                    "vtx/dtHWInstancing", nullptr, true, false);
        dtRoadRenderContext road;
        road.m_spInstanceStream = m_spInstanceStream;
        road.m_pRenderContext = &context;
        road.m_CameraPosition = engine->GetCameraPosition();
        road.m_ViewDirection = engine->GetViewDirection();
        road.m_fRoadAlpha = s_fRoadFactor;
        road.m_bMainScene = pass == dtERoadPass_MAIN;
        for (dtDeckBuffer* buffer : m_vDeckBuffers)
            buffer->Render(road, pass);
        for (dtRoadBuffer* buffer : m_vBuffers)
            buffer->Render(road, pass);
        if (road.m_pInstancer)
            road.m_pInstancer->End(road);
    }
    // The far sections' quads (the main and preview passes draw them).
    m_pLodManager->Render(context, pass);
    if (pass == dtERoadPass_MAIN &&
        (m_bTrackSectionBoundBox || ggRenderFlagOn(ggERenderFlag_DebugRoadBoundings, false)))
        DrawDebugBoxes();
}

void dtTransportManager::DrawDebugBoxes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    for (const dtCoTransportLine* line : m_vpVisibleLines)
    {
        mmAABB box;
        box.Reset();
        if (line->ComputeBounds(box))
            shapes->DrawAABox(box, mgColor(250, 150, 150, 200));
        for (const dtRoadSectionSet& set : line->GetSectionSets())
        {
            mmAABB section;
            section.Reset();
            if (set.ComputeBounds(section))
                shapes->DrawAABox(section, mgColor(150, 150, 200, 200));
        }
    }
    if (!m_bDebugBox)
        return;
    shapes->DrawAABox(m_DebugBox, mgColor(220, 220, 220, 200), 1);
    const P3f one(1.0f, 1.0f, 1.0f);
    shapes->DrawAABox(mmAABB(m_vDebugPoint - one, m_vDebugPoint + one), mgColor(100, 100, 100, 200), 1);
}

void dtTransportManager::EndFrame()
{
    if (m_bSummary)
        for (const dtRoadBuffer* buffer : m_vBuffers)
            buffer->AccumulateSummary(m_SummaryCounts);
    // Each node is let go a few places after it was asked for.
    const size_t count = m_vFrameRoads.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + k_FrameNodesAhead < count)
            __builtin_prefetch(m_vFrameRoads[i + k_FrameNodesAhead].Get());
        m_vFrameRoads[i] = sgNodePtr();
    }
    m_vFrameRoads.clear();
    ClearFrame();
}

void dtTransportManager::Pick(const sgNodePtr& node, const sgPickParam* pick)
{
    if (!pick || !pick->m_pRequest)
        return;
    // A ray without a direction meets nothing (the piece tests would divide by it).
    const P3f& direction = pick->m_pRequest->m_Direction;
    if (!(direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f) || !FrameIsFinite(direction) ||
        !FrameIsFinite(pick->m_pRequest->m_Origin))
        return;
    ceComponent* component = FrameOwnerOf(node);
    const s32 type = FrameTypeOf(component);
    if (type == k_JunctionType)
    {
        auto* junction = dynamic_cast<dtCoTransportJunction*>(component);
        const sgPickRequest reaching =
            FrameReachingRequest(*pick->m_pRequest, junction ? junction->GetBounds() : mmAABB());
        PickJunction(node, sgPickParam{&reaching, pick->m_pHits}, junction);
        return;
    }
    if (type == k_EditorType)
    {
        dtRoadMeshInstance* piece = FrameEditorPiece(component);
        const sgPickRequest reaching = FrameReachingRequest(*pick->m_pRequest, piece ? piece->GetBounds() : mmAABB());
        PickEditorPiece(node, sgPickParam{&reaching, pick->m_pHits}, piece);
        return;
    }
    if (type != k_LineType)
        return;
    auto* line = dynamic_cast<dtCoTransportLine*>(component);
    mmAABB box;
    box.Reset();
    if (!line || !line->ComputeBounds(box))
        return;
    const mmRay ray(pick->m_pRequest->m_Origin, pick->m_pRequest->m_Direction);
    if (!mmIntersection::RayIntersectAABB(ray, box))
        return;
    const sgPickRequest reaching = FrameReachingRequest(*pick->m_pRequest, box);
    if (line->PickSections(node, sgPickParam{&reaching, pick->m_pHits}, m_vDebugPoint))
    {
        m_DebugBox = box;
        m_bDebugBox = true;
    }
}

void dtTransportManager::PickJunction(const sgNodePtr& node, const sgPickParam& pick, dtCoTransportJunction* junction)
{
    if (!junction)
        return;
    const mmAABB& box = junction->GetBounds();
    const mmRay ray(pick.m_pRequest->m_Origin, pick.m_pRequest->m_Direction);
    if (box.IsEmpty() || !mmIntersection::RayIntersectAABB(ray, box))
        return;
    dtRoadPickQuery query;
    query.m_spNode = node;
    query.m_Origin = pick.m_pRequest->m_Origin;
    query.m_Direction = pick.m_pRequest->m_Direction;
    query.m_pHits = pick.m_pHits;
    // The debug box and point are the lines': a junction's pick leaves them.
    junction->RayPickPieces(query);
}

void dtTransportManager::PickEditorPiece(const sgNodePtr& node, const sgPickParam& pick, dtRoadMeshInstance* piece)
{
    P3f hit;
    if (!piece || !piece->RayPick(pick.m_pRequest->m_Origin, pick.m_pRequest->m_Direction, &hit))
        return;
    // The piece gives its point, not its face: the hit stands on the road's upward normal.
    const P3f& origin = pick.m_pRequest->m_Origin;
    const P3f delta(hit.x - origin.x, hit.y - origin.y, hit.z - origin.z);
    if (pick.m_pHits)
        pick.m_pHits->push_back(sgPickHit{node, hit, P3f(0.0f, 0.0f, 1.0f),
                                          std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z)});
    m_vDebugPoint = hit;
    m_DebugBox = piece->GetBounds();
    m_bDebugBox = true;
}
