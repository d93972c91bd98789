#pragma once
// The display component of a transport junction: the corner and ribbon pieces that join the
// road edges of the lines meeting there (two per connector, one per side), the paved deck at
// its centre, the ggJunction node that carries its bounds in the game scene, and its
// level-of-detail cell. The transport display manager submits the pieces of a visible node and
// lets the component pick them.
#include "ceComponent.h"
#include "dtCoTransportLine.h"
#include "dtHighlightState.h"
#include "dtJunctionCornerPiece.h"
#include "dtJunctionDeckPiece.h"
#include "dtJunctionRibbonPiece.h"
#include "dtTransportNodeDisplay.h"
#include "ggRoad.h"
#include "mmAABB.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;
class stCoTransportJunction;
struct dtLodCell;
struct dtRoadPickQuery;

// Enabled: Rebuild then UpdateNode (its lifecycle is the transport display components' one).
class dtCoTransportJunction : public dtTransportNodeDisplay<ceComponent, dtCoTransportJunction>
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 27, // DTCOTRANSPORTJUNCTION
        E_MESSAGE_HIGHLIGHT = 9,
        E_MESSAGE_SURFACE = 22,
    };
    static constexpr u16 k_ChunkVersion = 4;
    // The pieces read from an old chunk: counts above this fail the load.
    static constexpr u32 k_MaxSavedPieces = 256;

    dtCoTransportJunction();
    ~dtCoTransportJunction() override;

    // Phase 0 only: 9 (highlight; the line's payload) and 22 (surface query).
    void OnMessage(s32 phase, const cmeMessage& message) override;
    // An empty chunk of version 4; versions 2 and 3 hold the deck and the corners (and, from
    // 3, the ribbons); an older or damaged one marks the component for a rebuild after the load.
    // Always true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    void CreateNode();
    void DestroyNode();
    // The pieces from the simulated junction (none without it). A component that had pieces
    // empties the transport display's frame lists first, which may point at them.
    void Rebuild();
    void UpdateNode();
    void ComputeBounds();

    const mmAABB& GetBounds() const { return m_oBounds; }
    dtLodCell* GetLodCell() const { return m_pLodCell; }
    u32 GetPieceCount() const;
    // Corner i, then the ribbons, then the deck for any index past both.
    dtRoadPiece* GetPiece(u32 index);
    dtJunctionRibbonPiece* FindFlaggedPiece(u32 connector);
    void PrepareRoadMeshModels();
    void RefreshPieceHighlights();
    // Every piece is asked, even after a hit: each hit goes to the query's hits, the nearest
    // to its point.
    bool RayPickPieces(const dtRoadPickQuery& query);

    const oxVector<dtJunctionCornerPiece>& GetCornerPieces() const { return m_vCornerPieces; }
    const oxVector<dtJunctionRibbonPiece>& GetRibbonPieces() const { return m_vRibbonPieces; }
    // A deck changed through it makes the submission list stale.
    dtJunctionDeckPiece& GetDeckPiece()
    {
        m_oSubmitList.SetStale(true);
        return m_oDeckPiece;
    }
    const dtJunctionDeckPiece& GetDeckPiece() const { return m_oDeckPiece; }
    // The frame's packed copy of the cell, the deck and the pieces (made again first when stale).
    const dtRoadSubmitList& GetSubmitList()
    {
        if (m_oSubmitList.IsStale())
            RebuildSubmitList();
        return m_oSubmitList;
    }
    void RebuildSubmitList();
    const dtHighlightState& GetHighlight() const { return m_oHighlight; }
    ggJunction* GetJunctionNode() const { return m_spJunctionNode.Get(); }
    stCoTransportJunction* GetJunction() const;
    void OnSurfaceQuery(dtCoTransportLine::SurfaceQuery& query);

private:
    void OnHighlight(bool show, const dtHighlightState* style);
    // The level-of-detail cell of the junction's position.
    void UpdateLodCell();

    mmAABB m_oBounds;
    oxVector<dtJunctionCornerPiece> m_vCornerPieces;
    dtJunctionDeckPiece m_oDeckPiece;
    oxVector<dtJunctionRibbonPiece> m_vRibbonPieces;
    dtHighlightState m_oHighlight;
    dtLodCell* m_pLodCell = nullptr;
    dtRoadSubmitList m_oSubmitList;
    ggJunctionPtr m_spJunctionNode;
};
