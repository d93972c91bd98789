// Seeds of fuzz_stars: small star fields written by the stars file's writer on the headless
// engine, as versions 2 and 1, and one star whose list names a vertex it lacks.
#include <string>
#include <vector>

#include "ggStarField.h"
#include "oxStreamBin.h"
#include "tfFuzzMesh.h"

namespace
{
std::string Written(const std::vector<ggStarVertex>& vertices, const std::vector<u16>& stars,
                    const std::vector<u16>& blinks, u32 version)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!ggWriteStarField(out, vertices, stars, blinks, version))
        return std::string();
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

void tfFuzzStarsSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    tfFuzzStartEngine();
    ggStarFieldDesc desc;
    desc.m_uStars = 6;
    std::vector<ggStarVertex> vertices;
    std::vector<u16> stars, blinks;
    ggBuildStarField(desc, vertices, stars, blinks);
    seed("fuzz_stars", 0, Written(vertices, stars, blinks, 2));
    seed("fuzz_stars", 1, Written(vertices, stars, blinks, 1));
    std::vector<u16> far = stars;
    far[1] = (u16)vertices.size();
    seed("fuzz_stars", 2, Written(vertices, far, blinks, 2));
}
