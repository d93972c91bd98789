#pragma once
// What the traffic filter asks of the layer display when it switches the traffic track: the
// layer's display of that name shown or hidden, and the layer's gradient taken. The layer display
// manager, in the room above the tracks, is the target while it is its class's instance: it hands
// itself here when it becomes the instance and takes itself back when it dies.
#include "oxString.h"
#include "oxTypes.h"

class slaLayerBase;

class dtrLayerDisplayTarget
{
public:
    // The target, or null while there is none.
    static dtrLayerDisplayTarget* s_FindTarget() { return s_pTarget; }

    virtual void SetLayerDisplay(slaLayerBase* layer, const oxString& name, bool show) = 0;
    virtual void SetGradient(const f32* gradient) = 0;

protected:
    virtual ~dtrLayerDisplayTarget()
    {
        if (s_pTarget == this)
            s_pTarget = nullptr;
    }
    static void s_Hold(dtrLayerDisplayTarget* target) { s_pTarget = target; }

private:
    static inline dtrLayerDisplayTarget* s_pTarget = nullptr;
};
