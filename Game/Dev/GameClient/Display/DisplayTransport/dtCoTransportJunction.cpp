/*
 * Builds the drawable pieces of one transport junction, places its node in the scene grid and
 * answers highlight, surface and pick requests from those pieces. Rebuild makes the pieces from
 * the simulated junction and packs them into the submission list; UpdateNode comes after it,
 * because the bounds are taken from the pieces. Code that hands out or replaces pieces marks the
 * list stale, and the next GetSubmitList packs it again. The pieces point at one highlight state
 * held by the component, so a change there has to be followed by a refresh of the pieces.
 */
#include "dtCoTransportJunction.h"

#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dsNodeUserData.h"
#include "dtLodTransportManager.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "gsSceneGrid.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgGraphEngine.h"
#include "stConnectorJunction.h"
#include "stCoTransportJunction.h"
#include "stJunctionLimit.h"

namespace
{
constexpr s32 k_JunctionSimType = 2; // STCOTRANSPORTJUNCTION
constexpr const char* k_JunctionModule = "DisplayTransport";

// A saved piece list: its count checked before anything is resized (each piece is at least a
// chunk header), then every piece.
template <class Piece>
bool JunctionReadPieces(oxStreamIO& stream, cbSerializeTag& tag, oxVector<Piece>& pieces,
                        const dtHighlightState* highlight)
{
    // When saving, this is the number written; when loading, the read replaces it.
    u32 count = (u32)pieces.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The count is compared with the bytes left divided by four, so no product can overflow:
        // with 100 bytes left, 25 pieces pass and 26 are refused. When the size is unknown, the
        // fixed limit alone applies.
        const u32 left = tag.GetBytesLeft();
        if (count > dtCoTransportJunction::k_MaxSavedPieces ||
            (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 4))
        {
            OX_ERROR(k_JunctionModule, "dtCoTransportJunction: the saved piece count %u runs past the chunk", count);
            return false;
        }
        // Cleared before the resize so that the stream is read into fresh pieces, with nothing
        // left over from the old ones.
        pieces.clear();
        pieces.resize(count);
    }
    bool ok = true;
    for (Piece& piece : pieces)
    {
        // The call stands before "&& ok" so that the remaining pieces are still gone through after
        // one has failed; the other way round they would be skipped.
        ok = piece.Serialize(stream) && ok;
        if (stream.IsLoading())
            piece.SetHighlightState(highlight);
    }
    return ok;
}
} // namespace

dtCoTransportJunction::dtCoTransportJunction() { BindPool("DTCOTRANSPORTJUNCTION"); }

dtCoTransportJunction::~dtCoTransportJunction()
{
    m_spJunctionNode = nullptr;
    m_vRibbonPieces.clear();
    m_vCornerPieces.clear();
}

// Looked up anew on each call. The result is null without an entity, without the component or when
// it is of another class, and the callers here test for that.
stCoTransportJunction* dtCoTransportJunction::GetJunction() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<stCoTransportJunction*>(entity->GetComponentExact(k_JunctionSimType)) : nullptr;
}

void dtCoTransportJunction::CreateNode()
{
    ggJunctionPtr junction(OX_NEW(2) ggJunction());
    m_spJunctionNode = junction;
    dtTransportOwnNode(sgNodePtr(junction.Get()), this);
}

void dtCoTransportJunction::DestroyNode()
{
    if (!m_spJunctionNode)
        return;
    // The release needs the node, so it comes before the pointer is dropped. A second call ends at
    // the null test above.
    dtTransportReleaseNode(sgNodePtr(m_spJunctionNode.Get()));
    m_spJunctionNode = nullptr;
}

// Without a junction or a manager the cell stays as it was. The cell belongs to neither this
// component nor its pieces: it is held as a plain pointer and not deleted here.
void dtCoTransportJunction::UpdateLodCell()
{
    const stCoTransportJunction* junction = GetJunction();
    dtLodTransportManager* lod = dtLodTransportManager::s_FindInstance();
    if (!junction || !lod)
        return;
    P3f position;
    junction->GetCenter(position);
    m_pLodCell = lod->GetCell(position);
}

void dtCoTransportJunction::Rebuild()
{
    // Marked before any piece goes. The return below, taken when there is no junction, does not
    // reach RebuildSubmitList, so the mark is what makes the next GetSubmitList pack again.
    m_oSubmitList.SetStale(true);
    // The buffers of the frame may hold the pieces about to go: their lists are emptied first.
    if (dtTransportManager* manager = dtTransportManager::s_FindInstance())
        if (!m_vCornerPieces.empty() || !m_vRibbonPieces.empty() || !m_oDeckPiece.GetOutline().empty())
            manager->ClearFrame();
    m_vCornerPieces.clear();
    m_vRibbonPieces.clear();
    const stCoTransportJunction* junction = GetJunction();
    if (!junction)
        return;
    const stConnectorJunction* connector = junction->GetJunctionConnector();
    const oxVector<stJunctionLimit>& limits = junction->GetLimits();
    if (!connector || !connector->IsSimple())
    {
        // The vectors are sized once so that the pieces never move while the buffers and the
        // highlight point at them.
        m_vCornerPieces.reserve(limits.size() * 2);
        // How the limits divide into curved and plain is not known yet, so each vector gets room
        // for the full number: four limits reserve eight places in both.
        m_vRibbonPieces.reserve(limits.size() * 2);
        for (u32 i = 0; i < (u32)limits.size(); ++i)
            for (u32 side = 0; side < 2; ++side)
            {
                // A limit yields two ribbons or two corners, one per side, and a side that cannot
                // be built is passed over. An index into either vector therefore does not tell the
                // limit or the side.
                if (limits[i].m_bCurvedCorner)
                {
                    dtJunctionRibbonPiece piece;
                    if (!piece.Build(junction, i, side))
                        continue;
                    piece.SetHighlightState(&m_oHighlight);
                    m_vRibbonPieces.push_back(piece);
                }
                else
                {
                    dtJunctionCornerPiece piece;
                    if (!piece.Build(junction, i, side))
                        continue;
                    piece.SetHighlightState(&m_oHighlight);
                    m_vCornerPieces.push_back(piece);
                }
            }
    }
    // The deck is built for a simple connector too, which gets no corners or ribbons.
    m_oDeckPiece.Build(junction);
    m_oDeckPiece.SetHighlightState(&m_oHighlight);
    // The cell has to be found before the list is packed, since the head of the list takes it.
    UpdateLodCell();
    RebuildSubmitList();
}

void dtCoTransportJunction::RebuildSubmitList()
{
    m_oSubmitList.Clear();
    // The second argument is null here, where the line component passes a section's
    // level-of-detail quad.
    m_oSubmitList.AddHead(m_pLodCell, nullptr);
    if (!m_oDeckPiece.GetOutline().empty())
        m_oSubmitList.AddDeck(m_oDeckPiece);
    for (const dtJunctionCornerPiece& piece : m_vCornerPieces)
        m_oSubmitList.AddPiece(piece);
    for (const dtJunctionRibbonPiece& piece : m_vRibbonPieces)
        m_oSubmitList.AddPiece(piece);
    // Cleared last, once the copy is complete.
    m_oSubmitList.SetStale(false);
}

void dtCoTransportJunction::ComputeBounds()
{
    const stCoTransportJunction* junction = GetJunction();
    if (!junction)
        return;
    P3f position;
    junction->GetCenter(position);
    // Starting from the centre as a single point gives a valid box even when there are no limits
    // and no pieces.
    m_oBounds.Set(position, position);
    // The limits' points are flat, so they take the height of the centre: (100, 40) at a centre
    // height of 12 is added as (100, 40, 12).
    for (const stJunctionLimit& limit : junction->GetLimits())
        for (const P2f& p : {limit.m_vCutPoint, limit.m_vLeftEdgeCorner, limit.m_vRightEdgeCorner})
            m_oBounds.AddPoint(P3f(p.x, p.y, position.z));
    mmAABB box;
    for (const dtJunctionCornerPiece& piece : m_vCornerPieces)
    {
        piece.GetBounds(box);
        if (!box.IsEmpty())
            m_oBounds.AddBox(box);
    }
    for (const dtJunctionRibbonPiece& piece : m_vRibbonPieces)
    {
        piece.GetBounds(box);
        if (!box.IsEmpty())
            m_oBounds.AddBox(box);
    }
}

void dtCoTransportJunction::UpdateNode()
{
    if (!GetJunction() || !m_spJunctionNode)
        return;
    ComputeBounds();
    // The node is moved to the centre and its box is stored relative to it, so the sphere can sit
    // at the local origin. Bounds from 90 to 110 in x become a box from -10 to 10 on a node at
    // 100.
    const P3f centre = m_oBounds.GetCenter();
    const f32 radius = m_oBounds.GetRadius();
    m_spJunctionNode->SetBoundingBox(mmAABB(m_oBounds.p0 - centre, m_oBounds.p1 - centre));
    m_spJunctionNode->Invalidate();
    m_spJunctionNode->SetBoundingSphere(P3f(0.0f, 0.0f, 0.0f), radius);
    m_spJunctionNode->SetLocalTransform(centre, mmQuat(), P3f(1.0f, 1.0f, 1.0f));
    m_spJunctionNode->Invalidate();
    const sgNodePtr node(m_spJunctionNode.Get());
    dsNodeUserData* record = dtTransportOwnerRecord(node);
    gsSceneGridObject* gridObject = record ? record->GetGridObject().get() : nullptr;
    bool landscape = true;
    gsSceneGrid* grid = dtTransportGameGrid(landscape);
    // The node's own bounds and transform are set by now; without a grid only the registration is
    // left out.
    if (!grid)
        return;
    // A junction with no corner, no ribbon and an empty deck outline is taken out of the grid.
    if (GetPieceCount() != 0)
        grid->Update(node, gridObject, IsEnabled() ? 0u : 1u, landscape);
    else
        grid->Remove(node, gridObject);
}

u32 dtCoTransportJunction::GetPieceCount() const
{
    return (u32)m_vCornerPieces.size() + (m_oDeckPiece.GetOutline().empty() ? 0u : 1u) + (u32)m_vRibbonPieces.size();
}

dtRoadPiece* dtCoTransportJunction::GetPiece(u32 index)
{
    // The caller gets a pointer it can write through, so the packed copy can no longer be relied
    // on. The pointer itself lasts until the pieces are next rebuilt or loaded.
    m_oSubmitList.SetStale(true);
    const u32 corners = (u32)m_vCornerPieces.size();
    if (index < corners)
        return &m_vCornerPieces[index];
    // The subtraction cannot wrap, since smaller indices have returned already. With four corners
    // and two ribbons, index 5 is ribbon 1, and 6 or more is the deck.
    if (index - corners < (u32)m_vRibbonPieces.size())
        return &m_vRibbonPieces[index - corners];
    return &m_oDeckPiece;
}

dtJunctionRibbonPiece* dtCoTransportJunction::FindFlaggedPiece(u32 connector)
{
    // Both sides of a limit may carry the same connector index; the first in build order is
    // returned.
    for (dtJunctionRibbonPiece& piece : m_vRibbonPieces)
        if (piece.GetConnectorIndex() == connector)
            return &piece;
    return nullptr;
}

void dtCoTransportJunction::PrepareRoadMeshModels()
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    if (!manager)
        return;
    for (const dtJunctionCornerPiece& piece : m_vCornerPieces)
        if (piece.GetModel())
            manager->PrepareRoadMeshModel(*piece.GetModel());
    for (const dtJunctionRibbonPiece& piece : m_vRibbonPieces)
        if (piece.GetModel())
            manager->PrepareRoadMeshModel(*piece.GetModel());
    if (m_oDeckPiece.GetModel())
        manager->PrepareRoadMeshModel(*m_oDeckPiece.GetModel());
}

void dtCoTransportJunction::RefreshPieceHighlights()
{
    for (dtJunctionCornerPiece& piece : m_vCornerPieces)
        piece.RefreshHighlight();
    for (dtJunctionRibbonPiece& piece : m_vRibbonPieces)
        piece.RefreshHighlight();
    m_oDeckPiece.RefreshHighlight();
}

bool dtCoTransportJunction::RayPickPieces(const dtRoadPickQuery& query)
{
    bool any = false;
    // A negative value means no hit so far, which a real distance can never be.
    f32 nearest = -1.0f;
    // Counted here and not with GetPieceCount, which leaves out a deck with an empty outline;
    // GetPiece gives the deck for the last index in either case. Going through GetPiece also makes
    // the submission list stale.
    const u32 count = (u32)m_vCornerPieces.size() + (u32)m_vRibbonPieces.size() + 1;
    for (u32 i = 0; i < count; ++i)
    {
        P3f hit;
        if (!GetPiece(i)->RayPick(query.m_Origin, query.m_Direction, &hit))
            continue;
        any = true;
        const f32 distance = std::sqrt((hit.x - query.m_Origin.x) * (hit.x - query.m_Origin.x) +
                                       (hit.y - query.m_Origin.y) * (hit.y - query.m_Origin.y) +
                                       (hit.z - query.m_Origin.z) * (hit.z - query.m_Origin.z));
        if (query.m_pHits)
            query.m_pHits->push_back(sgPickHit{query.m_spNode, hit, P3f(0.0f, 0.0f, 1.0f), distance});
        if (query.m_pPoint && (nearest < 0.0f || distance < nearest))
        {
            *query.m_pPoint = hit;
            nearest = distance;
        }
    }
    return any;
}

// With a style, its colour and opacity are taken over and the node's visibility is left alone.
// Without one, the node is shown or hidden, and hiding also resets the highlight. The pieces are
// refreshed on both paths, as they do not follow the state by themselves.
void dtCoTransportJunction::OnHighlight(bool show, const dtHighlightState* style)
{
    if (style)
    {
        m_oHighlight.SetColor(style->GetColor());
        m_oHighlight.SetOpacityByte(style->GetOpacityByte());
    }
    else if (m_spJunctionNode)
    {
        m_spJunctionNode->SetHidden(!show);
        if (!show)
        {
            m_oHighlight.SetColor(dtEHighlightColor_NONE);
            m_oHighlight.SetOpacity(0.0f);
        }
    }
    RefreshPieceHighlights();
}

void dtCoTransportJunction::OnSurfaceQuery(dtCoTransportLine::SurfaceQuery& query)
{
    // The deck is asked even for a far query; corners and ribbons are tried only for a near one
    // that has no answer yet, and the first to answer ends the search.
    if (m_oDeckPiece.ProbeHeight(query.m_vPosition))
        query.m_bAnswered = 1;
    if (query.m_bAnswered == 0 && query.m_bFar == 0)
        for (dtJunctionCornerPiece& piece : m_vCornerPieces)
            if (piece.ProbeHeight(query.m_vPosition))
            {
                query.m_bAnswered = 1;
                break;
            }
    if (query.m_bAnswered == 0 && query.m_bFar == 0)
        for (dtJunctionRibbonPiece& piece : m_vRibbonPieces)
            if (piece.ProbeHeight(query.m_vPosition))
            {
                query.m_bAnswered = 1;
                break;
            }
    if (query.m_bAnswered == 0)
        return;
    // The junction is flat: the direction is laid level.
    query.m_vDirection.z = 0.0f;
    const f32 length =
        std::sqrt(query.m_vDirection.x * query.m_vDirection.x + query.m_vDirection.y * query.m_vDirection.y);
    // A direction of (3, 4, 5) ends as (0.6, 0.8, 0). One pointing straight up or down has no
    // level part and stays zero, which avoids a division by zero.
    if (length > 0.0f)
        query.m_vDirection = P3f(query.m_vDirection.x / length, query.m_vDirection.y / length, 0.0f);
}

void dtCoTransportJunction::OnMessage(s32 phase, const cmeMessage& message)
{
    if (phase != 0)
        return;
    if (message.GetType() == E_MESSAGE_HIGHLIGHT)
        OnHighlight(message.GetParam<u8>(dtCoTransportLine::k_HighlightShowOffset) != 0,
                    message.GetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset));
    else if (message.GetType() == E_MESSAGE_SURFACE)
    {
        if (auto* query = message.GetParam<dtCoTransportLine::SurfaceQuery*>(dtCoTransportLine::k_SurfaceQueryOffset))
            OnSurfaceQuery(*query);
    }
}

bool dtCoTransportJunction::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    // Saving ends here with nothing but the chunk's tag, as the pieces can be made again from the
    // simulation.
    if (!stream.IsLoading() || tag.GetVersion() >= 4 || !tag.IsValid())
    {
        if (stream.IsLoading() && !tag.IsValid())
            tag.Skip();
        return true;
    }
    // Older saves: the pieces themselves.
    m_oSubmitList.SetStale(true);
    // Version 3 is the one old form that can be loaded whole. Version 2 has its deck and corners
    // read but still counts as failed for want of ribbons, and versions 0 and 1 fail before any
    // piece is read.
    const u16 version = tag.GetVersion();
    bool failed = false;
    if (version >= 2)
    {
        failed = !m_oDeckPiece.Serialize(stream);
        m_oDeckPiece.SetHighlightState(&m_oHighlight);
    }
    else
        failed = true;
    if (!failed && version >= 1)
        failed = !JunctionReadPieces(stream, tag, m_vCornerPieces, &m_oHighlight);
    if (!failed && version >= 3)
        failed = !JunctionReadPieces(stream, tag, m_vRibbonPieces, &m_oHighlight);
    else if (version < 3)
        failed = true;
    if (failed)
    {
        // Moves past the rest of the chunk so that whatever follows in the stream is read from the
        // right place. The failure is not reported to the caller: an enabled component is put on
        // the save's list instead.
        tag.Skip();
        if (save && IsEnabled())
            save->AddUnique(this);
    }
    return true;
}
