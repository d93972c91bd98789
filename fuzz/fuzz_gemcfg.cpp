// A gem parameter file (GemSki.cfg or GemBeach.cfg): the input is the file's
// text, read as the ski and the beach gems read it. Profiles have distinct
// names and indices following the list, the satisfaction total is the sum of
// its record, every vehicle type has a record and slope levels stay below 5.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "pesGemSkiParams.h"
#include "strTrackManager.h"
#include "tfFuzzSupport.h"

namespace
{
void CheckParams(pesGemVisitParams& params, const oxXMLElement* root)
{
    params.LoadConfig(root);
    const pesSkierProfileList& profiles = params.GetSkierProfiles();
    std::set<std::string> names;
    for (u32 i = 0; i < profiles.GetCount(); ++i)
    {
        const pesSkierProfile* profile = profiles.Get(i);
        TF_FUZZ_CHECK(profile->GetIndex() == (s32)i);
        TF_FUZZ_CHECK(names.insert(profile->GetName().c_str()).second);
        TF_FUZZ_CHECK(profile->GetSkierLevel() >= pesESkiLevel_Green && profile->GetSkierLevel() < pesESkiLevel_COUNT);
    }
    for (u32 level = 0; level < 8; ++level)
    {
        const pesSkierProfile* profile = params.GetSkierProfileByLevel(level);
        TF_FUZZ_CHECK(!profile || profiles.Find(profile->GetName()) != nullptr);
    }
    const f32 total = params.m_oSatisfaction.Sum();
    TF_FUZZ_CHECK(params.m_fSatisfactionTotal == total ||
                  (std::isnan(total) && std::isnan(params.m_fSatisfactionTotal)));
    TF_FUZZ_CHECK(params.m_vVehicle.size() == strTrackManager::s_FindInstance()->GetVehicleTypeCount());
    for (f32 angle : {-1.0f, 0.0f, 0.3f, 0.7f, 1.5f})
        TF_FUZZ_CHECK(params.GetSlopeLevel(angle) < pesGemVisitParams::E_LEVEL_COUNT);
    params.Stop();
    TF_FUZZ_CHECK(params.GetSkierProfiles().GetCount() == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    // Kept for the process and released at its end, the params before the tracks.
    static std::unique_ptr<ctTagManager> s_pTags;
    static std::unique_ptr<strTrackManager> s_pTracks;
    if (!s_pTracks)
    {
        s_pTags = std::make_unique<ctTagManager>();
        s_pTags->Init();
        oxXML tags;
        if (tags.Parse("<Vehicle><Car/><Ski/><Pedestrian/></Vehicle>"))
            s_pTags->DeclareTag("Vehicle")->Load(*tags.GetFirstChild(), nullptr, 0x80000000u);
        s_pTracks = std::make_unique<strTrackManager>();
        s_pTracks->SetConfigFile("");
        s_pTracks->Init();
        cmIgniteContext context;
        s_pTracks->Ignite(context);
    }
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    static std::unique_ptr<pesGemSkiParams> s_pSki = std::make_unique<pesGemSkiParams>();
    static std::unique_ptr<pesGemBeachParams> s_pBeach = std::make_unique<pesGemBeachParams>();
    s_pSki->Init();
    s_pBeach->Init();
    CheckParams(*s_pSki, document.GetFirstChild());
    CheckParams(*s_pBeach, document.GetFirstChild());
    return 0;
}
