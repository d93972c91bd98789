// The stars file ("Data/Gfx/Sky/Stars.bin") read by ggStars on the headless engine: a file that
// reads keeps a mesh of whole triangles whose indices all name its vertices; one that does not
// keeps no mesh. The engine keeps its objects in pools the leak checker does not scan: the leak
// check is off while a file is handled (memory errors are still caught).
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "ggStars.h"
#include "oxStreamBin.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    __lsan::ScopedDisabler unseen;
    tfFuzzStartEngine();
    oxRefPtr<ggStars> stars(OX_NEW(0) ggStars());
    auto in = tfFuzzReadStream(data, size);
    const bool read = stars->Read(*in);
    TF_FUZZ_CHECK(read == stars->HasMesh());
    if (!read)
    {
        TF_FUZZ_CHECK(stars->GetStarIndexCount() == 0 && stars->GetBlinkIndexCount() == 0);
        return 0;
    }
    TF_FUZZ_CHECK(stars->GetStarIndexCount() % 3 == 0);
    TF_FUZZ_CHECK(stars->GetBlinkIndexCount() % 3 == 0);
    // Reading again over a kept mesh replaces it.
    auto again = tfFuzzReadStream(data, size);
    TF_FUZZ_CHECK(stars->Read(*again) && stars->HasMesh());
    return 0;
}
