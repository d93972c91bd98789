// The layer base: its four enumerations, the common children of a Layer element and
// the common chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "ctTagManager.h"
#include "slaLayerSoilMap.h"
#include "slaLayerTestKit.h"
#include "strTrackManager.h"

namespace
{
class LayerBase : public slaLayerTest
{};

// The base part of a layer alone, written or read.
bool BasePart(slaLayerBase& layer, oxStreamIO& stream, cbSave& save)
{
    // The qualified name switches off virtual dispatch, so only the base's chunk is handled,
    // whatever the class of the layer adds to it.
    return layer.slaLayerBase::Serialize(stream, save);
}
} // namespace

TEST_F(LayerBase, EnumerationsReadByName)
{
    auto& names = *oxEnumText<slaELayerName>::s_GetInstance();
    // The names run from -1 to 46: UNKNOWED, the values 0 to 45, and COUNT, which makes 48
    // entries.
    EXPECT_EQ(48u, names.GetValueMap().size()); // UNKNOWED, 46 names and COUNT
    EXPECT_STREQ("Heightmap", slaGetLayerNameText(slaELayerName_Heightmap));
    // 45 is the last value before COUNT, so a name inserted or lost anywhere in the list shifts
    // this text.
    EXPECT_STREQ("Array_PollutionAirWindOnly", slaGetLayerNameText((slaELayerName)45));
    EXPECT_STREQ("UNKNOWED", slaGetLayerNameText(slaELayerName_UNKNOWED));
    EXPECT_EQ(46, (s32)slaELayerName_COUNT);
    EXPECT_EQ(15, (s32)slaELayerName_Heightmap);
    EXPECT_EQ(29, (s32)slaELayerName_Soilmap);
    // The null pointer is never a value here: its type alone picks the overload for the
    // enumeration.
    const char* const* declarations = oxEnumGetDeclaration((slaELayerName*)nullptr);
    EXPECT_STREQ("slaELayerName_UNKNOWED = -1", declarations[0]);
    EXPECT_STREQ("slaELayerMode_SUM = 0", oxEnumGetDeclaration((slaELayerMode*)nullptr)[0]);
    // Entries are listed by position, not by value. This enumeration starts at -1, so its value 0
    // is at position 1, whereas slaELayerMode starts at 0 and has SUM at position 0.
    EXPECT_STREQ("slaETLayerComputation_NONE = -1", oxEnumGetDeclaration((slaETLayerComputation*)nullptr)[0]);
    EXPECT_STREQ("slaETLayerComputation_TLayerComp0 = 0", oxEnumGetDeclaration((slaETLayerComputation*)nullptr)[1]);
    // A start value no enumerator has, so that a FromText which answers true without writing is
    // noticed.
    s32 value = -5;
    EXPECT_TRUE(oxEnumText<slaELayerType>::s_GetInstance()->FromText("BITMAP", value));
    EXPECT_EQ(7, value);
    EXPECT_TRUE(oxEnumText<slaETLayerComputation>::s_GetInstance()->FromText("TLayerTrafic", value));
    EXPECT_EQ(3, value);
}

TEST_F(LayerBase, CommonChildren)
{
    struct Case
    {
        const char* body;
        slaELayerMode mode;
        f32 rangeMin, rangeMax;
        u32 modulo;
    };
    // Mode is read by name or by number, and the element's name without regard to case. A text
    // that is neither, or a number past the modes such as 7, leaves SUM. The two ends of Range are
    // read separately, so giving only max 40 keeps min at 0.
    const Case cases[] = {
        {"", slaELayerMode_SUM, 0.0f, 100.0f, 0xFFFFFFFFu},
        {"<Mode>MAX</Mode>", slaELayerMode_MAX, 0.0f, 100.0f, 0xFFFFFFFFu},
        {"<mode>1</mode>", slaELayerMode_MAX, 0.0f, 100.0f, 0xFFFFFFFFu},
        {"<Mode>junk</Mode>", slaELayerMode_SUM, 0.0f, 100.0f, 0xFFFFFFFFu},
        {"<Mode>7</Mode><Range><max>40</max></Range>", slaELayerMode_SUM, 0.0f, 40.0f, 0xFFFFFFFFu},
        {"<Range><min>-5</min></Range><RefreshStepModulo>10</RefreshStepModulo>", slaELayerMode_SUM, -5.0f, 100.0f,
         10u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        // A fresh layer for each case, so that a value left by the previous one cannot pass for a
        // default.
        slaLayerSoilMap layer;
        ASSERT_TRUE(layer.LoadFromXML(Element(std::string("<Layer>L") + c.body + "</Layer>")));
        EXPECT_EQ(c.mode, layer.GetMode());
        EXPECT_EQ(c.rangeMin, layer.GetRangeMin());
        EXPECT_EQ(c.rangeMax, layer.GetRangeMax());
        EXPECT_EQ(c.modulo, layer.GetRefreshStepModulo());
    }

    slaLayerSoilMap layer;
    ASSERT_TRUE(layer.LoadFromXML(Element("<Layer>L<Color>10, 20, 30</Color><Gradient>0.5</Gradient><Alpha>0.25</Alpha>"
                                          "<SpecificGemTimer>GemSki</SpecificGemTimer></Layer>")));
    EXPECT_EQ(10, layer.GetColor().r);
    EXPECT_EQ(30, layer.GetColor().b);
    // The text gives three components only; alpha is then 255, fully opaque.
    EXPECT_EQ(255, layer.GetColor().a);
    EXPECT_EQ(0.5f, layer.GetGradient());
    EXPECT_EQ(0.25f, layer.GetAlpha());
    EXPECT_STREQ("GemSki", layer.GetSpecificGemTimer().c_str());

    tfRecordingLog log;
    // A null element is reported and refused before anything is changed: the gradient of the load
    // above is still there afterwards.
    EXPECT_FALSE(layer.LoadFromXML(nullptr));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "[slaLayerBase] : XMLNode is NULL", "_pXMLNode != NULL"));
    EXPECT_EQ(0.5f, layer.GetGradient());
}

TEST_F(LayerBase, RestrictedVehiclesFromTheTags)
{
    // This recorder covers the setup; the reports counted further down come from each case's own
    // log.
    tfRecordingLog setupLog;
    ceTestWorld world;
    ctTagManager tags;
    tags.Init();
    oxXML document;
    ASSERT_TRUE(document.Parse("<Tags><Vehicle><Car/><Bus/><Tram/></Vehicle></Tags>"));
    u32 family = 0x80000000u;
    // Each family under Tags gets one bit, starting at the top one and moving right. Vehicle is
    // the only family here, so it is loaded with 0x80000000.
    for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
    {
        tags.DeclareTag(root->GetName())->Load(*root, nullptr, family);
        family >>= 1;
    }
    strTrackManager tracks;
    tracks.SetConfigFile("");
    tracks.Init();
    cmIgniteContext context;
    tracks.Ignite(context);
    // The ids are asked for by name rather than written as numbers, so the test does not depend on
    // how the vehicles are numbered.
    const u32 bus = tracks.GetVehicleTypeId("Bus", false);
    const u32 tram = tracks.GetVehicleTypeId("Tram", false);

    struct Case
    {
        const char* body;
        std::vector<s32> ids;
        size_t reports;
    };
    // Commas, semicolons and spaces all separate names. The ids keep the order of the text, Tram
    // before Bus, although Bus is declared first. The unknown name is dropped with one report and
    // does not fail the load.
    const Case cases[] = {
        {"<RestrictedVehiclePropagation>Tram, Bus;Nope</RestrictedVehiclePropagation>", {(s32)tram, (s32)bus}, 1},
        {"<RestrictedVehiclePropagation></RestrictedVehiclePropagation>", {}, 0},
        {"", {}, 0},
    };
    slaLayerSoilMap layer; // reloaded: a Layer without the child empties the list
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        tfRecordingLog log;
        ASSERT_TRUE(layer.LoadFromXML(Element(std::string("<Layer>L") + c.body + "</Layer>")));
        EXPECT_EQ(c.ids, std::vector<s32>(layer.GetRestrictedVehicles().begin(), layer.GetRestrictedVehicles().end()));
        EXPECT_EQ(c.reports, log.Count(oxLogType_ERROR_BUILD, "Unknown vehicle <Nope>, check Tags.cfg"));
    }
    // Taken down in the reverse of the order they were started: the track manager goes while the
    // tags still exist.
    tracks.Stop();
    tracks.Exit();
    tags.Exit();
}

TEST_F(LayerBase, CommonChunkAndOlderOnes)
{
    ceTestWorld world;
    ceEntityPrototype* first = world.AddPrototype(nullptr, {}, false);
    ceEntityPrototype* second = world.AddPrototype(nullptr, {}, false);
    slaLayerSoilMap layer;
    layer.SetEnabled(false);
    layer.GetShapedPrototypes().push_back(first);
    layer.GetShapedPrototypes().push_back(second);
    // The prototypes are registered on a stream of their own: the chunk holds their ids 1 and 2.
    auto registrations = NewWriter();
    // The same save has to be used for the registrations and for the layer, since it is what knows
    // which id each prototype was given. Only its stream is changed in between.
    cbSave writing(E_SAVE_VERSION, 0);
    writing.SetStream(registrations);
    writing.RegisterObject(first, ceSaveTag::E_PROTOTYPE);
    writing.RegisterObject(second, ceSaveTag::E_PROTOTYPE);
    auto out = NewWriter();
    writing.SetStream(out);
    ASSERT_TRUE(BasePart(layer, *out, writing));
    tfExpectGolden(Golden("layer_base_v3.bin"), BytesOf(*out));

    // Read back with id 1 a prototype and id 2 another kind of object, registered before
    // the chunk or later in the save, then with no object registered at all: entries are
    // resolved once the save's pointers are, and mistagged and unknown ids are dropped.
    const std::vector<u8> golden = ReadGoldenBytes("layer_base_v3.bin");
    // Only the address matters: it stands for an object registered under a tag that is not
    // E_PROTOTYPE.
    int other = 0;
    enum class Registered
    {
        BEFORE,
        LATER,
        NEVER
    };
    struct Reading
    {
        Registered registered;
        size_t kept;
        size_t errors;
    };
    // With both ids registered, the prototype is kept and the mistagged object costs one error,
    // whether it came early or late. Ids that nothing registered are dropped without an error.
    for (const Reading& r :
         {Reading{Registered::BEFORE, 1, 1}, Reading{Registered::LATER, 1, 1}, Reading{Registered::NEVER, 0, 0}})
    {
        SCOPED_TRACE((int)r.registered);
        tfRecordingLog log;
        cbSave reading(E_SAVE_VERSION, 0);
        // When reading, RegisterObject takes the object's id from the stream, so these two words
        // give first the id 1 and other the id 2.
        u32 ids[2] = {1, 2};
        const auto registerBoth = [&] {
            reading.SetStream(ReaderOf(ids, sizeof(ids)));
            reading.RegisterObject(first, ceSaveTag::E_PROTOTYPE);
            reading.RegisterObject(&other, 0x1234u);
        };
        if (r.registered == Registered::BEFORE)
            registerBoth();
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        // registerBoth leaves the save on the stream of ids, so the chunk's stream is set after it
        // and not before.
        reading.SetStream(in);
        slaLayerSoilMap read;
        ASSERT_TRUE(BasePart(read, *in, reading));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_FALSE(read.IsEnabled());
        // An id already registered is settled during the read, even the mistagged one; an id not
        // known yet waits, here both of them.
        EXPECT_EQ(r.registered == Registered::BEFORE ? 0u : 2u, reading.GetPendingCount());
        if (r.registered == Registered::LATER)
            registerBoth();
        // Resolving has to come before dropping. In the LATER case the entry of first is still
        // open until this call, and dropping earlier would lose it.
        reading.ResolvePointers(true);
        read.DropUnresolvedShapedPrototypes();
        ASSERT_EQ(r.kept, read.GetShapedPrototypes().size());
        if (r.kept)
        {
            EXPECT_EQ(first, read.GetShapedPrototypes()[0]);
        }
        // Resolving empties the waiting list even when no object was found, as in the NEVER case.
        EXPECT_EQ(0u, reading.GetPendingCount());
        EXPECT_EQ(r.errors, log.Count(oxLogType_ERROR));
    }

    // Version 2 (flag, no list) and version 1 (a byte that always means enabled).
    struct Old
    {
        u16 version;
        u8 flag;
        bool enabled;
    };
    for (const Old& o : {Old{2, 0, false}, Old{2, 1, true}, Old{1, 0, true}})
    {
        SCOPED_TRACE(o.version);
        auto old = NewWriter();
        {
            cbSerializeTag chunk(*old, o.version);
            u8 flag = o.flag;
            old->SerializeU8(flag);
        }
        cbSave save(E_SAVE_VERSION, 0);
        auto in = ReaderOf(*old);
        slaLayerSoilMap read;
        // The flag starts as the opposite of what is expected, so only the read can make the check
        // pass.
        read.SetEnabled(!o.enabled);
        // This entry stands in for a list filled earlier: reading a chunk without a list must
        // leave it alone, not clear it.
        read.GetShapedPrototypes().push_back(first);
        ASSERT_TRUE(BasePart(read, *in, save));
        EXPECT_EQ(o.enabled, read.IsEnabled());
        EXPECT_EQ(1u, read.GetShapedPrototypes().size()); // no list before version 3
        EXPECT_EQ(in->GetSize(), in->Tell());
    }

    // A count past the chunk's end is refused.
    auto bad = NewWriter();
    {
        // The chunk ends right after the count, so not one of the 1000 ids it announces is there.
        // The read must fail with a single error.
        cbSerializeTag chunk(*bad, 3);
        u8 flag = 1;
        u32 count = 1000;
        bad->SerializeU8(flag);
        bad->SerializeU32(count);
    }
    tfRecordingLog log;
    cbSave save(E_SAVE_VERSION, 0);
    auto in = ReaderOf(*bad);
    slaLayerSoilMap read;
    EXPECT_FALSE(BasePart(read, *in, save));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}
