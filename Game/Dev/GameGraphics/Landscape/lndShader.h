#pragma once
// What a terrain node asks of the terrain shader when it draws: which of its meshes to draw
// (0 the finest) and where that mesh lies on the map, and the drop of per-node state when the
// tree is cleared.
#include "oxTypes.h"

struct mmAABB;
namespace WrapperDx11
{
class Effect;
}

class lndShader
{
public:
    virtual ~lndShader() = default;
    // The mesh index to draw for a node of that world box holding geometryCount meshes.
    virtual u32 SelectLevel(const mmAABB& worldBox, u32 geometryCount) = 0;
    // The drawn mesh's world rectangle (x, y, width, height in map units).
    virtual void SetPlacementRect(const f32 rect[4]) = 0;
    // The effect a node's draw writes "PatchDebugColor" to and commits; none, nothing written.
    virtual WrapperDx11::Effect* GetEffect() { return nullptr; }
    // The tree is gone: per-node state kept by the shader is dropped.
    virtual void ClearNodeState() {}
};
