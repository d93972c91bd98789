// Wide text files: the input is the file. What is read must be the file's UTF-16 text as
// its byte-order mark says, never more characters than its bytes hold.
#include <cstring>
#include <string>

#include "oxFileUtils.h"
#include "tfFuzzSupport.h"

namespace
{
// The same text, decoded here from the bytes alone.
std::u16string WideTextExpected(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    bool big = false;
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    {
        big = data[0] == 0xFE;
        pos = 2;
    }
    std::u16string text;
    bool swapping = big;
    for (; pos + 1 < size; pos += 2)
    {
        const char16_t little = (char16_t)(data[pos] | (data[pos + 1] << 8));
        if (swapping && little == 0)
            swapping = false;
        text += swapping ? (char16_t)((data[pos] << 8) | data[pos + 1]) : little;
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.txt", data, size);
    oxUniString text(u"kept from before");
    TF_FUZZ_CHECK(oxFileFunc::ReadUniTextFile(text, oxString("fuzz.txt")));
    TF_FUZZ_CHECK(text.GetLength() <= size / 2);
    const std::u16string expected = WideTextExpected(data, size);
    TF_FUZZ_CHECK(text.GetLength() == expected.size());
    TF_FUZZ_CHECK(expected.empty() || std::memcmp(text.GetBuffer(), expected.data(), expected.size() * 2) == 0);
    TF_FUZZ_CHECK(!oxFileFunc::ReadUniTextFile(text, oxString("no such file.txt")) && text.GetLength() == 0);
    return 0;
}
