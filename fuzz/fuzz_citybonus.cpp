// The city bonus readers. The first byte picks one: 0 a CITYBONUS element of a
// prototype file (the rest is XML text), 1 the CITYBONUS section chunk, 2 the bonus
// manager's list chunk (then the load-finished step), 3 the bonus component's chunk.
// What reads is written again, and what it writes reads back to the same bytes.
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "ceTypedComponentPool.h"
#include "cePrototypeSection.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "scBonusManager.h"
#include "scCoBonus.h"
#include "scPsBonus.h"
#include "tfFuzzCultures.h"

namespace
{
struct BonusFuzzWorld
{
    BonusFuzzWorld()
    {
        sections.SetName("CITYBONUS");
        sections.SetTypeId(scPsBonus::E_SECTION_TYPE);
        sections.Init();
        components.SetName("SCCOBONUS");
        components.SetTypeId(scCoBonus::E_COMPONENT_TYPE);
        components.SetManager(&manager);
        components.Init();
        manager.Init();
        manager.Ignite(cmIgniteContext());
    }
    scBonusManager manager;
    ceTypedPrototypeSectionPool<scPsBonus> sections;
    ceTypedComponentPool<scCoBonus> components;
};

BonusFuzzWorld& BonusWorld()
{
    tfFuzzCultures();
    static BonusFuzzWorld* s_pWorld = nullptr;
    if (!s_pWorld)
    {
#ifdef TF_FUZZ_CULTURE_LSAN
        __lsan::ScopedDisabler unseen;
#endif
        s_pWorld = new BonusFuzzWorld();
    }
    return *s_pWorld;
}

std::vector<u8> WriteSection(scPsBonus& section)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(section.Serialize(*out));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

// Written bytes read into a fresh section and write again to the same bytes.
void SectionReadsBack(const std::vector<u8>& written)
{
    scPsBonus again;
    auto back = tfFuzzReadStream(written.data(), written.size());
    TF_FUZZ_CHECK(again.Serialize(*back));
    TF_FUZZ_CHECK(back->Tell() == back->GetSize());
    TF_FUZZ_CHECK(WriteSection(again) == written);
}

void Element(const u8* data, size_t size)
{
    oxXML document;
    if (!document.Parse(std::string((const char*)data, size).c_str()) || !document.GetFirstChild())
        return;
    document.SetFileName("fuzz.class");
    oxXMLElement* element = document.GetFirstChild()->FindPath("CityBonus");
    scPsBonus section;
    TF_FUZZ_CHECK(section.Create(&document, element ? element : document.GetFirstChild()));
    TF_FUZZ_CHECK(section.GetGlobal().empty() || section.GetGlobal().size() == 4);
    SectionReadsBack(WriteSection(section));
}

void SectionChunk(const u8* data, size_t size)
{
    scPsBonus section;
    auto in = tfFuzzReadStream(data, size);
    if (!section.Serialize(*in))
        return;
    SectionReadsBack(WriteSection(section));
}

void ManagerChunk(BonusFuzzWorld& world, const u8* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool ok = world.manager.SceneSerialize(*in, save);
    save.ResolvePointers(true);
    // No component was registered: nothing the list held may stay.
    world.manager.OnNotify(scBonusManager::E_NOTIFY_LOADED, 0, &save);
    TF_FUZZ_CHECK(world.manager.GetBonuses().empty());
    if (ok)
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave written(37, 0);
        written.SetStream(out);
        TF_FUZZ_CHECK(world.manager.SceneSerialize(*out, written));
    }
    world.manager.Reset(0);
}

void ComponentChunk(const u8* data, size_t size)
{
    scCoBonus component;
    auto in = tfFuzzReadStream(data, size);
    component.Serialize(*in, nullptr);
    TF_FUZZ_CHECK(component.GetSection() == nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BonusFuzzWorld& world = BonusWorld();
    if (size == 0)
        return 0;
    const u8 kind = data[0] % 4;
    ++data;
    --size;
    switch (kind)
    {
    case 0:
        Element(data, size);
        break;
    case 1:
        SectionChunk(data, size);
        break;
    case 2:
        ManagerChunk(world, data, size);
        break;
    default:
        ComponentChunk(data, size);
        break;
    }
    return 0;
}
