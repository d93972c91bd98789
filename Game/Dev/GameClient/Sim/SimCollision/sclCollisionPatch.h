#pragma once
// One square of the collision grid: an entry per box of each shape filed there.
#include <vector>

#include "sclCollisionShape.h"

// 20 bytes as saved: the box as the shape gave it (not cut to the patch), then the shape.
struct sclCollisionPatchEntry
{
    sclBox2D m_oBox;
    sclCollisionShape* m_pShape = nullptr;
};

class sclCollisionPatch : public std::vector<sclCollisionPatchEntry>
{};
