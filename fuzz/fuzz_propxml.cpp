// XML property file: the input is a settings-like file read into a property tree. A tree
// that reads is written back as XML, and that file reads again.
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxXML.h"
#include "tfFuzzProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(true);
    oxXML document;
    if (!document.ParseText(reinterpret_cast<const char*>(data), (u32)size, nullptr, nullptr))
        return 0;
    mpPropertyTree tree;
    tree.CreateRoot();
    if (!mpSerializeXML(*tree.GetRoot(), &document, 1, nullptr))
        return 0;
    oxXML written;
    TF_FUZZ_CHECK(mpSerializeXML(*tree.GetRoot(), &written, 3, nullptr));
    oxString text;
    TF_FUZZ_CHECK(written.WriteToString(text, false));
    oxXML reparsed;
    TF_FUZZ_CHECK(reparsed.ParseText(text.c_str(), text.GetLength(), nullptr, nullptr));
    mpPropertyTree again;
    again.CreateRoot();
    TF_FUZZ_CHECK(mpSerializeXML(*again.GetRoot(), &reparsed, 1, nullptr));
    return 0;
}
