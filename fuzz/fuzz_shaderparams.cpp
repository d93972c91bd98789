// Annotation lists of effect variables as the game's shader parameters read them: the input's
// lines alternate names and values. The list is searched for "Default" and its value parsed as
// a highlight colour, as the "HighlightColor" parameter does when a shader is built. An odd
// list or a damaged colour text is reported or refused, never a crash.
#include "ggParams.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxVString annotations;
    size_t start = 0;
    while (start <= text.size() && annotations.size() < 256)
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        annotations.push_back(oxString(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    const char* value = ggParams::FindAnnotation(annotations, "Default");
    const mgColor parsed = ggParamHighlight::ParseDefault(value);
    // What the parameter made at creation is what the text gives.
    const oxString name("HighlightColor");
    const boost::shared_ptr<shdStdmat> material;
    const oxString folder;
    ggParamHighlight param(ggParamArgs{name, material, folder, annotations});
    TF_FUZZ_CHECK(param.GetDefault() == parsed);
    // A colour without its three numbers is (0, 0, 0, 0).
    if (!value || !*value)
        TF_FUZZ_CHECK(parsed == mgColor(0, 0, 0, 0));
    ggParamHighlight::ParseDefault(text.c_str());
    return 0;
}
