// Road foundations and placement feedback, picked by the first byte (its value
// modulo 5): 0 a TRANSPORTFOUNDATION section chunk, 1 a design file's
// TransportFoundation element, 2 the placement rules' "PlacementFeedbacks",
// 3 a feedback text for CreateFeedbackFromXml, 4 a foundation record of a save
// (bit 3 of the byte: version 16, else 17). A section chunk that reads is written
// again and reads back the same bytes; a section read from a file holds five
// entries per list with ordered ranges; a feedback's formatted text stays within
// 255 bytes.
#include <cstring>
#include <string>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "scnFeedbackManager.h"
#include "scnPsTransportFoundation.h"
#include "tfFuzzProperties.h"

namespace
{
void ReadDesign(const std::string& text)
{
    oxXML document;
    if (!document.Parse(text.c_str()) || !document.GetFirstChild())
        return;
    oxXMLElement* root = document.GetFirstChild();
    scnPsTransportFoundation section;
    section.ReadProperties(root);
    TF_FUZZ_CHECK(section.Create(&document, root->FindPathNoCase("TransportFoundation")));
    TF_FUZZ_CHECK(section.GetElements().size() == 5);
    for (const oxVector<P2f>* list : {&section.GetAltitudeValidityRange(), &section.GetAltitudeAppearanceRange()})
    {
        TF_FUZZ_CHECK(list->size() == 5);
        for (const P2f& range : *list)
            TF_FUZZ_CHECK(!(range.y < range.x));
    }
}

void ReadFeedbacks(const std::string& text, bool fromXml)
{
    scnFeedbackManager manager;
    manager.SetUpHandlers();
    if (!fromXml)
    {
        manager.LoadStandardDefinitions(text.c_str());
        for (s32 v = 0; v < scnEFeedbackStandardInfo_COUNT; ++v)
            TF_FUZZ_CHECK(manager.FindStandardDefinition((scnEFeedbackStandardInfo)v) != nullptr);
        manager.Stop();
        return;
    }
    scnFeedback* feedback = manager.CreateFeedbackFromXml(text.c_str());
    if (feedback)
    {
        feedback->Format(2, {s32(7), 2.5});
        feedback->Format(1, {"text"});
        TF_FUZZ_CHECK(feedback->GetMessage() && std::strlen(feedback->GetMessage()->c_str()) <= 255);
        manager.DeleteFeedback(feedback);
    }
    manager.Stop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    if (size == 0)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    cmRegistrySet registries;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5)
    {
    case 0:
    {
        auto stream = tfFuzzReadStream(data + 1, size - 1);
        tfFuzzSectionRoundTrip<scnPsTransportFoundation>(*stream);
        break;
    }
    case 1:
        ReadDesign(text);
        break;
    case 2:
        ReadFeedbacks(text, false);
        break;
    case 3:
        ReadFeedbacks(text, true);
        break;
    default:
    {
        auto stream = tfFuzzReadStream(data + 1, size - 1);
        cbSave save((data[0] & 8) ? 16 : 17, 0);
        save.SetStream(stream);
        scnTransportFoundationRef record;
        record.Serialize(*stream, save);
        TF_FUZZ_CHECK(!record.m_pPrototype);
        break;
    }
    }
    return 0;
}
