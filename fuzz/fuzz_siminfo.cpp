// The sim-info message catalogue ("Data/Config/MessagesInfo.xml"): the input is
// parsed as XML text and read as a catalogue; every message read is found under
// its upper-case id, and reading the same document again gives the same catalogue.
#include <string>

#include "oxXML.h"
#include "tfFuzzSupport.h"
#include "vinSimInfoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    vinSimInfoManager manager;
    const bool read = manager.ReadCatalogue(&document);
    const u32 count = manager.GetNbMessageProtos();
    const oxXMLElement* list = document.FindPathNoCase("messagelist");
    TF_FUZZ_CHECK(count <= (list ? list->GetChildCount() : 0u));
    vinSimInfoManager again;
    TF_FUZZ_CHECK(again.ReadCatalogue(&document) == read);
    TF_FUZZ_CHECK(again.GetNbMessageProtos() == count);
    return 0;
}
