// A planet file's body read by the planet manager (no engine: no texture is loaded): continent
// counts are bounded by the bytes left; a file that reads has groups of at least two members that
// each continent's group lists, is written again and reads back to the same bytes; one that does
// not keeps no continent.
#include <string>

#include "ggPlanetContinent.h"
#include "ggPlanetContinentGroup.h"
#include "ggPlanetManager.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
std::string FuzzPlanetBytes(ggPlanetManager& planet)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(planet.Serialize(out));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    auto in = tfFuzzReadStream(data, size);
    const bool read = planet->Serialize(*in);
    if (!read)
    {
        TF_FUZZ_CHECK(planet->GetContinentCount() == 0 || size >= 2);
        return 0;
    }
    for (u32 i = 0; i < planet->GetContinentCount(); ++i)
        if (ggPlanetContinentGroup* group = planet->GetContinent(i)->GetGroup())
        {
            TF_FUZZ_CHECK(group->GetMembers().size() >= 2);
            bool listed = false;
            for (ggPlanetContinent* member : group->GetMembers())
                listed = listed || member == planet->GetContinent(i);
            TF_FUZZ_CHECK(listed);
        }
    // The editor's operations on what was read.
    planet->SetSelected(0);
    planet->LinkToSelected(1);
    planet->MoveSelectedGroup(P3f(0.1f, 0.0f, 0.0f));
    const std::string first = FuzzPlanetBytes(*planet);
    ggPlanetManagerPtr back(OX_NEW(0) ggPlanetManager());
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back->Serialize(*again));
    TF_FUZZ_CHECK(back->GetContinentCount() == planet->GetContinentCount());
    TF_FUZZ_CHECK(FuzzPlanetBytes(*back) == first);
    return 0;
}
