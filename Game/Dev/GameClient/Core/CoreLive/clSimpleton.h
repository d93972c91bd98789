#pragma once
// Guarded life cycle of the live layer's long-lived objects: four steps that
// never refuse; a step taken from the wrong stage is reported (channel "LIVE")
// and the object moves to the step's target stage all the same.
#include "oxTypes.h"

class clSimpleton
{
public:
    enum EState : s32
    {
        EState_INSTANCE = 1,
        EState_STAGE1 = 2,
        EState_STAGE2 = 3,
    };

    clSimpleton() = default;
    virtual ~clSimpleton();
    virtual bool Init();     // INSTANCE -> STAGE1
    virtual bool Start();    // STAGE1 -> STAGE2
    virtual bool Shutdown(); // STAGE2 -> STAGE1
    virtual bool Destroy();  // STAGE1 -> INSTANCE

    s32 GetInternalState() const { return m_eInternalState; }

private:
    s32 m_eInternalState = EState_INSTANCE;
};
