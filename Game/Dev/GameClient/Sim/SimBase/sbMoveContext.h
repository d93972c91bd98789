#pragma once
// What a move announcement carries: the entity's new world matrix when a
// position component moved it (null for lines, junctions and placement
// reports), and whether the placement tools reported it.
struct mmMatrix44;

struct sbMoveContext
{
    const mmMatrix44* m_pMatrix = nullptr;
    bool m_bPlacement = false;
};
