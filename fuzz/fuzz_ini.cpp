// INI reader: the input is an INI file. An edit written by the project's writer reads back.
#include <string>

#include "oxINI.h"
#include "oxIniEditable.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.ini", data, size);
    {
        oxINI ini;
        ini.Init(oxString("fuzz.ini"));
    }
    // The scrambled form is undone exactly.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    oxINI::Scramble(bytes);
    oxINI::Unscramble(bytes);
    TF_FUZZ_CHECK(bytes == std::string(reinterpret_cast<const char*>(data), size));

    oxIniEditable editable;
    if (!editable.Init(oxString("fuzz.ini")))
        return 0;
    editable.SetString("FuzzSection", "FuzzKey", "fuzz value");
    if (!editable.Save(false))
        return 0;
    oxINI again;
    TF_FUZZ_CHECK(again.Init(oxString("fuzz.ini")));
    oxString value;
    TF_FUZZ_CHECK(again.Find("FuzzSection", "FuzzKey", value));
    TF_FUZZ_CHECK(value == "fuzz value");
    return 0;
}
