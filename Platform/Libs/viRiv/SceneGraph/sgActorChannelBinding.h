#pragma once
// What an actor looked up of one motion: the channel list of each node below it that the motion
// animates, in the order ApplyMotion walks the tree.
#include "motActorMotion.h"
#include "sgActor.h"

struct sgActorChannelBinding
{
    struct Entry
    {
        sgNode* m_pNode;
        const motChannelList* m_pChannels;
    };
    sgActorMotionPtr m_pMotion;
    u32 m_uBipIndex = 0;
    u32 m_uStamp = 0;
    oxVector<Entry> m_vEntries; // pre-order, as ApplyMotion walks
};
