// Packs: the input is a pack file, checked, listed and extracted. The entries read are
// written to a new pack by the project's writer, and read back equal.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oxFilePack.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.pak", data, size);
    std::vector<std::pair<std::string, std::string>> entries;
    {
        oxFilePack pack;
        if (!pack.Open(oxString("fuzz.pak"), oxString("rb")))
            return 0;
        pack.CheckValidity();
        std::vector<oxString> keys;
        for (const auto& item : pack.GetFileTable())
            keys.push_back(item.first);
        for (const oxString& key : keys)
        {
            std::shared_ptr<oxStreamBin> content = pack.ExtractFile(key);
            if (content && entries.size() < 64)
                entries.emplace_back(key.c_str(), std::string((const char*)content->GetBuffer(), content->GetSize()));
        }
    }
    if (entries.empty())
        return 0;
    {
        oxFilePack out;
        TF_FUZZ_CHECK(out.Open(oxString("out.pak"), oxString("wb")));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            oxStreamBin source;
            if (!entries[i].second.empty())
                source.CopyFromBuffer(entries[i].second.data(), (u32)entries[i].second.size());
            // Names come from the damaged pack: a plain name of our own stands for each.
            entries[i].first = "entry" + std::to_string(i) + ".bin";
            TF_FUZZ_CHECK(
                out.AddFile(oxString(entries[i].first.c_str()), &source, (u32)entries[i].second.size(), (i & 1) != 0));
        }
        TF_FUZZ_CHECK(out.Close());
    }
    oxFilePack back;
    TF_FUZZ_CHECK(back.Open(oxString("out.pak"), oxString("rb")));
    TF_FUZZ_CHECK(back.CheckValidity());
    for (const auto& entry : entries)
    {
        std::shared_ptr<oxStreamBin> content = back.ExtractFile(back.GetKey(oxString(entry.first.c_str())));
        TF_FUZZ_CHECK(content);
        TF_FUZZ_CHECK(std::string((const char*)content->GetBuffer(), content->GetSize()) == entry.second);
    }
    return 0;
}
