// Word lists and the login helper's key readers: the input is read as a word list (from
// bytes and from a list file), searched as a text, and taken as a decimal key number and
// as hexadecimal cipher text.
#include <fstream>
#include <string>
#include <vector>

#include "netapiLoginHelper.h"
#include "tfFuzzSupport.h"
#include "tfWordFilter.h"
#include "tfWordFilterControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> entries;
    const size_t skipped = tfWordFilterParseList(bytes.data(), bytes.size(), entries);
    TF_FUZZ_CHECK(skipped <= size);
    for (const std::string& entry : entries)
    {
        TF_FUZZ_CHECK(!entry.empty() && entry.size() <= TF_WORDFILTER_MAX_LINE);
        TF_FUZZ_CHECK(entry.find('\n') == std::string::npos && entry.find('\0') == std::string::npos);
        for (char c : entry)
            TF_FUZZ_CHECK(c < 'A' || c > 'Z');
    }
    std::ofstream(tfWordFilterFileName(ELanguage_CHAT), std::ios::binary | std::ios::trunc) << bytes;
    tfWordFilterLoad(".");
    const bool whole = IsBadWord(bytes.c_str(), ELanguage_ALL, false);
    TF_FUZZ_CHECK(!whole || IsBadWord(bytes.c_str(), ELanguage_ALL, true));
    if (!entries.empty())
        TF_FUZZ_CHECK(IsBadWord(entries.front().c_str(), ELanguage_CHAT, false));

    TF_FUZZ_CHECK(logLoginHelper::HexToBytes(bytes).size() == (size + 1) / 2);
    // Key numbers up to 400 characters keep a run short; longer ones still reach the checks.
    const std::string number = bytes.size() <= 400 ? bytes : "x";
    logLoginHelper helper;
    TF_FUZZ_CHECK(logLoginHelper::IsKeyNumber(bytes) ==
                  (!bytes.empty() && bytes.size() <= E_LOGIN_KEY_MAX_DIGITS &&
                   bytes.find_first_not_of("0123456789", bytes[0] == '-') == std::string::npos && bytes != "-"));
    helper.SetServerFullKey(number, "65537", number, "", "");
    const std::string cipher = helper.PublicEncrypt("fuzz", bytes);
    TF_FUZZ_CHECK(cipher.empty() || cipher.size() % 2 == 0);
    helper.PrivateDecrypt(bytes);
    helper.PrivateDecrypt(cipher);
    return 0;
}
