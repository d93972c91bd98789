// Localisation loader: the input is a text file (either version, any byte order). The
// table, once edited and saved, loads again with the same fields.
#include <string>

#include "Loc/lcFileL.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.txt", data, size);
    lcFileL file(oxString("saved"), oxString("txt"), oxString("."));
    file.Load(oxString("fuzz.txt"), true);
    file.SetText("FuzzAdded", oxUniString(u"added"));
    if (!file.Save())
        return 0;
    lcFileL again;
    TF_FUZZ_CHECK(again.Load(file.GetPath(), true));
    TF_FUZZ_CHECK(again.GetNbFields() == file.GetNbFields());
    for (u32 i = 0; i < file.GetNbFields(); ++i)
        TF_FUZZ_CHECK(again.Find(file.GetField(i)->GetId()) != nullptr);
    return 0;
}
