#pragma once
// The culture world of the culture harness and its seeds: eight vehicle types, the
// track manager, four cultures read from files of a scratch folder, and the section
// and component pools of homes, job providers and cultures. Made once, kept.
#include <filesystem>
#include <string>

#include "cbSave.h"
#include "ceTypedComponentPool.h"
#include "cePrototypeSection.h"
#include "cmNameRegistry.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "scuCoCulture.h"
#include "scuCultureManager.h"
#include "scuPsCulture.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "strTrackManager.h"
#include "tfFuzzProperties.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TF_FUZZ_CULTURE_LSAN 1
#endif
#endif

struct tfFuzzCultureWorld
{
    tfFuzzCultureWorld()
    {
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        tags.Init();
        oxXML vehicles;
        vehicles.Parse("<Vehicle><Pedestrian/><Bicycle/><Car/><Bus/><Metro/><Tram/><Taxi/><Truck/></Vehicle>");
        tags.DeclareTag("Vehicle")->Load(*vehicles.GetFirstChild(), nullptr, 0x80000000u);
        tracks.SetConfigFile("");
        tracks.Init();
        tracks.Ignite(cmIgniteContext());
        Pool(homes, "CITIZENHOME", sczPsCitizenHome::E_SECTION_TYPE);
        Pool(jobs, "JOBPROVIDER", sczPsJobProvider::E_SECTION_TYPE);
        Pool(sections, "CULTURE", scuPsCulture::E_SECTION_TYPE);
        components.SetName("SCUCOCULTURE");
        components.SetTypeId(scuCoCulture::E_COMPONENT_TYPE);
        components.Init();
        const char* names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
        std::filesystem::create_directories("fuzzcultures");
        for (u32 i = 0; i < 4; ++i)
            tfFuzzWriteText(("fuzzcultures/" + std::string(names[i]) + ".xml").c_str(),
                            "<Culture><Index>" + std::to_string(i) + "</Index><Richness>" + std::to_string(i + 1) +
                                "</Richness></Culture>");
        cultures.SetCultureFolder("fuzzcultures");
        cultures.Init();
        cultures.Ignite(cmIgniteContext());
    }
    template <class T>
    static void Pool(ceTypedPrototypeSectionPool<T>& pool, const char* name, s32 type)
    {
        pool.SetName(name);
        pool.SetTypeId(type);
        pool.Init();
    }
    static void tfFuzzWriteText(const char* path, const std::string& text)
    {
        tfFuzzWriteFile(path, text.data(), text.size());
    }

    cmRegistrySet registries;
    ctTagManager tags;
    strTrackManager tracks;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> homes;
    ceTypedPrototypeSectionPool<sczPsJobProvider> jobs;
    ceTypedPrototypeSectionPool<scuPsCulture> sections;
    ceTypedComponentPool<scuCoCulture> components;
    scuCultureManager cultures;
};

// Kept for the whole run. The tags and the culture configurations live in the engine's
// pools, which the leak checker does not scan: what they hold is made outside its sight.
inline tfFuzzCultureWorld& tfFuzzCultures()
{
    tfFuzzSetUpProperties(false);
    static tfFuzzCultureWorld* s_pWorld = nullptr;
    if (!s_pWorld)
    {
#ifdef TF_FUZZ_CULTURE_LSAN
        __lsan::ScopedDisabler unseen;
#endif
        s_pWorld = new tfFuzzCultureWorld();
    }
    return *s_pWorld;
}
