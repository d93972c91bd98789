/*
 * Keeps a set of road mesh pieces for each section of a transport line and passes highlights,
 * surface queries and picks on to those sets. Rebuild sorts the linear objects of the layout by
 * section, builds the sets from them and packs the submission list; UpdateNode then derives the
 * node's box from the sets, so it has to come later. Set i belongs to section i of the line, which
 * lets a section number from the simulation or a message pick its set directly. Highlights are
 * copied into the sets and then refreshed, as two separate steps.
 */
#include "dtCoTransportLine.h"

#include <cmath>
#include <limits>
#include <vector>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "dsNodeUserData.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "gsSceneGrid.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgGraphEngine.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"

namespace
{
constexpr s32 k_LineSimType = 1;        // STCOTRANSPORTLINE
constexpr s32 k_LineLayoutsType = 55;   // SLTCOSECTIONLAYOUTS
constexpr s32 k_LineDisplaySection = 1; // the prototype's DISPLAY section
constexpr const char* k_LineModule = "DisplayTransport";

// ComputeBounds leaves such boxes out: one NaN coordinate would spread into the centre, the radius
// and the node's transform.
bool LineBoxHasNaN(const mmAABB& box)
{
    const f32 values[6] = {box.p0.x, box.p0.y, box.p0.z, box.p1.x, box.p1.y, box.p1.z};
    for (f32 v : values)
        if (std::isnan(v))
            return true;
    return false;
}
} // namespace

dtCoTransportLine::dtCoTransportLine() { BindPool("DTCOTRANSPORTLINE"); }

dtCoTransportLine::~dtCoTransportLine()
{
    m_spRoadNode = nullptr;
    m_vSectionSets.clear();
}

stCoTransportLine* dtCoTransportLine::GetLine() const
{
    // The static_cast checks nothing at run time, so the type number used here must stay the one
    // of stCoTransportLine.
    ceEntity* entity = GetEntity();
    return entity ? static_cast<stCoTransportLine*>(entity->GetComponentExact(k_LineSimType)) : nullptr;
}

const dbPsDisplay* dtCoTransportLine::GetDisplaySection() const
{
    ceEntity* entity = GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? dynamic_cast<const dbPsDisplay*>(prototype->GetSection(k_LineDisplaySection, false)) : nullptr;
}

// A line without a display section in its prototype counts as an ordinary one, shown outside edit
// mode too.
bool dtCoTransportLine::IsEditModeOnly() const
{
    const dbPsDisplay* section = GetDisplaySection();
    return section && section->IsEditModeOnly();
}

void dtCoTransportLine::CreateNode()
{
    ggRoadPtr road(OX_NEW(2) ggRoad());
    m_spRoadNode = road;
    const sgNodePtr node(road.Get());
    // The node is given its owner and stored in m_spNode before the base method runs, so the base
    // finds the road node already in place.
    dtTransportOwnNode(node, this);
    m_spNode = node;
    dbCoBaseDisplay::CreateNode();
}

void dtCoTransportLine::DestroyNode()
{
    if (!m_spRoadNode)
        return;
    // Released while the pointer still holds the node; a second call ends at the null test above.
    dtTransportReleaseNode(sgNodePtr(m_spRoadNode.Get()));
    m_spRoadNode = nullptr;
}

void dtCoTransportLine::Rebuild()
{
    ceEntity* entity = GetEntity();
    stCoTransportLine* line = GetLine();
    auto* layouts = entity ? dynamic_cast<sltCoSectionLayouts*>(entity->GetComponent(k_LineLayoutsType)) : nullptr;
    const sltLayoutInstance* instance = layouts ? layouts->GetLayoutInstance() : nullptr;
    if (!line || !instance)
    {
        // The list is packed again at once, empty, so that it keeps nothing of the sets just
        // dropped.
        m_vSectionSets.clear();
        RebuildSubmitList();
        return;
    }
    const u32 count = layouts->GetSectionCount();
    // With an unchanged count the sets are reused and emptied one by one in the loop below;
    // otherwise they are all made anew.
    if (m_vSectionSets.size() != count)
    {
        m_vSectionSets.clear();
        m_vSectionSets.resize(count);
    }
    // The LINEAR objects of each section: the section of an object is that of its nearest
    // section binding (itself first); objects on no section, or past the count, are left out.
    // The lists keep their room from one line's rebuild to the next (a rebuild within this one
    // would find none and make its own).
    static thread_local std::vector<oxVector<sltLayoutEntryBinding*>> s_vScratchLists;
    std::vector<oxVector<sltLayoutEntryBinding*>> lists;
    lists.swap(s_vScratchLists);
    // The scratch only grows, so it may hold more lists than this line has sections. Nothing past
    // count is used.
    if (lists.size() < count)
        lists.resize(count);
    // Bindings from the previous rebuild are still in the lists, possibly those of another line,
    // and have to go before any list is read.
    for (u32 i = 0; i < count; ++i)
        lists[i].clear();
    for (sltLayoutEntryBinding* binding : instance->GetBindings())
    {
        const sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
        if (!entry || entry->GetType() != sltELayoutEntryType_LINEAR)
            continue;
        const auto* section =
            static_cast<const sltLayoutEntryBindingSection*>(sltLayoutEntryBinding::FindSectionBinding(binding));
        // An object on no section gets the largest index, and a negative section index also turns
        // into a large number, so the one comparison below drops both.
        const u32 index = section ? (u32)section->GetSectionIndex() : 0xFFFFFFFFu;
        if (index < count)
            lists[index].push_back(binding);
    }
    // Remembers the section that began the current piece; -1 until one is met, in which case a
    // section lays its own objects.
    s32 piece = -1;
    for (u32 i = 0; i < count; ++i)
    {
        dtRoadSectionSet& set = m_vSectionSets[i];
        set.Clear();
        const stTransportSection* section = line->GetSection(i);
        // An inactive section keeps an empty set and does not end the piece: active sections after
        // it still use the list of the piece's first section.
        if (!section || !section->IsActive())
            continue;
        // A section whose layout range starts at 0 begins a piece; the sections after it lay
        // the objects of the piece's first section.
        if (section->GetLayoutStart() == 0.0f)
        {
            // With layout starts 0, 10, 20 and 0, sets 0 to 2 are all built from list 0, and set 3
            // from list 3.
            set.Build(i, *line, lists[i]);
            piece = (s32)i;
        }
        else
            set.Build(i, *line, lists[piece != -1 ? (u32)piece : i]);
    }
    // Handed back after the last use, so the next rebuild finds the room already made.
    lists.swap(s_vScratchLists);
    RebuildSubmitList();
}

void dtCoTransportLine::RebuildSubmitList()
{
    m_oSubmitList.Clear();
    for (const dtRoadSectionSet& set : m_vSectionSets)
    {
        const dtRoadLodQuad& quad = set.GetLodQuad();
        // A head is added for each set, even an empty one. The quad is passed only if it holds
        // level-of-detail data; otherwise the head gets null.
        m_oSubmitList.AddHead(set.GetLodCell(), quad.HasLodData() ? &quad : nullptr);
        m_oSubmitList.AddSectionPieces(set.GetInstances());
    }
    m_oSubmitList.SetStale(false);
}

// Returns true only if at least one set gave a usable box. The line's first point is included in
// the result but is not enough by itself, so a line with no pieces reports false.
bool dtCoTransportLine::ComputeBounds(mmAABB& box) const
{
    const stCoTransportLine* line = GetLine();
    if (!line || line->GetSectionCount() == 0)
        return false;
    const P3f& start = line->GetSection(0)->GetStart();
    box.Set(start, start);
    bool found = false;
    for (const dtRoadSectionSet& set : m_vSectionSets)
    {
        mmAABB bounds;
        if (!set.ComputeBounds(bounds) || LineBoxHasNaN(bounds))
            continue;
        box.AddBox(bounds);
        found = true;
    }
    return found;
}

void dtCoTransportLine::UpdateNode()
{
    stCoTransportLine* line = GetLine();
    if (!line || !m_spRoadNode)
        return;
    const sgNodePtr node(m_spRoadNode.Get());
    dsNodeUserData* record = dtTransportOwnerRecord(node);
    gsSceneGridObject* gridObject = record ? record->GetGridObject().get() : nullptr;
    bool landscape = true;
    gsSceneGrid* grid = dtTransportGameGrid(landscape);
    P3f position(0.0f, 0.0f, 0.0f);
    line->GetCenter(position);
    // A centre that is not a number falls back to the origin, as it would otherwise spoil both the
    // transform and the box made relative to it.
    if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z))
        position = P3f(0.0f, 0.0f, 0.0f);
    mmAABB box;
    if (ComputeBounds(box))
    {
        const P3f centre = box.GetCenter();
        const f32 radius = box.GetRadius();
        // The node sits at the line's centre, which need not be the centre of the box, so box and
        // sphere are both shifted. With a position of 100 and a box from 80 to 140 in x, the local
        // box runs from -20 to 40 and the sphere's centre is at 10.
        m_spRoadNode->SetBoundingBox(mmAABB(box.p0 - position, box.p1 - position));
        m_spRoadNode->Invalidate();
        m_spRoadNode->SetBoundingSphere(centre - position, radius);
        m_spRoadNode->SetLocalTransform(position, mmQuat(), P3f(1.0f, 1.0f, 1.0f));
        m_spRoadNode->Invalidate();
        if (grid)
            grid->Update(node, gridObject, IsEnabled() ? 0u : 1u, landscape);
    }
    else if (grid)
        grid->Remove(node, gridObject);
    // Other lines keep the hidden flag they have; it is changed for them by OnHighlight.
    if (IsEditModeOnly())
        m_spRoadNode->SetHidden(!dbDisplayLinks::s_Get().EditMode());
}

void dtCoTransportLine::PrepareRoadMeshModels()
{
    // The sets are about to be changed, so the packed copy is marked to be made again.
    m_oSubmitList.SetStale(true);
    for (dtRoadSectionSet& set : m_vSectionSets)
        set.PrepareModels();
}

void dtCoTransportLine::SetSectionHighlight(u32 index, const dtHighlightState& style)
{
    // The index comes from a signed message value; a negative one becomes very large and is
    // refused here too.
    if (index >= m_vSectionSets.size())
        return;
    // m_oHighlight is not touched, so the next highlight of the whole line replaces this one.
    m_vSectionSets[index].CopyHighlight(style);
    m_vSectionSets[index].RefreshHighlight();
}

// Goes through one section's pieces and keeps the nearest whose model has one of the listed
// functions. Null comes back for a bad index, an empty function list or no match. The pointer
// leads into the section's set and does not outlast its rebuild.
const dtRoadMeshInstance* dtCoTransportLine::FindNearestInstance(s32 index, const u32* functions, u32 count,
                                                                 const P3f& point) const
{
    if (index < 0 || (u32)index >= m_vSectionSets.size())
        return nullptr;
    const dtRoadMeshInstance* best = nullptr;
    f32 bestDistance = std::numeric_limits<f32>::max();
    for (const dtRoadMeshInstance& piece : m_vSectionSets[(u32)index].GetInstances())
    {
        const dtPsRoadMeshModel* model = piece.GetModel();
        if (!model)
            continue;
        bool wanted = false;
        for (u32 i = 0; i < count && !wanted; ++i)
            wanted = (u32)model->GetFunction() == functions[i];
        if (!wanted)
            continue;
        const f32 distance = piece.GetSquaredDistance(point);
        // Squared distances sort like plain ones, so no root is needed. The test on best lets the
        // first match in whatever its distance, and on a tie the earlier piece stays.
        if (!best || distance < bestDistance)
        {
            best = &piece;
            bestDistance = distance;
        }
    }
    return best;
}

// Copies the state without making it show; RefreshSectionHighlights has to follow, as OnHighlight
// does.
void dtCoTransportLine::ApplyHighlight()
{
    for (dtRoadSectionSet& set : m_vSectionSets)
        set.CopyHighlight(m_oHighlight);
}

void dtCoTransportLine::RefreshSectionHighlights()
{
    for (dtRoadSectionSet& set : m_vSectionSets)
        set.RefreshHighlight();
}

// Changes the line's own state alone. The sets keep their old copies until ApplyHighlight is
// called.
void dtCoTransportLine::ResetHighlight()
{
    m_oHighlight.SetColor(dtEHighlightColor_NONE);
    m_oHighlight.SetOpacity(0.0f);
}

// With a style, the highlight is set or reset and the node's visibility is left alone. Without
// one, the message shows or hides the node, and hiding resets the highlight in all sets.
void dtCoTransportLine::OnHighlight(bool show, const dtHighlightState* style)
{
    if (style)
    {
        if (show)
            m_oHighlight = *style;
        else
            ResetHighlight();
        ApplyHighlight();
        RefreshSectionHighlights();
        return;
    }
    if (!m_spRoadNode)
    {
        RefreshSectionHighlights();
        return;
    }
    // An edit-mode-only line stays hidden outside edit mode even when asked to show, and then
    // takes the hiding path below, which resets its highlight.
    const bool visible = show && (!IsEditModeOnly() || dbDisplayLinks::s_Get().EditMode());
    m_spRoadNode->SetHidden(!visible);
    if (visible)
    {
        RefreshSectionHighlights();
        return;
    }
    ResetHighlight();
    ApplyHighlight();
    RefreshSectionHighlights();
}

// Finds the section nearest to the position, takes the height from its set and tilts the direction
// to the section's slope. The query is written at the very end, so each early return leaves it
// unanswered and unchanged.
void dtCoTransportLine::OnSurfaceQuery(SurfaceQuery& query)
{
    const stCoTransportLine* line = GetLine();
    if (!line)
        return;
    P3f nearest;
    const s32 index = line->NearestPointOnCentreLine(query.m_vPosition, nearest, false, false);
    if (index < 0 || (u32)index >= m_vSectionSets.size())
        return;
    // A copy is probed, because the section may still turn out to have no length after the height
    // was found.
    P3f point = query.m_vPosition;
    if (!m_vSectionSets[(u32)index].ProbeHeight(point))
        return;
    P3f start, end;
    P2f direction;
    f32 length = 0.0f;
    line->ComputeSectionPosition(start, end, direction, length, index, false);
    // Written as a negation so that a length that is not a number is refused along with zero; the
    // slope below divides by it.
    if (!(length > 0.0f))
        return;
    // The slope is the height gained per unit of length: from z 2 to z 4 over 20 gives 0.1. The
    // side vector is the flat direction turned by a quarter and has no height.
    P3f forward(direction.x, direction.y, (end.z - start.z) / length);
    forward.Normalize();
    const P3f side(-direction.y, direction.x, 0.0f);
    const f32 a = query.m_vDirection.Dot(forward);
    const f32 b = query.m_vDirection.Dot(side);
    // Whatever points out of the road's plane is dropped. With direction (1, 0) and slope 0.1, a
    // heading of (1, 0, 0) becomes about (0.995, 0, 0.0995), while (0, 1, 0) runs across the road
    // and stays level.
    P3f laid = forward * a + side * b;
    laid.Normalize();
    query.m_vPosition = point;
    query.m_vDirection = laid;
    query.m_bAnswered = 1;
}

void dtCoTransportLine::OnMessage(s32 phase, const cmeMessage& message)
{
    if (phase != 0)
        return;
    switch (message.GetType())
    {
    case E_MESSAGE_HIGHLIGHT:
        OnHighlight(message.GetParam<u8>(k_HighlightShowOffset) != 0,
                    message.GetParam<const dtHighlightState*>(k_HighlightStyleOffset));
        break;
    case E_MESSAGE_SECTION_HIGHLIGHT:
        // A section message without a style is ignored, unlike the whole-line message above, where
        // a null style means show or hide.
        if (const auto* style = message.GetParam<const dtHighlightState*>(k_SectionStyleOffset))
            SetSectionHighlight((u32)message.GetParam<s32>(k_SectionIndexOffset), *style);
        break;
    case E_MESSAGE_SURFACE:
        if (auto* query = message.GetParam<SurfaceQuery*>(k_SurfaceQueryOffset))
            OnSurfaceQuery(*query);
        break;
    default:
        // Types not handled here go on to the base, but in phase 0 only, since other phases have
        // returned already.
        dbCoBaseDisplay::OnMessage(phase, message);
        break;
    }
}

bool dtCoTransportLine::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    // Saving stops here with an empty chunk, and a current chunk has nothing to read, as the sets
    // are made again by Rebuild.
    if (!stream.IsLoading() || tag.GetVersion() >= 1 || !tag.IsValid())
    {
        if (stream.IsLoading() && !tag.IsValid())
            tag.Skip();
        return true;
    }
    // Older saves: the sets themselves, each at least its 4-byte count.
    u32 count = 0;
    bool ok = stream.SerializeU32(count) == 1;
    const u32 left = ok ? tag.GetBytesLeft() : 0;
    // Multiplied in 64 bits so that a huge count cannot wrap: 0x40000001 times 4 would come out as
    // 4 in 32 bits and pass.
    if (ok && left != 0xFFFFFFFFu && (u64)count * 4u > left)
    {
        OX_ERROR(k_LineModule, "dtCoTransportLine: the saved section count %u runs past the chunk", count);
        ok = false;
    }
    if (ok)
    {
        m_oSubmitList.SetStale(true);
        m_vSectionSets.clear();
        m_vSectionSets.resize(count);
        // Stops at the first set that fails, since the stream's position can no longer be relied
        // on; the sets after it stay as created.
        for (dtRoadSectionSet& set : m_vSectionSets)
            if (!(ok = set.Serialize(stream)))
                break;
    }
    if (!ok)
    {
        // Leaves the stream at the end of the chunk for the next reader. The load goes on with
        // true, and an enabled line is put on the save's list once.
        tag.Skip();
        if (save && IsEnabled())
            save->AddUnique(this);
    }
    return true;
}

bool dtCoTransportLine::PickSections(const sgNodePtr& node, const sgPickParam& pick, P3f& point)
{
    if (!pick.m_pRequest)
        return false;
    dtRoadPickQuery query;
    query.m_spNode = node;
    query.m_Origin = pick.m_pRequest->m_Origin;
    query.m_Direction = pick.m_pRequest->m_Direction;
    query.m_pHits = pick.m_pHits;
    // The sets write the point through this pointer.
    query.m_pPoint = &point;
    bool hit = false;
    // The call stands before "|| hit" so that each set is asked even after a hit and can add its
    // own to the list.
    for (dtRoadSectionSet& set : m_vSectionSets)
        hit = set.RayPick(query) || hit;
    return hit;
}
