// A zone's building category. The first byte picks the reader: 0 the category record's
// chunk (versions 0 and 1), 1 an XML text whose root and its children are read as category
// elements, their "TagSearch" children run through the result list. A record that reads has
// Max at least Min when both are set, and is written, read again and written to the same
// bytes; an element that reads holds no prototype and no count.
#include <memory>
#include <string>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "tfFuzzProperties.h"
#include "tfFuzzTags.h"
#include "vplzResultList.h"

namespace
{
std::string Bytes(vplzCoZonePrototypeResult& result)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(result.Serialize(*out));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}

void Check(const vplzCoZonePrototypeResult& result)
{
    TF_FUZZ_CHECK(!result.HasMin() || !result.HasMax() || result.m_uMax >= result.m_uMin);
    // Nothing placed yet: full only when no building at all is allowed.
    TF_FUZZ_CHECK(result.m_uCount == 0 && result.GetPrototypes().empty());
    TF_FUZZ_CHECK(result.IsFull() == (result.HasMax() && result.m_uMax == 0));
}

void ReadElement(const oxXMLElement* element, vplzResultList& list)
{
    vplzCoZonePrototypeResult result;
    if (!result.LoadFromXml(element))
        return;
    Check(result);
    list.AddResult(result);
    for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        list.SearchCategoryFromXml(child, result.GetCategory().c_str());
    TF_FUZZ_CHECK(result.GetCategory().IsEmpty() || list.FindCategory(result.GetCategory().c_str()) > 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    tfFuzzTagTree();
    if (size < 1)
        return 0;
    cbSave::s_uCurrentVersion = 30;
    cmRegistrySet registries;
    if (data[0] % 2 == 0)
    {
        auto stream = tfFuzzReadStream(data + 1, size - 1);
        vplzCoZonePrototypeResult result;
        if (!result.Serialize(*stream))
            return 0;
        Check(result);
        const std::string first = Bytes(result);
        vplzCoZonePrototypeResult again;
        auto in = tfFuzzReadStream(first.data(), first.size());
        TF_FUZZ_CHECK(again.Serialize(*in));
        TF_FUZZ_CHECK(Bytes(again) == first);
        return 0;
    }
    const std::string text((const char*)data + 1, size - 1);
    oxXML document;
    if (!document.Parse(text.c_str()) || !document.GetFirstChild())
        return 0;
    vplzResultList list;
    list.EnsureDefaultResult();
    const oxXMLElement* root = document.GetFirstChild();
    ReadElement(root, list);
    for (const oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        ReadElement(child, list);
    // No entity manager runs here: no search finds a prototype.
    for (const vplzCoZonePrototypeResult& result : list.GetCategories())
        TF_FUZZ_CHECK(result.GetPrototypes().empty());
    return 0;
}
