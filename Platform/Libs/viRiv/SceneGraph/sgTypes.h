#pragma once
// Class identifiers of the scene-graph node kinds, the user-flag bits a node carries, and the
// limits the graph walks keep.
#include "oxTypes.h"

enum sgEObjectClassID : u32
{
    sgEObjectClassID_NODE = 2,
    sgEObjectClassID_ROOT = 3,
    sgEObjectClassID_GRAPHIC = 4,
    sgEObjectClassID_MESH = 5,
    sgEObjectClassID_LIGHT = 6,
    sgEObjectClassID_TARGET = 7,
    sgEObjectClassID_ACTOR = 9,
    sgEObjectClassID_CAMERA = 10,
    sgEObjectClassID_DUMMY = 19,
    sgEObjectClassID_OCCLUSION_CHECK = 20,
    sgEObjectClassID_LANDSCAPE_NODE = 21,
    sgEObjectClassID_LOD_ACTOR = 36,
    sgEObjectClassID_VEHICLE = 38,
    // The last identifier of the game's kinds: a controller for 59 covers every kind.
    sgEObjectClassID_LAST = 59,
};

// The user-flag byte of a node.
struct sgUserFlags
{
    enum : u8
    {
        MAIN_BONE = 1,        // a main bone of a biped skeleton
        BIPED_NODE = 2,       // a biped node; channels use the factor form
        CHANNEL_POSITION = 4, // the factor form takes the position from the channel
    };
};

// How deep a walk of the graph goes: runs and traversals skip deeper subtrees with a report.
constexpr u32 sgMaxGraphDepth = 512;
// The core memory manager's allocator of the scene graph ("SceneGraph", whose 256-byte nodes
// hold the smaller node kinds): every node kind is allocated from it.
constexpr u32 sgNodeAllocator = 39;
