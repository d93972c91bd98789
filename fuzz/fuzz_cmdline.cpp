// The command-line words of the process starter (the Main table's ProcessExec): the
// input is the line. No word holds a double quote; each word quoted and the words
// joined by blanks split back into the same words; the words never hold more
// characters than the line. Nothing is started.
#include <string>
#include <string_view>
#include <vector>

#include "oxProcess.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = oxProcess::SplitCommandLine(line);
    size_t characters = 0;
    std::string joined;
    for (const std::string& word : words)
    {
        TF_FUZZ_CHECK(word.find('"') == std::string::npos);
        characters += word.size();
        joined += (joined.empty() ? "\"" : " \"") + word + "\"";
    }
    TF_FUZZ_CHECK(characters <= line.size());
    TF_FUZZ_CHECK(oxProcess::SplitCommandLine(joined) == words);
    return 0;
}
