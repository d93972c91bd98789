#pragma once
// The records of the layout visibility pass: the state kept per layouts component, the
// candidates the layout display hands in each frame and the decisions broadcast with
// notification 36 to the display-object collections, which read them field by field.
#include <cfloat>

#include "oxTypes.h"

class sltCoLayouts;

enum dltEVisibilityState : s32
{
    dltEVisibilityState_DESPAWNED = 0,
    dltEVisibilityState_UNSEEN = 1, // spawned or not, but missing from the candidates since its stamp
    dltEVisibilityState_FAR = 2,
    dltEVisibilityState_NEAR = 3,
};

enum dltEVisibilityAction : s32
{
    dltEVisibilityAction_NONE = 0,
    dltEVisibilityAction_DESPAWN = 1,
    dltEVisibilityAction_MARK_UNSEEN = 2, // handled inside the manager, never broadcast
    dltEVisibilityAction_FAR_SPAWN = 3,
    dltEVisibilityAction_NEAR_SPAWN = 4,
};

// The value of "Layout/VisibilityEnabled"; any other value records sightings and decides nothing.
enum dltEVisibilityMode : s32
{
    dltEVisibilityMode_ALL = 0,
    dltEVisibilityMode_KNOWN = 1,
    dltEVisibilityMode_BUDGETED = 2,
};

struct dltLayoutVisibilityState
{
    s32 m_iState = dltEVisibilityState_DESPAWNED;
    bool m_bFar = false;
    f32 m_fSquaredDistance = FLT_MAX;
    s32 m_iStateFrameID = -1; // -1: not stamped
};

struct dltLayoutVisibilityCandidate
{
    sltCoLayouts* m_pCoLayouts = nullptr;
    f32 m_fSquaredDistance = -1.0f;
};

// The state pointer is null for decisions of the modes ALL and KNOWN, and lives only during the
// broadcast: receivers must not keep it.
struct dltLayoutVisibilityDecision
{
    sltCoLayouts* m_pCoLayouts = nullptr;
    s32 m_iAction = dltEVisibilityAction_NONE;
    dltLayoutVisibilityState* m_pState = nullptr;
    f32 m_fSquaredDistance = 0.0f;
};
