#pragma once
// The packed copy of what the frame's submission reads of one road line or junction, made again
// whenever the line's section sets or the junction's pieces are: one contiguous block, so that a
// visible node is submitted without following its section sets, their pieces and the pieces'
// models, each of which lies in a block of its own.
//
// A line's list is a head per section (its cell, its far quad, its piece count and flags)
// followed by that section's pieces; a junction's list is one head (its cell, its piece count),
// its deck's entry when it has one (flagged on the head, not counted), then its corners and
// ribbons. Pieces without a model are left out: nothing draws them.
#include "dtRoadMeshInstance.h"
#include "oxTypes.h"
#include "oxVector.h"

class dtJunctionDeckPiece;
class dtPsDeckMeshModel;
class dtPsRoadMeshModel;
class dtRoadLodQuad;
struct dtLodCell;

struct dtRoadSubmitEntry
{
    enum : u32
    {
        // Piece: its model lies at ground level (a far section draws only the others).
        E_FLAG_GROUND = 1u << 0,
        // Head of a section: one of its pieces is a tunnel piece.
        E_FLAG_TUNNEL = 1u << 1,
        // Head of a junction: the deck's entry follows it.
        E_FLAG_DECK = 1u << 2,
    };

    // Head: the cell (may be null). Piece or deck: the piece or the deck.
    const void* m_pObject = nullptr;
    // Head: the far quad of a section that has level-of-detail data, else null. Piece or deck:
    // its road or deck model.
    const void* m_pExtra = nullptr;
    // Head: how many piece entries follow. Piece or deck: the model's index among its kind.
    u32 m_uValue = 0;
    u32 m_uFlags = 0;

    const dtLodCell* GetCell() const { return static_cast<const dtLodCell*>(m_pObject); }
    const dtRoadLodQuad* GetQuad() const { return static_cast<const dtRoadLodQuad*>(m_pExtra); }
    const dtJunctionDeckPiece* GetDeck() const { return static_cast<const dtJunctionDeckPiece*>(m_pObject); }
    const dtPsDeckMeshModel* GetDeckModel() const { return static_cast<const dtPsDeckMeshModel*>(m_pExtra); }
    const dtRoadPiece* GetPiece() const { return static_cast<const dtRoadPiece*>(m_pObject); }
    // A line's piece: a road mesh instance, stored as its piece.
    const dtRoadMeshInstance* GetSectionPiece() const { return static_cast<const dtRoadMeshInstance*>(GetPiece()); }
    const dtPsRoadMeshModel* GetModel() const { return static_cast<const dtPsRoadMeshModel*>(m_pExtra); }
    bool Has(u32 flag) const { return (m_uFlags & flag) != 0; }
};

class dtRoadSubmitList
{
public:
    void Clear() { m_vEntries.clear(); }
    // A head; its count grows with each piece added after it.
    void AddHead(const dtLodCell* cell, const void* extra);
    // The deck's entry after the last head, flagged on it (none without a model).
    void AddDeck(const dtJunctionDeckPiece& deck);
    // A piece under the last head (none without a head or a model).
    void AddPiece(const dtRoadPiece& piece);
    // The last head's section pieces, with the tunnel flag on the head when one is a tunnel piece.
    void AddSectionPieces(const oxVector<dtRoadMeshInstance>& pieces);

    const oxVector<dtRoadSubmitEntry>& GetEntries() const { return m_vEntries; }
    // Set when what the list copies may have changed without the list being made again.
    bool IsStale() const { return m_bStale; }
    void SetStale(bool stale) { m_bStale = stale; }

private:
    oxVector<dtRoadSubmitEntry> m_vEntries;
    size_t m_uHead = 0;
    bool m_bStale = true;
};
