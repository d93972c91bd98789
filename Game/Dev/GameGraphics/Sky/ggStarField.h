#pragma once
// The stars file's writer: a star field of quads on a sphere around the camera, each star two
// triangles whose vertex value is its light, with every fifth star in the blink list, written as
// the stars file ("Data/Gfx/Sky/Stars.bin" is made by ggMakeSkyData with it). Needs the engine
// (the buffers are made and written by their own serial forms).
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class oxStreamIO;

struct ggStarVertex
{
    P3f m_Position;
    f32 m_fU = 0.0f, m_fV = 0.0f;
    f32 m_fLight = 0.0f;
};

struct ggStarFieldDesc
{
    u32 m_uStars = 1500;
    u32 m_uSeed = 20260101;
    f32 m_fRadius = 1000.0f;
    f32 m_fStarSize = 2.5f;
    u32 m_uVersion = 2; // the outer chunk's version; 1 has no blink list
};

// The vertices and both index lists of the field the description gives.
void ggBuildStarField(const ggStarFieldDesc& desc, std::vector<ggStarVertex>& vertices, std::vector<u16>& stars,
                      std::vector<u16>& blinks);
// Writes a field of given vertices and lists in the stars file form; false when a buffer cannot be made.
bool ggWriteStarField(oxStreamIO& out, const std::vector<ggStarVertex>& vertices, const std::vector<u16>& stars,
                      const std::vector<u16>& blinks, u32 version);
bool ggWriteStarField(oxStreamIO& out, const ggStarFieldDesc& desc);
