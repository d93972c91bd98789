// The traffic sampler over a real layer manager holding layers that answer fixed values per
// section of a real transport line: its configuration (read from a parsed document, and the
// missing file), the sample sets' sums and weighted draws with the seeded live generator, the
// casting steps over the "Demography" sub-layers, and the kind checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbXMLBank.h"
#include "lmdLiveRandom.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "oxXML.h"
#include "rsManager.h"
#include "slaLayerCombination.h"
#include "slaLayerManager.h"
#include "mpPropertySet.h"
#include "stCoTransportLine.h"

#include <cstdio>
#include <unistd.h>

namespace
{
// A data layer whose value for each section of any line is taken from its table.
class FixedLineLayer : public slaLayerBase
{
public:
    explicit FixedLineLayer(std::vector<f32> values) : m_vValues(std::move(values)) {}
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_SHAPE; }
    f32 GetLineSectionValue(stCoTransportLine*, u32 section) override
    {
        // The line argument is ignored, so the same figures come back whatever line asks. A
        // section past the table counts as 0, so a short table cannot be read out of bounds.
        return section < m_vValues.size() ? m_vValues[section] : 0.0f;
    }

private:
    std::vector<f32> m_vValues;
};

// Holds what the sampler works with: a random generator, a layer manager and a three-section line.
// The sampler is initialised but not started, so a test either hands it a parsed document through
// Configure or calls Start, which looks for the configuration file.
class TraficSampler : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The result tells whether this call made the bank. TearDown destroys the bank only in
        // that case, so one that already existed is left to its owner.
        m_bMadeBank = cbXMLBank::Create();
        m_pRandom = std::make_unique<lmdLiveRandom>();
        // A fixed seed makes the draws repeat from run to run.
        m_pRandom->Reseed(2027u);
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLine = std::make_unique<stCoTransportLine>();
        ASSERT_TRUE(m_pLine->OnCreate(nullptr, nullptr));
        // Three sections match the three-value tables the tests give to AddLayer. A layer's sample
        // is the sum over these sections, so another count would change the expected figures.
        m_pLine->EditSections().resize(3);
        m_pSampler = std::make_unique<lsnTraficSampler>();
        ASSERT_TRUE(m_pSampler->Init());
        // Cleared after Init, so the Errors a test counts or searches for come from its own steps.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Start leaves the sampler in STAGE2. A test that ends in that state has not shut it down
        // itself, so this is done here before Destroy.
        if (m_pSampler->GetInternalState() == clSimpleton::EState_STAGE2)
            m_pSampler->Shutdown();
        // The sampler goes first, while the line, the layers and the generator still exist; the
        // rest follows roughly in the reverse order of SetUp, with the base fixture last.
        m_pSampler->Destroy();
        m_pSampler.reset();
        m_pLine->OnDestroy();
        m_pLine.reset();
        m_pLayers.reset();
        m_pRandom.reset();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        sbSimTest::TearDown();
    }
    // A layer of that name whose three sections hold the values.
    void AddLayer(const char* name, std::vector<f32> values)
    {
        // The manager takes over the raw pointer; the fixture keeps no copy and does not delete
        // it.
        m_pLayers->AdoptLayer(new FixedLineLayer(std::move(values)), name);
    }
    // The configuration "<sampler><t>body</t></sampler>" read by the sampler.
    void Configure(const std::string& body)
    {
        oxXML document;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the sampler as it was.
        ASSERT_TRUE(document.Parse(("<sampler><t>" + body + "</t></sampler>").c_str())) << body;
        // The document dies when this helper returns, so whatever the sampler needs later has to
        // be copied out during the call.
        m_pSampler->ReadConfiguration(&document);
    }
    // A sample set computed on the line; the caller destroys it.
    lsnTraficSampling* Computed()
    {
        lsnTraficSampling* sampling = lsnTraficSampling::s_CreateSampling();
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A null set
        // is therefore passed on, and the callers check for it before using it.
        EXPECT_NE(nullptr, sampling);
        if (sampling)
        {
            EXPECT_TRUE(sampling->Compute(m_pLine.get()));
        }
        return sampling;
    }
    // Builds the text of one layer element. A null type or multiplier leaves that part out
    // altogether, which is how the malformed cases are made; the queries text is inserted as it
    // stands, after the multiplier.
    static std::string Layer(const char* type, const char* name, const char* multiplier, const char* queries = "")
    {
        std::string text = "<layer";
        if (type)
            text += std::string(" type=\"") + type + "\"";
        text += std::string(">") + name;
        if (multiplier)
            text += std::string("<multiplier>") + multiplier + "</multiplier>";
        text += queries;
        return text + "</layer>";
    }

    tfRecordingLog m_Log;
    bool m_bMadeBank = false;
    std::unique_ptr<lmdLiveRandom> m_pRandom;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<stCoTransportLine> m_pLine;
    std::unique_ptr<lsnTraficSampler> m_pSampler;
};
} // namespace

TEST_F(TraficSampler, WithoutAFileStartKeepsTheDefaultsAndDrawsNothing)
{
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    const fs::path empty = fs::temp_directory_path() / ("tf_sampler_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // The configuration path is relative (data/config/sampler.cfg), so working from an empty
    // folder guarantees that the file is missing.
    fs::current_path(empty);
    const bool started = m_pSampler->Start();
    // The working folder is restored before the checks: an ASSERT that returned earlier would
    // leave the following tests in the temporary folder. The result of Start is kept in a variable
    // for the same reason.
    fs::current_path(before);
    fs::remove_all(empty);
    EXPECT_TRUE(started);
    EXPECT_EQ(clSimpleton::EState_STAGE2, m_pSampler->GetInternalState());
    EXPECT_TRUE(m_pSampler->GetLayers()->empty());
    EXPECT_FLOAT_EQ(1.0f, m_pSampler->GetCapacity(stETrafficBehaviour_VEHICLE));
    EXPECT_FLOAT_EQ(0.1f, m_pSampler->GetSampling(stETrafficBehaviour_SKI));
    EXPECT_FLOAT_EQ(0.5f, m_pSampler->GetPercentageCitizen());
    lsnTraficSampling* sampling = Computed();
    ASSERT_NE(nullptr, sampling);
    EXPECT_TRUE(sampling->GetSamples().empty());
    EXPECT_FLOAT_EQ(0.0f, sampling->GetTotal());
    // With no samples both draws answer null, so a caller has to expect null and not only a sample
    // of value 0.
    EXPECT_EQ(nullptr, sampling->PickSample());
    EXPECT_EQ(nullptr, sampling->PickSampleByCitizenShare());
    lsnTraficSampling::s_DestroySampling(sampling);
}

TEST_F(TraficSampler, MalformedLayersAreDroppedWithTheirError)
{
    struct Case
    {
        const char* name;
        std::string layer;
        const char* reason; // null: kept
    };
    // A multiplier that is no number is reported just like a missing one. COUNT, the end marker of
    // the traffic kinds, is refused as a kind although the enumeration has that name.
    const Case cases[] = {
        {"kept", Layer("pop", "Pop", "1", "<behaviours><VEHICLE>/type==car</VEHICLE></behaviours>"), nullptr},
        {"no type", Layer(nullptr, "Pop", "1"), "no \"type\""},
        {"unknown type", Layer("people", "Pop", "1"), "a \"type\" that names no layer type"},
        {"no multiplier", Layer("services", "Services", nullptr), "no \"multiplier\""},
        {"multiplier not a number", Layer("services", "Services", "many"), "no \"multiplier\""},
        {"behaviour naming no kind", Layer("gem", "Gem", "1", "<behaviours><TRUCK>/type==car</TRUCK></behaviours>"),
         "a \"behaviours\" child that names no traffic kind"},
        {"behaviour naming the count", Layer("gem", "Gem", "1", "<behaviours><COUNT>/x</COUNT></behaviours>"),
         "a \"behaviours\" child that names no traffic kind"},
    };
    for (const Case& c : cases)
    {
        // Shutting down and clearing the log before each case keeps the layer and Error counts
        // free of what the previous case left.
        m_pSampler->Shutdown();
        m_Log.Clear();
        // The layer under test stands between two good ones, so the checks show that a drop
        // removes that layer alone and that reading goes on after it. Its index in the message is
        // 1, its place in the document.
        Configure(Layer("plus", "First", "2") + c.layer + Layer("services", "Last", "3"));
        const std::vector<lsnTraficSamplingLayer>& layers = *m_pSampler->GetLayers();
        // Two layers remain after a drop and three otherwise. This has to be an ASSERT, because
        // front() and back() below are undefined on an empty vector.
        ASSERT_EQ(c.reason ? 2u : 3u, layers.size()) << c.name;
        EXPECT_STREQ("First", layers.front().m_fsName.c_str()) << c.name;
        EXPECT_STREQ("Last", layers.back().m_fsName.c_str()) << c.name;
        // The expected name is found by searching the layer's text. The search is case-sensitive,
        // so the type "pop" is not taken for the name "Pop"; a text with neither Pop nor Gem is a
        // Services layer.
        if (c.reason)
            EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, std::string("layer 1 (\"") +
                                                            (c.layer.find("Pop") != std::string::npos   ? "Pop"
                                                             : c.layer.find("Gem") != std::string::npos ? "Gem"
                                                                                                        : "Services") +
                                                            "\") dropped: " + c.reason))
                << c.name;
        else
        {
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << c.name;
            EXPECT_STREQ("/type==car", layers[1].m_afsQueries[stETrafficBehaviour_VEHICLE].c_str());
            // A kind without a query of its own keeps an empty one; the VEHICLE query does not
            // spill over to it.
            EXPECT_TRUE(layers[1].m_afsQueries[stETrafficBehaviour_PEDESTRIAN].IsEmpty());
            EXPECT_EQ(lsnETraficLayerType_POP, layers[1].m_iType);
        }
    }
}

// The layers past the sixty-fourth are refused, and so are the bad ones before them: each kind
// of refusal is one Error for the whole file, which counts the others.
TEST_F(TraficSampler, LayersPastTheSixtyFourthAreRefusedInOneErrorForTheFile)
{
    struct Case
    {
        u32 layers;          // good layers
        u32 bad;             // layers without a type, among the first
        const char* refused; // null: no refusal
        const char* dropped; // null: no drop
    };
    // Indices count all layers of the document, but only good ones use up the 64 places. With 3
    // bad and 100064 good layers, indices 0 to 2 are dropped, 3 to 66 are kept and 67 is the first
    // refused. That makes 100000 refusals: one named and 99,999 more.
    const Case cases[] = {
        {64, 0, nullptr, nullptr},
        {65, 0, "layer 64 refused, at most 64 layers are read.", nullptr},
        {66, 0, "layer 64 refused, at most 64 layers are read. (... and 1 more in data/config/sampler.cfg)", nullptr},
        {100064, 3, "layer 67 refused, at most 64 layers are read. (... and 99,999 more in data/config/sampler.cfg)",
         "layer 0 (\"Bad0\") dropped: no \"type\". (... and 2 more in data/config/sampler.cfg)"},
        {10, 1, nullptr, "layer 0 (\"Bad0\") dropped: no \"type\"."},
    };
    for (const Case& c : cases)
    {
        m_pSampler->Shutdown();
        m_Log.Clear();
        std::string body;
        // The bad layers come first, so they shift the index of the first refusal without lowering
        // the number of layers kept.
        for (u32 i = 0; i < c.bad; ++i)
            body += Layer(nullptr, ("Bad" + std::to_string(i)).c_str(), "1");
        for (u32 i = 0; i < c.layers; ++i)
            body += Layer("pop", ("L" + std::to_string(i)).c_str(), "1");
        Configure(body);
        EXPECT_EQ(std::min(64u, c.layers), m_pSampler->GetLayers()->size()) << c.layers;
        // At most two Errors are expected, one for refusals and one for drops, however many layers
        // each stands for.
        EXPECT_EQ((c.refused ? 1u : 0u) + (c.dropped ? 1u : 0u), m_Log.Count(oxLogType_ERROR)) << c.layers;
        for (const char* text : {c.refused, c.dropped})
        {
            if (text)
            {
                EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR,
                                           std::string("[lsnTraficSampler] data/config/sampler.cfg : ") + text))
                    << text;
            }
        }
    }
}

TEST_F(TraficSampler, ModifiersMultiplyTheTriplesOncePerStart)
{
    // The upper-case tag is read like a lower-case one. The general and the per-kind modifier
    // multiply: PEDESTRIAN capacity is 1 x 2 x 1.5 = 3, while VEHICLE has only the general 2.
    // "Truck" names no kind, so its 9 reaches neither.
    const std::string body =
        "<mod_capacity>2</mod_capacity><MOD_SAMPLING>3</MOD_SAMPLING><percentage_sampling>0.4</percentage_sampling>"
        "<behaviourssettings><PEDESTRIAN><mod_capacity>1.5</mod_capacity></PEDESTRIAN>"
        "<Truck><mod_capacity>9</mod_capacity></Truck></behaviourssettings>";
    for (u32 start = 0; start < 2; ++start)
    {
        if (start)
            m_pSampler->Shutdown();
        // ReadConfiguration is called directly here, without Start, so the triples are put back to
        // their defaults by hand. Both passes then multiply from the same base; multiplying twice
        // would give a VEHICLE capacity of 4.
        for (lsnTraficBehaviourTriple& triple :
             const_cast<lsnTraficBehaviourSettings*>(m_pSampler->GetBehaviourSettings())->m_vTriples)
            triple = lsnTraficBehaviourTriple();
        Configure(body);
        EXPECT_FLOAT_EQ(2.0f, m_pSampler->GetCapacity(stETrafficBehaviour_VEHICLE)) << start;
        EXPECT_FLOAT_EQ(3.0f, m_pSampler->GetCapacity(stETrafficBehaviour_PEDESTRIAN)) << start;
        // The default sampling of 0.1 times 3, compared with a tolerance because 0.1 has no exact
        // float value.
        EXPECT_NEAR(0.3f, m_pSampler->GetSampling(stETrafficBehaviour_CONVEYOR), 1e-6f) << start;
        EXPECT_FLOAT_EQ(0.4f, m_pSampler->GetPercentageSampling()) << start;
    }
}

TEST_F(TraficSampler, StopAndStartGiveTheSameTriples)
{
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("tf_sampler_cfg_" + std::to_string(::getpid()));
    fs::create_directories(folder / "data/config");
    {
        const std::string text = "<sampler><t><mod_capacity>2</mod_capacity><mod_autofill>0.5</mod_autofill>"
                                 "<behaviourssettings><SKI><mod_sampling>0.3</mod_sampling></SKI>"
                                 "</behaviourssettings></t></sampler>";
        FILE* file = std::fopen((folder / "data/config/sampler.cfg").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(text.c_str(), 1, text.size(), file);
        std::fclose(file);
    }
    fs::current_path(folder);
    std::vector<f32> figures[2];
    for (u32 run = 0; run < 2; ++run)
    {
        // Emptying the bank before each run keeps a document held from earlier out of the
        // comparison.
        cbXMLBank::s_GetInstance()->Clear();
        if (run)
            m_pSampler->Shutdown();
        EXPECT_TRUE(m_pSampler->Start());
        for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
        {
            const lsnTraficBehaviourTriple& triple = m_pSampler->GetBehaviourSettings()->m_vTriples[kind];
            // Three figures are appended per kind, in the order capacity, sampling, autofill, so
            // figure j of kind k stands at 3 x k + j.
            figures[run].insert(figures[run].end(), {triple.m_fCapacity, triple.m_fSampling, triple.m_fAutofill});
        }
    }
    fs::current_path(before);
    fs::remove_all(folder);
    // Exact equality is meant: both runs do the same arithmetic from the same defaults. Modifiers
    // applied on top of the first run's result would turn the capacity 2 into 4 and the autofill
    // 0.5 into 0.25.
    EXPECT_EQ(figures[0], figures[1]);
    EXPECT_FLOAT_EQ(2.0f, figures[0][0]);
    EXPECT_FLOAT_EQ(0.5f, figures[0][2]);
    // The triple holds 0.3 itself. The 0.1 that GetSampling answers by default is not part of this
    // figure, or it would be 0.03.
    EXPECT_FLOAT_EQ(0.3f, figures[0][3 * stETrafficBehaviour_SKI + 1]);
}

TEST_F(TraficSampler, PlusIsAShareOfThePopulation)
{
    AddLayer("Pop", {4.0f, 6.0f, 0.0f});
    AddLayer("Shops", {1.0f, 1.0f, 1.0f});
    AddLayer("Ski", {0.0f, 2.0f, 0.0f});
    // The "plus" layer comes before the population it depends on, so its value cannot be settled
    // in one pass in document order. "Nowhere" has no layer in the manager and still gets a
    // sample, of value 0, which keeps samples and configured layers aligned.
    Configure(Layer("plus", "Visitors", "0.5") + Layer("pop", "Pop", "1") + Layer("services", "Shops", "2") +
              Layer("gem", "Ski", "1") + Layer("pop", "Nowhere", "1"));
    lsnTraficSampling* sampling = Computed();
    ASSERT_NE(nullptr, sampling);
    const std::vector<lsnTraficSample>& samples = sampling->GetSamples();
    ASSERT_EQ(5u, samples.size());
    // Sums over the three sections times the multiplier: Pop is 4 + 6 + 0 = 10, Visitors 0.5 x 10
    // = 5, Shops 3 x 2 = 6 and Ski 2, together 23.
    EXPECT_FLOAT_EQ(5.0f, samples[0].m_fValue);
    EXPECT_FLOAT_EQ(10.0f, samples[1].m_fValue);
    EXPECT_FLOAT_EQ(6.0f, samples[2].m_fValue);
    EXPECT_FLOAT_EQ(2.0f, samples[3].m_fValue);
    EXPECT_FLOAT_EQ(0.0f, samples[4].m_fValue);
    EXPECT_FLOAT_EQ(10.0f, sampling->GetPopulation());
    EXPECT_FLOAT_EQ(2.0f, sampling->GetGem());
    EXPECT_TRUE(sampling->HasGem());
    EXPECT_FLOAT_EQ(23.0f, sampling->GetTotal());
    EXPECT_FLOAT_EQ(23.0f, sampling->GetPopulatedTotal());
    // No layer has behaviour queries, so the four kinds share equally, a quarter each.
    for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
        EXPECT_FLOAT_EQ(0.25f, sampling->GetShare((stETrafficBehaviour)kind));
    EXPECT_FALSE(sampling->Compute(nullptr));
    lsnTraficSampling::s_DestroySampling(sampling);
}

TEST_F(TraficSampler, CitizenShareDecidesWhichSamplesAreDrawn)
{
    AddLayer("Pop", {1.0f, 1.0f, 1.0f});
    AddLayer("Shops", {2.0f, 2.0f, 2.0f});
    struct Case
    {
        const char* percentage;
        bool population;
        const char* drawn; // layer name of every draw; null: none
    };
    // A share of 1.5 lies above a draw between 0 and 1 and a share of 0 is never exceeded from
    // below, so each case has a certain outcome. When citizens are chosen but the population is 0,
    // the answer is null; there is no fallback to Shops.
    const Case cases[] = {
        {"1.5", true, "Pop"},
        {"1.5", false, nullptr},
        {"0", true, "Shops"},
        {"0", false, "Shops"},
    };
    for (const Case& c : cases)
    {
        m_pSampler->Shutdown();
        // "Nowhere" has no layer, so the population sample exists but weighs nothing.
        Configure(std::string("<percentage_citizen>") + c.percentage + "</percentage_citizen>" +
                  (c.population ? Layer("pop", "Pop", "1") : Layer("pop", "Nowhere", "1")) +
                  Layer("services", "Shops", "1"));
        lsnTraficSampling* sampling = Computed();
        ASSERT_NE(nullptr, sampling);
        for (u32 draw = 0; draw < 50; ++draw)
        {
            const lsnTraficSample* sample = sampling->PickSampleByCitizenShare();
            if (!c.drawn)
                EXPECT_EQ(nullptr, sample) << c.percentage;
            else
            {
                ASSERT_NE(nullptr, sample) << c.percentage;
                EXPECT_STREQ(c.drawn, sample->m_pReferenceSample->m_fsName.c_str()) << c.percentage;
            }
        }
        lsnTraficSampling::s_DestroySampling(sampling);
    }
}

TEST_F(TraficSampler, SeededDrawsFollowTheWeights)
{
    AddLayer("A", {1.0f, 0.0f, 0.0f});
    AddLayer("B", {2.0f, 0.0f, 0.0f});
    AddLayer("C", {0.0f, 0.0f, 3.0f});
    Configure(Layer("pop", "A", "1") + Layer("services", "B", "1") + Layer("gem", "C", "1"));
    lsnTraficSampling* sampling = Computed();
    ASSERT_NE(nullptr, sampling);
    // Reseeding right before the draws keeps numbers taken earlier from shifting the sequence.
    m_pRandom->Reseed(77u);
    std::string drawn;
    for (u32 draw = 0; draw < 20; ++draw)
    {
        const lsnTraficSample* sample = sampling->PickSample();
        ASSERT_NE(nullptr, sample);
        drawn += sample->m_pReferenceSample->m_fsName.c_str();
    }
    // The same seed gives the same draws; each follows r = draw x total over A (1), B (2), C (3).
    m_pRandom->Reseed(77u);
    std::string expected;
    for (u32 draw = 0; draw < 20; ++draw)
    {
        // One number is taken per draw, so PickSample must do the same or the two sequences drift
        // apart. The bounds are running sums of the weights: r = 2.5 is past A's 1 and below 1 + 2
        // = 3, which gives B.
        const f32 r = m_pRandom->RandomFloat(6.0f);
        expected += r < 1.0f ? "A" : r < 3.0f ? "B" : "C";
    }
    EXPECT_EQ(expected, drawn);
    // The comparison above would still hold if the generator gave other numbers for this seed; the
    // literal sequence pins the generator as well.
    EXPECT_EQ(std::string("CACBCAACABCCBCCCBBCC"), drawn);
    lsnTraficSampling::s_DestroySampling(sampling);
}

TEST_F(TraficSampler, CastingMovesAlongTheDemographySubLayers)
{
    // Held by a raw pointer until AdoptLayer hands it to the manager. It stays usable here
    // afterwards, as the manager lives until TearDown.
    auto* demography = new slaLayerCombination();
    oxXML document;
    ASSERT_TRUE(document.Parse("<Layer>Demography<Type>COMBINATION</Type><Combination>"
                               "<Layer>Low<Weight>1</Weight></Layer><Layer>Mid<Weight>1</Weight></Layer>"
                               "<Layer>High<Weight>1</Weight></Layer></Combination></Layer>"));
    ASSERT_TRUE(demography->LoadFromXML(document.GetFirstChild()));
    m_pLayers->AdoptLayer(demography, "Demography");
    ASSERT_EQ(3u, demography->GetSubLayerNames().size());
    struct Case
    {
        const char* castings;
        const char* from;
        const char* to;
    };
    // A chance of 1.5 makes a step certain and 0 rules it out. The steps follow the sub-layer
    // order Low, Mid, High and stop at both ends. "high" is matched whatever its case, while a
    // name that is not a sub-layer, or an empty one, stays as it is.
    const Case cases[] = {
        {"<casting_up>0</casting_up><casting_down>0</casting_down>", "Mid", "Mid"},
        {"<casting_up>0</casting_up><casting_down>1.5</casting_down>", "Mid", "Low"},
        {"<casting_up>0</casting_up><casting_down>1.5</casting_down>", "high", "Mid"},
        {"<casting_up>0</casting_up><casting_down>1.5</casting_down>", "Low", "Low"},
        {"<casting_up>1.5</casting_up><casting_down>0</casting_down>", "Mid", "High"},
        {"<casting_up>1.5</casting_up><casting_down>0</casting_down>", "High", "High"},
        {"<casting_up>1.5</casting_up><casting_down>0</casting_down>", "Elsewhere", "Elsewhere"},
        {"<casting_up>1.5</casting_up><casting_down>0</casting_down>", "", ""},
    };
    for (const Case& c : cases)
    {
        Configure(c.castings);
        for (u32 draw = 0; draw < 20; ++draw)
        {
            // ApplyCasting changes the string in place, so each draw starts from a fresh copy;
            // reusing it would let High go on from Mid to Low.
            oxString culture(c.from);
            m_pSampler->ApplyCasting(culture);
            EXPECT_STREQ(c.to, culture.c_str()) << c.castings << " " << c.from;
        }
    }
}

TEST_F(TraficSampler, KindFourIsReported)
{
    Configure("");
    // COUNT is 4, one past the last kind. The getters answer 0 and log an assert instead of
    // reading beyond the triples, and the test can go on because the log only records it.
    EXPECT_FLOAT_EQ(0.0f, m_pSampler->GetCapacity(stETrafficBehaviour_COUNT));
    EXPECT_FLOAT_EQ(0.0f, m_pSampler->GetSampling(stETrafficBehaviour_COUNT));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "corruption.", "( _eBehaviour < stETrafficBehaviour_COUNT )"));
    lsnTraficSampling* sampling = Computed();
    ASSERT_NE(nullptr, sampling);
    // The sample set checks the kind itself and reports it with a text of its own, so both
    // messages are looked for.
    EXPECT_FLOAT_EQ(0.0f, sampling->GetShare(stETrafficBehaviour_COUNT));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTraficSampling] index out of bounds.",
                          "( _eBehaviour < stETrafficBehaviour_COUNT )"));
    lsnTraficSampling::s_DestroySampling(sampling);
}

TEST_F(TraficSampler, PropertiesAreBoundToTheMembers)
{
    mpPropertyTree settings;
    m_pSampler->RegisterProperties(&settings);
    // The paths cover both branches, "Live/Trafic" and "Live/Settings", and two kinds' own
    // entries, so unregistering has to clear more than one subtree.
    const char* paths[] = {
        "Live/Trafic/Percentage Casting n-1",
        "Live/Trafic/Percentage Citizen",
        "Live/Trafic/Sampling/BehaviourSettings/SKI/Sampling",
        "Live/Trafic/Sampling/BehaviourSettings/VEHICLE/Capacity",
        "Live/Settings/Capacity",
        "Live/Settings/Autofill",
    };
    for (const char* path : paths)
        EXPECT_NE(nullptr, settings.FindByPath(path)) << path;
    m_pSampler->UnregisterProperties(&settings);
    for (const char* path : paths)
        EXPECT_EQ(nullptr, settings.FindByPath(path)) << path;
}

TEST_F(TraficSampler, StartRegistersTheRenderQualitySettingsAndShutdownTakesThemBack)
{
    rsManager::Create();
    ASSERT_TRUE(rsManager::s_GetInstance());
    mpPropertyTree& tree = rsManager::s_GetInstance()->GetProperties();
    const char* paths[] = {"Live/Capacity", "Live/Sampling", "Live/Autofill", "Live/Enable"};
    // Absent before Start, so finding them afterwards shows that Start put them there.
    for (const char* path : paths)
        EXPECT_EQ(nullptr, tree.FindByPath(path)) << path;
    EXPECT_TRUE(m_pSampler->Start());
    for (const char* path : paths)
        EXPECT_NE(nullptr, tree.FindByPath(path)) << path;
    // Shutdown has to run while the render manager still exists, because it takes its entries out
    // of that manager's tree. The manager is destroyed last, and the tree reference must not be
    // used after that.
    m_pSampler->Shutdown();
    for (const char* path : paths)
        EXPECT_EQ(nullptr, tree.FindByPath(path)) << path;
    rsManager::Destroy();
}
