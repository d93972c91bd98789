// Save chunks of the section layouts component (after save ids for every tag of
// the harness's tag tree). A component that reads is written and read again to
// the same seeds, tags, section tags and pending state; no tag pointer it holds
// is null.
#include <memory>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "sltCoSectionLayouts.h"
#include "tfFuzzProperties.h"
#include "tfFuzzTags.h"

namespace
{
void RegisterSectionFuzzTags(cbSave& save)
{
    ctTagManager& tags = tfFuzzTagTree();
    for (u32 i = 0; i < tags.GetTagCount(); ++i)
        save.RegisterObject(tags.GetTagByIndex(i));
}

bool SameSectionTags(sltCoSectionLayouts& a, sltCoSectionLayouts& b)
{
    if (a.GetSectionTagsSize() != b.GetSectionTagsSize())
        return false;
    // A loose component has no sections: compare through the saved tables.
    auto tablesOf = [](sltCoSectionLayouts& layouts) {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave writing(30, 0);
        writing.SetStream(out);
        RegisterSectionFuzzTags(writing);
        layouts.Serialize(*out, &writing);
        return std::string((const char*)out->GetBuffer(), out->GetSize());
    };
    return tablesOf(a) == tablesOf(b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    tfFuzzTagTree();
    auto stream = tfFuzzReadStream(data, (u32)size);
    cbSave save(30, 0);
    save.SetStream(stream);
    RegisterSectionFuzzTags(save);
    sltCoSectionLayouts read;
    const bool ok = read.Serialize(*stream, &save);
    save.ResolvePointers(true);
    for (ctTag* tag : read.GetTags(false).GetTags())
        TF_FUZZ_CHECK(tag != nullptr);
    for (const sltCoSectionLayouts::LegacySectionTag& legacy : read.GetLegacySectionTags())
        TF_FUZZ_CHECK(legacy.m_pTag != nullptr);
    if (!ok)
        return 0;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave writing(30, 0);
        writing.SetStream(out);
        RegisterSectionFuzzTags(writing);
        TF_FUZZ_CHECK(read.Serialize(*out, &writing));
    }
    auto in = tfFuzzReadStream(out->GetBuffer(), out->GetSize());
    cbSave reading(30, 0);
    reading.SetStream(in);
    RegisterSectionFuzzTags(reading);
    sltCoSectionLayouts again;
    TF_FUZZ_CHECK(again.Serialize(*in, &reading));
    reading.ResolvePointers(true);
    TF_FUZZ_CHECK(again.GetSeed() == read.GetSeed() && again.GetInitialSeed() == read.GetInitialSeed());
    TF_FUZZ_CHECK(again.GetTags(false).GetTags() == read.GetTags(false).GetTags());
    TF_FUZZ_CHECK(again.IsPending() == read.IsPending());
    TF_FUZZ_CHECK(SameSectionTags(read, again));
    return 0;
}
