#pragma once
// A cabin or lift car on a cable track: the vehicle behaviour's movement values, plus where
// along its first track it starts and its track vehicle type, both set by whoever makes it.
#include "lsnBehaviour.h"

class lsnBehaviour_C : public lsnBehaviour_V
{
public:
    static Ptr s_Create(const char* definition, lsnTrackAttachement* attachement);

    f32 m_fStartDistance = 0.0f;
    s32 m_iVehicleType = -1;
};
