/*
 * Fills a flat list in which a head entry for a cell is followed by the entries of its deck and
 * road pieces. AddHead must come first: without a head the other calls add nothing. Later calls
 * also write to the head, which gathers flags and the piece count.
 */
#include "dtRoadSubmitList.h"

#include "dtDeckMeshModel.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"

void dtRoadSubmitList::AddHead(const dtLodCell* cell, const void* extra)
{
    // Kept as an index because push_back may move the entries.
    m_uHead = m_vEntries.size();
    dtRoadSubmitEntry head;
    head.m_pObject = cell;
    head.m_pExtra = extra;
    m_vEntries.push_back(head);
}

void dtRoadSubmitList::AddDeck(const dtJunctionDeckPiece& deck)
{
    const dtPsDeckMeshModel* model = deck.GetDeckModel();
    if (!model || m_uHead >= m_vEntries.size())
        return;
    dtRoadSubmitEntry entry;
    entry.m_pObject = &deck;
    entry.m_pExtra = model;
    entry.m_uValue = model->GetKeyIndex();
    m_vEntries[m_uHead].m_uFlags |= dtRoadSubmitEntry::E_FLAG_DECK;
    m_vEntries.push_back(entry);
}

void dtRoadSubmitList::AddPiece(const dtRoadPiece& piece)
{
    const dtPsRoadMeshModel* model = piece.GetModel();
    if (!model || m_uHead >= m_vEntries.size())
        return;
    dtRoadSubmitEntry entry;
    // Stored as the piece, so that GetPiece gives back the same address.
    entry.m_pObject = static_cast<const dtRoadPiece*>(&piece);
    entry.m_pExtra = model;
    entry.m_uValue = model->GetKeyIndex();
    entry.m_uFlags = model->IsGroundLevel() ? dtRoadSubmitEntry::E_FLAG_GROUND : 0u;
    m_vEntries.push_back(entry);
    // Counts pieces, not decks: a deck and two pieces with models raise it by 2. A piece without a
    // model is neither stored nor counted.
    ++m_vEntries[m_uHead].m_uValue;
}

void dtRoadSubmitList::AddSectionPieces(const oxVector<dtRoadMeshInstance>& pieces)
{
    if (m_uHead >= m_vEntries.size())
        return;
    for (const dtRoadMeshInstance& piece : pieces)
    {
        AddPiece(piece);
        if (piece.GetModel() && piece.GetModel()->GetFunction() == dtERoadMeshFunction_TUNNEL)
            m_vEntries[m_uHead].m_uFlags |= dtRoadSubmitEntry::E_FLAG_TUNNEL;
    }
}
