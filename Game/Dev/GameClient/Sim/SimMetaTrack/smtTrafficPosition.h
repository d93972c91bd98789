#pragma once
// Where a moving traffic actor is on the metatracks: its metatrack, lane,
// section, track piece or junction lane connection, the distances along
// them, and the world position and direction to draw.
#include <cfloat>

#include "mmPnt.h"
#include "oxTypes.h"

class smtMetaLaneConnection;
class smtMetaTrack;
class strPsTrack;

struct smtTrafficPosition
{
    smtMetaTrack* m_pMetaTrack = nullptr;
    // Section index on the owning line (0 on other metatracks).
    s32 m_iSection = 0;
    // Track of the current lane prototype; null until placed on one.
    strPsTrack* m_pTrack = nullptr;
    // The junction lane connection being driven; null while on a lane.
    smtMetaLaneConnection* m_pConnection = nullptr;
    // Planned next metatrack; null stops the actor at the lane end.
    smtMetaTrack* m_pNextMetaTrack = nullptr;
    // Lane on the next metatrack; -1 until chosen.
    s32 m_iNextLane = -1;
    // The lane choice replaced the planned next metatrack during the last move.
    u8 m_bChanged = 0;
    u32 m_uVehicleType = 0;
    // From the start of the current piece in lane direction; FLT_MAX: not on a piece.
    f32 m_fPieceDistance = FLT_MAX;
    // Along the lane, or along the connection while on one.
    f32 m_fLaneDistance = 0.0f;
    s32 m_iLane = 0;
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    // End minus start of the current piece in the direction of travel.
    P3f m_vDirection{0.0f, 0.0f, 0.0f};

    // The current line piece as last read, in lane direction: a move that
    // stays on it needs no look-up. It holds while the metatrack, section and
    // track are those it was read for and the traffic graph is unchanged.
    struct PieceCache
    {
        const smtMetaTrack* m_pMetaTrack = nullptr;
        const strPsTrack* m_pTrack = nullptr;
        s32 m_iSection = 0;
        // The traffic graph's generation then; 0: nothing read.
        u32 m_uGeneration = 0;
        f32 m_fLength = 0.0f;
        P3f m_vStart{0.0f, 0.0f, 0.0f};
        P3f m_vEnd{0.0f, 0.0f, 0.0f};
    };
    PieceCache m_Piece;
};

// The data of simulation message 22: the display answers with the rendered
// road surface under the position.
struct smtRenderedPositionQuery
{
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vDirection{0.0f, 0.0f, 0.0f};
    u8 m_bAnswered = 0;
    u8 m_bFar = 0;
};
