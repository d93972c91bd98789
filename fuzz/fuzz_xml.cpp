// XML reader: the input is a document; text after "####" answers every include, so
// include trees of any shape can be built. What is written reads back.
#include <string>

#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
bool AnswerInclude(oxXML*, oxString& out, const oxString&, const oxString&, u32, void* user)
{
    out = static_cast<const std::string*>(user)->c_str();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find("####");
    const std::string document = all.substr(0, cut);
    const std::string answer = cut == std::string::npos ? std::string() : all.substr(cut + 4);

    oxXML xml;
    if (!xml.ParseText(document.data(), (u32)document.size(), &AnswerInclude, const_cast<std::string*>(&answer)))
        return 0;
    oxString written;
    if (!xml.WriteToString(written, false))
        return 0;
    oxXML again;
    TF_FUZZ_CHECK(again.ParseText(written.c_str(), written.GetLength(), nullptr, nullptr));
    TF_FUZZ_CHECK(again.GetChildCount() == xml.GetChildCount());
    return 0;
}
