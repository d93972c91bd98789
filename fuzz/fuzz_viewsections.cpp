// The view's prototype sections. The first byte picks the reader: 0 a PLACEMENT
// section's chunk, 1 a PLACINGZONE section's chunk, 2 a design file whose Placement
// and PlacingZone elements are built by their pools, 3 a VIEW section's chunk (version 1
// the ten texts, version 0 the property tree), 4 a PROJECT section's chunk (versions 0
// to 2). The rest is the input. A section that
// reads keeps its lists one per category, is written, read again and written to the
// same bytes.
#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "tfFuzzProperties.h"
#include "tfFuzzTags.h"
#include "vbPsView.h"
#include "vplPSPlacement.h"
#include "vplPsPlacingZone.h"
#include "vplzPsProject.h"

namespace
{
std::string Bytes(cePrototypeSection& section)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(section.Serialize(*out));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}

template <class Section>
void RoundTrip(Section& section)
{
    const std::string first = Bytes(section);
    Section again;
    auto in = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(again.Serialize(*in));
    TF_FUZZ_CHECK(Bytes(again) == first);
}

void CheckPlacement(vplPSPlacement& section)
{
    TF_FUZZ_CHECK(section.GetLayerConstraints().GetConstraints().size() == vplPsPlacementLayer::E_CONSTRAINT_COUNT);
    // No entity manager runs here: no name resolves.
    TF_FUZZ_CHECK(!section.GetDelegatePrototype() && !section.GetSubrogatedPrototype());
    RoundTrip(section);
}

void CheckZone(vplPsPlacingZone& section)
{
    const u32 count = section.GetCategories().GetCount();
    TF_FUZZ_CHECK(section.GetTagSearches().size() >= count && section.GetPrototypes().size() >= count);
    for (u32 i = 0; i < count; ++i)
    {
        const vplzCoZonePrototypeResult& category = section.GetCategories()[i];
        TF_FUZZ_CHECK(!category.HasMin() || !category.HasMax() || category.m_uMax >= category.m_uMin);
        TF_FUZZ_CHECK(section.FindCategory(category.m_sCategory.c_str()) <= (s32)i);
    }
    vplzResultList result;
    section.FillAllResults(result);
    RoundTrip(section);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    tfFuzzTagTree();
    if (size < 1)
        return 0;
    cbSave::s_uCurrentVersion = 30;
    const u8 reader = data[0] % 5;
    cmRegistrySet registries;
    vplPSPlacementPool placements;
    vplPsPlacingZonePool zones;
    ceTypedPrototypeSectionPool<vplzPsProject> projects;
    placements.SetName(vplPSPlacement::s_szPoolName);
    placements.SetElementName("Placement");
    placements.SetTypeId(sbEPrototypeSection_PLACEMENT);
    zones.SetName(vplPsPlacingZone::s_szPoolName);
    zones.SetElementName("PlacingZone");
    zones.SetTypeId(sbEPrototypeSection_PLACINGZONE);
    projects.SetName(vplzPsProject::s_szPoolName);
    projects.SetElementName("Project");
    projects.SetTypeId(sbEPrototypeSection_PROJECT);
    placements.Init();
    zones.Init();
    projects.Init();
    if (reader == 2)
    {
        const std::string text((const char*)data + 1, size - 1);
        oxXML document;
        if (document.Parse(text.c_str()))
        {
            oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
            for (oxXMLElement* element = root ? root->GetFirstChild() : nullptr; element;
                 element = element->GetNextSibling())
            {
                if (std::string(element->GetName()) == "Placement")
                {
                    std::unique_ptr<cePrototypeSection> section(placements.CreateSection(&document, element));
                    if (auto* placement = dynamic_cast<vplPSPlacement*>(section.get()))
                        CheckPlacement(*placement);
                }
                else if (std::string(element->GetName()) == "PlacingZone")
                {
                    std::unique_ptr<cePrototypeSection> section(zones.CreateSection(&document, element));
                    if (auto* zone = dynamic_cast<vplPsPlacingZone*>(section.get()))
                        CheckZone(*zone);
                }
            }
        }
    }
    else
    {
        auto stream = tfFuzzReadStream(data + 1, size - 1);
        if (reader == 3)
        {
            vbPsView section;
            if (section.Serialize(*stream))
                RoundTrip(section);
        }
        else if (reader == 0)
        {
            vplPSPlacement section;
            if (section.Serialize(*stream))
                CheckPlacement(section);
        }
        else if (reader == 1)
        {
            vplPsPlacingZone section;
            if (section.Serialize(*stream))
                CheckZone(section);
        }
        else if (reader == 4)
        {
            // No script manager runs here: a stored table name is kept, never looked up.
            vplzPsProject section;
            if (section.Serialize(*stream))
            {
                TF_FUZZ_CHECK(!section.GetTable()->IsTable());
                RoundTrip(section);
            }
        }
    }
    projects.Exit();
    zones.Exit();
    placements.Exit();
    return 0;
}
