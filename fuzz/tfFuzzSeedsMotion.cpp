// Seeds of fuzz_motion: motions written by the motion writer (every channel kind, one bone,
// none) and a version 1 file without values.
#include <string>

#include "oxStreamBin.h"
#include "viRiv/Motion/tests/motTestMotions.h"

namespace
{
std::string MotionBytes(motActorMotion& motion)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    motion.Serialize(out);
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

void tfFuzzMotionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    motActorMotion every;
    motTestFillEveryKind(every);
    every.SetValue(3, 1.75f);
    seed("fuzz_motion", 0, MotionBytes(every));

    motActorMotion bone;
    bone.AddChannel(motTestTransform("Bip01", 6.f));
    std::string bytes = MotionBytes(bone);
    seed("fuzz_motion", 1, bytes);
    // Version 1: the header word 0x80000001 and no values count.
    bytes[0] = 1;
    bytes.erase(6, 4);
    seed("fuzz_motion", 2, bytes);

    motActorMotion empty;
    seed("fuzz_motion", 3, MotionBytes(empty));
}
