#pragma once
// The current camera's data as the traffic lanes read it (which kinds of traffic it shows, its
// height for the traffic sound). Outside a frame scope every read asks the camera through the
// live links. While a frame scope is open the camera is asked once, at the first read, and every
// read of the pass gets that answer: nothing the traffic does in its pass changes the camera, and
// a pass over thousands of lanes asks it once rather than twice a lane.
#include "lbLiveLinks.h"
#include "oxTypes.h"

class lsnLaneCamera
{
public:
    // The camera's data; null when there is none (no link, or the link answers false). The
    // record stays as it is until the next read outside a scope or the next scope's first read.
    static const lbLiveCameraData* s_Read()
    {
        if (ms_uScopes > 0 && ms_bAsked)
            return ms_bHasCamera ? &ms_Camera : nullptr;
        return s_Ask();
    }

    // Scopes nest: the outermost keeps its answer until it closes.
    class FrameScope
    {
    public:
        // In line: every binding's frame opens one (hundreds a frame).
        FrameScope() { ++ms_uScopes; }
        ~FrameScope()
        {
            if (--ms_uScopes == 0)
                ms_bAsked = false;
        }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };

private:
    // The camera asked; within a scope, its answer kept for the scope's other reads.
    static const lbLiveCameraData* s_Ask();

    static u32 ms_uScopes;
    static bool ms_bAsked;
    static bool ms_bHasCamera;
    static lbLiveCameraData ms_Camera;
};
