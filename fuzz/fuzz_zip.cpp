// Zip folder: the input is an archive, listed and extracted. Then an entry is added to a
// copy: either the addition is refused and the file is left byte for byte, or the new
// entry reads back from the rewritten archive.
#include <memory>
#include <string>

#include "oxFileZipDir.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.zip", data, size);
    {
        oxFileZipDir zip;
        if (zip.Open(oxString("fuzz.zip"), oxString("r")))
        {
            zip.BuildFat();
            for (const auto& entry : zip.GetFat())
                zip.ExtractFile(oxString(entry.first.c_str()));
        }
    }

    static const char kAdded[] = "added by the fuzzer";
    const std::string before(reinterpret_cast<const char*>(data), size);
    bool added = false;
    {
        oxFileZipDir zip;
        if (zip.Open(oxString("fuzz.zip"), oxString("wa")))
        {
            oxStreamBin source;
            source.CopyFromBuffer(kAdded, sizeof(kAdded) - 1);
            const bool put = zip.AddFile(oxString("fuzz/added.bin"), source, sizeof(kAdded) - 1, false);
            added = zip.Close() && put;
        }
    }
    if (!added)
    {
        TF_FUZZ_CHECK(tfFuzzReadFile("fuzz.zip") == before || size == 0);
        return 0;
    }
    oxFileZipDir again;
    TF_FUZZ_CHECK(again.Open(oxString("fuzz.zip"), oxString("r")));
    again.BuildFat();
    std::shared_ptr<oxStreamBin> entry = again.ExtractFile(oxString("fuzz/added.bin"));
    TF_FUZZ_CHECK(entry && entry->GetSize() == sizeof(kAdded) - 1 &&
                  std::string((const char*)entry->GetBuffer(), entry->GetSize()) == kAdded);
    return 0;
}
