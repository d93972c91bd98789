// Particle-system records (.particles files from packs and mods): the input is read as a whole
// system and, separately, for its bounds only. Every count and string length is checked against
// the bytes left, so damage fails with a message, never a crash. A system that reads is written;
// what was written reads back, and writes again into a record that reads. Atlases and materials
// live in engine pools the leak checker does not scan: the leak check is off during a run.
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "oxStreamBin.h"
#include "psSystem.h"
#include "tfFuzzParticles.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<uint8_t> Write(psSystem& system)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(system.Serialize(out, false));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

bool Read(psSystem& system, const uint8_t* data, size_t size, bool boundsOnly)
{
    oxStreamBin in;
    in.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return system.Serialize(in, boundsOnly);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    __lsan::ScopedDisabler unseen;
    // Each input starts from a fresh material table and gradient textures, so that atlases and
    // systems of earlier inputs do not pile up.
    psManager* manager = tfFuzzStartParticles();
    manager->Exit();
    manager->Init();
    psSystemPtr bounds(OX_NEW(0) psSystem());
    Read(*bounds, data, size, true);
    psSystemPtr system(OX_NEW(0) psSystem());
    if (!Read(*system, data, size, false))
        return 0;
    const std::vector<uint8_t> first = Write(*system);
    psSystemPtr back(OX_NEW(0) psSystem());
    TF_FUZZ_CHECK(Read(*back, first.data(), first.size(), false));
    TF_FUZZ_CHECK(back->GetEmitterCount() == system->GetEmitterCount());
    const std::vector<uint8_t> second = Write(*back);
    psSystemPtr again(OX_NEW(0) psSystem());
    TF_FUZZ_CHECK(Read(*again, second.data(), second.size(), false));
    psSystemPtr boundsBack(OX_NEW(0) psSystem());
    TF_FUZZ_CHECK(Read(*boundsBack, second.data(), second.size(), true));
    return 0;
}
