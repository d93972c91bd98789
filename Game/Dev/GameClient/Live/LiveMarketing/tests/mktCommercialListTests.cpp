/*
 * Exercises the commercial list: parsing XML into per-format weighted lists, drawing a picture
 * from them, and registering the default picture parameter. Most tests build a manager with a
 * fixed seed and a null list, feed it XML text through the small helpers, and compare the
 * resulting lists, the chosen name and the recorded log. Rejected input is judged by its log
 * entries as much as by the lists, so the log is cleared wherever a new count begins.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mktCommercial.h"
#include "mktCommercialManager.h"
#include "Param.h"
#include "ggParamCommercialPicture.h"
#include "ParamFactory.h"
#include "oxMem.h"

namespace
{
// Format to (file name, weight) pairs. The map sorts the formats by bytes, while each vector keeps
// the order of the entries within its format.
typedef std::map<std::string, std::vector<std::pair<std::string, f32>>> PdmLists;

// Copies the manager's lists into plain values, so that a whole expected result can be compared
// with one ==. On the way it checks that each commercial reports the format it is filed under.
PdmLists PdmListsOf(const mktCommercialManager& commercials)
{
    PdmLists out;
    for (const auto& [format, list] : commercials.GetFormats())
        for (const auto& commercial : list)
        {
            EXPECT_EQ(format, commercial->GetFormat());
            out[format].emplace_back(commercial->GetFilename(), commercial->GetWeight());
        }
    return out;
}

// The source name "pdm.xml" serves only for messages; the load error checked below quotes it.
u32 PdmLoad(mktCommercialManager& commercials, const std::string& text)
{
    return commercials.LoadCommercials(text.c_str(), (u32)text.size(), "pdm.xml");
}

// Both texts go in unescaped and untrimmed, which lets a row pass blanks, signs or path parts
// straight to the parser.
std::string PdmItem(const char* file, const char* part)
{
    return std::string("<Commercial><Filename>") + file + "</Filename><Part>" + part + "</Part></Commercial>";
}
} // namespace

// Table of documents with the lists, errors and assertions each must give. A bad entry costs one
// error and is left out, while its good neighbours stay: of the nine weights a_1 to a_9 only the
// last is kept, which makes eight errors, the entry without a Part included. The name without a
// format is the one row that also asserts.
TEST(mktCommercialList, ReadsWeightedListsByFormatAndLeavesOutBadEntries)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    struct Row
    {
        const char* m_szWhat;
        std::string m_sText;
        PdmLists m_Lists;
        u32 m_uErrors;
        u32 m_uAsserts;
    };
    const Row rows[] = {
        {"formats ordered by bytes, file order kept, names lower-case",
         "<Pdm>" + PdmItem("Wide_Cola.JPG", "0.5") + PdmItem("tall_shoes.jpg", "1") + PdmItem("wide_car.jpg", " 0.5 ") +
             "</Pdm>",
         {{"tall", {{"tall_shoes.jpg", 1.0f}}}, {"wide", {{"wide_cola.jpg", 0.5f}, {"wide_car.jpg", 0.5f}}}},
         0,
         0},
        {"element names compared without case, the others ignored",
         "<A><x><FILENAME>big_a.jpg</FILENAME><pArT>1</pArT><Note>z</Note></x></A>",
         {{"big", {{"big_a.jpg", 1.0f}}}},
         0,
         0},
        {"a folder below the list's own",
         "<A>" + PdmItem("wall/wide_a.jpg", "1") + "</A>",
         {{"wall/wide", {{"wall/wide_a.jpg", 1.0f}}}},
         0,
         0},
        {"broken XML", "<A><Commercial><Filename>a_b.jpg</Filename>", {}, 1, 0},
        {"no top-level element", "", {}, 1, 0},
        {"weights that are not positive numbers",
         "<A>" + PdmItem("a_1.jpg", "0") + PdmItem("a_2.jpg", "-0.5") + PdmItem("a_3.jpg", "half") +
             PdmItem("a_4.jpg", "0.5x") + PdmItem("a_5.jpg", "nan") + PdmItem("a_6.jpg", "inf") +
             PdmItem("a_7.jpg", "1e300") + "<C><Filename>a_8.jpg</Filename></C>" + PdmItem("a_9.jpg", "0.25") + "</A>",
         {{"a", {{"a_9.jpg", 0.25f}}}},
         8,
         0},
        {"names leaving the folder",
         "<A>" + PdmItem("../x_a.jpg", "1") + PdmItem("/etc/x_b", "1") + PdmItem("c:x_c.jpg", "1") +
             PdmItem("x/../../x_d.jpg", "1") + PdmItem("", "1") + "<C><Part>1</Part></C>" + PdmItem("x_ok.jpg", "1") +
             "</A>",
         {{"x", {{"x_ok.jpg", 1.0f}}}},
         6,
         0},
        {"a name without a format", "<A>" + PdmItem("plain.jpg", "1") + "</A>", {}, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        log.Clear();
        // A new manager for each row, so no list carries over from the row before.
        mktCommercialManager commercials(7u, nullptr);
        // The load returns the number of commercials kept over all formats, so the expected value
        // is the sum of the list sizes.
        u32 expected = 0;
        for (const auto& [format, list] : row.m_Lists)
            expected += (u32)list.size();
        EXPECT_EQ(expected, PdmLoad(commercials, row.m_sText));
        EXPECT_EQ(row.m_Lists, PdmListsOf(commercials));
        EXPECT_EQ(row.m_uErrors, log.CountFrom(oxLogType_ERROR, "Marketing"));
        EXPECT_EQ(row.m_uAsserts, log.CountAsserts());
        if (row.m_uAsserts)
        {
            EXPECT_TRUE(log.Has(oxLogType_ASSERT, "mktCommercial::SetFilename() wrong parameter!"));
        }
    }
    // The table only counts errors; here the message itself is checked, with the source name in
    // it.
    log.Clear();
    mktCommercialManager commercials(7u, nullptr);
    EXPECT_EQ(0u, PdmLoad(commercials, "<A><B>"));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "Could not load 'pdm.xml'"));
}

// Three entries above the limit give one error for the whole surplus, not one each. All names
// begin with "f_", so they share a single format.
TEST(mktCommercialList, ListLongerThanTheLimitKeepsItsHead)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    std::string text = "<A>";
    for (u32 i = 0; i < mktCommercialManager::s_uMaxCommercials + 3; ++i)
        text += PdmItem(("f_" + std::to_string(i) + ".jpg").c_str(), "1");
    text += "</A>";
    mktCommercialManager commercials(7u, nullptr);
    EXPECT_EQ(mktCommercialManager::s_uMaxCommercials, PdmLoad(commercials, text));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST(mktCommercialList, PickTakesTheFirstRunningSumAboveTheDraw)
{
    tfEnsureStringTable();
    mktCommercialManager commercials(7u, nullptr);
    ASSERT_EQ(3u, PdmLoad(commercials, "<A>" + PdmItem("w_a.jpg", "0.25") + PdmItem("w_b.jpg", "0.25") +
                                           PdmItem("w_c.jpg", "0.5") + "</A>"));
    const mktCommercialManager::Commercials& list = commercials.GetFormats().at("w");
    const std::pair<f32, s32> rows[] = {{0.0f, 0}, {0.2499f, 0}, {0.25f, 1}, {0.4999f, 1},
                                        {0.5f, 2}, {0.99f, 2},   {1.0f, -1}, {1.5f, -1}};
    for (const auto& [draw, index] : rows)
    {
        SCOPED_TRACE(draw);
        // Starts at a value no sum of weights can have, so the check below proves that s_Pick
        // wrote the total.
        f32 sum = -1.0f;
        EXPECT_EQ(index, mktCommercialManager::s_Pick(list, draw, sum));
        if (index < 0)
        {
            EXPECT_FLOAT_EQ(1.0f, sum);
        }
    }
}

// Two managers with the same seed must choose alike at every step, which holds only while both are
// asked equally often. The frequencies then have to follow the weights.
TEST(mktCommercialList, SeededDrawFollowsTheWeightsAndCountsChoices)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    const std::string text =
        "<A>" + PdmItem("w_a.jpg", "0.25") + PdmItem("w_b.jpg", "0.25") + PdmItem("w_c.jpg", "0.5") + "</A>";
    mktCommercialManager first(1234u, nullptr);
    mktCommercialManager second(1234u, nullptr);
    PdmLoad(first, text);
    PdmLoad(second, text);
    std::map<std::string, u32> seen;
    const u32 draws = 4000;
    for (u32 i = 0; i < draws; ++i)
    {
        const std::string picture = first.ChooseCommercial("f_mkt_pub_w.sgbin");
        EXPECT_EQ(picture, second.ChooseCommercial("f_mkt_pub_w.sgbin"));
        ++seen[picture];
    }
    EXPECT_EQ(3u, seen.size());
    // 4000 draws at weights 0.25, 0.25 and 0.5 give about 1000, 1000 and 2000. The tolerance of
    // 150 is over four standard deviations (about 27 and 32), and the fixed seed makes the outcome
    // repeatable.
    EXPECT_NEAR(1000.0, seen["w_a.jpg"], 150.0);
    EXPECT_NEAR(1000.0, seen["w_b.jpg"], 150.0);
    EXPECT_NEAR(2000.0, seen["w_c.jpg"], 150.0);
    for (const auto& commercial : first.GetFormats().at("w"))
        EXPECT_EQ(seen[commercial->GetFilename()], commercial->GetTimesChosen());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// Formats found in the furniture name are tried in byte order, so "big" comes before "wide"
// whatever their order in the list. A format whose weights add up to almost nothing asserts and
// hands over to the next one.
TEST(mktCommercialList, ChoiceGoesOnToTheNextFormatAndFailsWhenNothingFits)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    struct Row
    {
        const char* m_szWhat;
        std::string m_sText;
        const char* m_szFurniture;
        std::vector<std::string> m_vAllowed; // empty: nothing fits
        bool m_bShortFormat;
    };
    const Row rows[] = {
        {"two matching formats: the first in byte order",
         "<A>" + PdmItem("wide_a.jpg", "1") + PdmItem("big_b.jpg", "1") + "</A>",
         "f_mkt_pub_big_wide",
         {"big_b.jpg"},
         false},
        {"a format adding up to nothing: the next one",
         "<A>" + PdmItem("big_b.jpg", "0.000001") + PdmItem("wide_a.jpg", "1") + "</A>",
         "f_mkt_pub_big_wide",
         {"wide_a.jpg"},
         true},
        {"format match is case-sensitive", "<A>" + PdmItem("wide_a.jpg", "1") + "</A>", "F_MKT_PUB_WIDE", {}, false},
        {"no format in the name", "<A>" + PdmItem("wide_a.jpg", "1") + "</A>", "f_mkt_pub_tall", {}, false},
        {"no list", "", "f_mkt_pub_tall", {}, false},
        {"only a short format", "<A>" + PdmItem("big_b.jpg", "0.000001") + "</A>", "f_mkt_pub_big", {}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        mktCommercialManager commercials(99u, nullptr);
        PdmLoad(commercials, row.m_sText);
        // Cleared after the load, because the row without a list already reports an error while
        // loading and only the choice is counted here.
        log.Clear();
        const std::string picture = commercials.ChooseCommercial(row.m_szFurniture);
        if (row.m_vAllowed.empty())
        {
            // When nothing fits, the furniture name comes back unchanged, with exactly one error.
            EXPECT_EQ(row.m_szFurniture, picture);
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Unable to choose a Commercial texture"));
        }
        else
        {
            EXPECT_EQ(row.m_vAllowed.front(), picture);
            EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        }
        // Checked for both outcomes: a short total is reported whether or not a later format
        // supplies a picture.
        EXPECT_EQ(row.m_bShortFormat,
                  log.Has(oxLogType_ASSERT, "Total PDM == 0.000001 instead of 1.0 for format 'big'"));
    }
}

// No text is loaded by the test, so the "pub" format has to come from the default constructor. The
// ASSERT stops early if it's missing, as the choice would then just return the furniture name.
TEST(mktCommercialList, ShippedListDressesAdvertisingFurniture)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktCommercialManager commercials;
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    ASSERT_EQ(1u, commercials.GetFormats().count("pub"));
    EXPECT_EQ("pub_default.jpg", commercials.ChooseCommercial("data/gfx/furniture/f_mkt_pub_wall.sgbin"));
}

// The parameter name is unknown to a new factory, can be created after the registration, and a
// second registration is refused with false.
TEST(mktCommercialList, DefaultPictureParameterIsRegisteredOnce)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    ShaderDx11::ParamFactory factory;
    const oxVString none;
    EXPECT_EQ(nullptr, factory.Create(oxString("ComDiffTex"), nullptr, oxString(), none));
    EXPECT_TRUE(mktCommercialManager::s_RegisterDefaultPicture(factory));
    ShaderDx11::Param* param = factory.Create(oxString("ComDiffTex"), nullptr, oxString(), none);
    ASSERT_NE(nullptr, param);
    EXPECT_NE(nullptr, dynamic_cast<ggParamCommercialPicture*>(param));
    // The test owns the created parameter and has to free it.
    OX_DELETE(param);
    EXPECT_FALSE(mktCommercialManager::s_RegisterDefaultPicture(factory));
}
