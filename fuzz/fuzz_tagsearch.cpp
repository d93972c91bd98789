// Tag search chunks: the input is a stored search (match-all flag, then requests naming
// tags), read against a declared tag tree. What reads is written again, reads back to the
// same requests and writes the same bytes.
#include <string>
#include <vector>

#include "ctTagSearch.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTags.h"

namespace
{
std::vector<u8> Write(ctTagSearch& search)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(search.Serialize(stream));
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

bool Read(ctTagSearch& search, const u8* data, size_t size)
{
    oxStreamBin stream;
    if (size)
        stream.CopyFromBuffer(data, (u32)size);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return search.Serialize(stream);
}

std::string Text(const ctTagSearch& search)
{
    oxString text;
    search.ToString(text);
    return text.c_str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzTagTree();
    ctTagSearch search;
    if (!Read(search, data, size))
        return 0;
    // Sorting and the text form use only declared tags.
    search.Sort();
    const std::string text = Text(search);
    const std::vector<u8> written = Write(search);
    ctTagSearch again;
    TF_FUZZ_CHECK(Read(again, written.data(), written.size()));
    TF_FUZZ_CHECK(again.GetState() == ctTagSearch::E_STATE_NOT_RUN);
    TF_FUZZ_CHECK(again.IsMatchAll() == search.IsMatchAll());
    TF_FUZZ_CHECK(Text(again) == text);
    TF_FUZZ_CHECK(Write(again) == written);
    return 0;
}
