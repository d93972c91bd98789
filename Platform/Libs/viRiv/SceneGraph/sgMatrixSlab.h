#pragma once
// The world and local matrices of every node, in 128-byte blocks on their own cache lines, handed
// out in creation order from shared chunks: nodes created together (a parent's children) have
// their matrices side by side, so a pass over their world matrices reads memory in sequence.
#include "mmMatrix44.h"

struct sgMatrixBlock
{
    mmMatrix44 m_World;
    mmMatrix44 m_Local;
};

namespace sgMatrixSlab
{
// A block with both matrices set to identity; never null (a failed chunk allocation throws, as
// any allocation of the node would).
sgMatrixBlock* Take();
// Gives a block back for the next Take; null is ignored.
void Give(sgMatrixBlock* block);
} // namespace sgMatrixSlab
