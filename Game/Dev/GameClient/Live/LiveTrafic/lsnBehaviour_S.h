#pragma once
// A skier on the track attachments of its slope: the pedestrian behaviour's quantities (its
// idle motion and countdown hold the skier's current motion and its time left), plus the
// direction sign it starts with and the value handed to its scene's script (above 0 it also
// draws its start nearer the track's start; 0: no script sampling). Both are set by whoever
// makes the behaviour.
#include "lsnBehaviour.h"

class lsnBehaviour_S : public lsnBehaviour_P
{
public:
    static Ptr s_Create(const char* definition, lsnTrackAttachement* attachement);

    // The current attachment; its absence reported as "[lsnBehaviour_S] NULL pointer!".
    AttachementPtr GetAttachement() const;

    f32 m_fSkierDirection = 1.0f;
    s32 m_iSkierValue = 0;
};
