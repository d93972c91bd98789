// The tourism settings of a domain and its scenario file: the first byte picks
// which file the rest is (0 the settings file, 1 the scenario file, with the
// other one shipped), both read through the XML bank by Ignite. The step count
// stays read-only, five profile weights are kept, and the scenarios are sorted.
#include <filesystem>
#include <string>

#include "cbXMLBank.h"
#include "mpPropertyManager.h"
#include "pesScenario.h"
#include "pesTourismParams.h"
#include "tfFuzzSupport.h"

namespace
{
const char* const kFuzzSettings = "Data/Config/FuzzTourism.cfg";
const char* const kFuzzScenarii = "Data/Config/FuzzScenarii.xml";
const char* const kFuzzShippedSettings =
    "<tourism><Settings><Tourist><Immigration><MostSatisfiedSampleSize>4</MostSatisfiedSampleSize></Immigration>"
    "</Tourist><Scenarii><Filename>Data/Config/FuzzScenarii.xml</Filename></Scenarii></Settings></tourism>";
const char* const kFuzzShippedScenarii =
    "<ScenariiList><S><Name>A</Name><CriteriaList><ParamUInt><Name>N</Name><Value>5</Value></ParamUInt>"
    "</CriteriaList><ParamList><ParamFloat><Name>HotelR1Attractivity</Name><Value>0.5</Value></ParamFloat>"
    "</ParamList></S></ScenariiList>";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    cbXMLBank::Create();
    std::filesystem::create_directories("Data/Config");
    const bool settings = (data[0] & 1) == 0;
    const std::string input((const char*)data + 1, size - 1);
    const std::string settingsText = settings ? input : std::string(kFuzzShippedSettings);
    const std::string scenariiText = settings ? std::string(kFuzzShippedScenarii) : input;
    tfFuzzWriteFile(kFuzzSettings, settingsText.data(), settingsText.size());
    tfFuzzWriteFile(kFuzzScenarii, scenariiText.data(), scenariiText.size());

    pesTourismParams params;
    params.SetDomainName("Fuzz");
    params.Init();
    params.Ignite(cmIgniteContext());
    TF_FUZZ_CHECK(params.m_uNbStepPerDay == 2);
    TF_FUZZ_CHECK(params.GetProfileComparisonWeights().size() == 5);
    const oxVector<pesScenario*>& scenarios = params.GetScenarios();
    for (size_t i = 1; i < scenarios.size(); ++i)
        TF_FUZZ_CHECK(scenarios[i - 1]->GetCriterion() <= scenarios[i]->GetCriterion());
    u32 lower = 0, upper = 0;
    f32 lowerValue = 0.0f, upperValue = 0.0f;
    const bool found = params.FindScenarioBracket(10, params.GetKey(0), lower, upper, lowerValue, upperValue);
    TF_FUZZ_CHECK(found == !scenarios.empty());
    TF_FUZZ_CHECK(!found || lower <= upper);
    params.Stop();
    TF_FUZZ_CHECK(params.GetScenarios().empty());
    params.Exit();
    cbXMLBank::Destroy();
    return 0;
}
