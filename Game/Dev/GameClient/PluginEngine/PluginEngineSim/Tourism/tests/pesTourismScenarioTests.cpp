// Tourism scenarios: the key of a parameter name, the typed parameters of a
// scenario element, its criterion and the float lookups of the rules.
#include <gtest/gtest.h>

#include <boost/container_hash/hash.hpp>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "pesScenario.h"

namespace
{
// The classic combine of Boost (its generic template), applied over the name
// as signed bytes and then once into a zero seed.
u32 pesBoostClassicKey(const std::string& name)
{
    // Unsigned 32-bit arithmetic wraps on overflow, which the hash relies on.
    boost::uint32_t hash = 0;
    // The cast through signed char extends the sign: byte 0xC3 becomes -61 and enters as
    // 0xFFFFFFC3. Without it the result for names beyond ASCII would depend on whether the
    // platform's char is signed.
    for (char c : name)
        boost::hash_detail::hash_combine_impl<boost::uint32_t>(hash, (boost::uint32_t)(s32)(signed char)c);
    boost::uint32_t seed = 0;
    // Combines the finished hash once more, so an empty name gives 0x9e3779b9 and not 0. The
    // explicit template argument selects the function template over any plain overload for 32-bit
    // values.
    boost::hash_detail::hash_combine_impl<boost::uint32_t>(seed, hash);
    return seed;
}
} // namespace

class TourismParamsScenario : public sbSimTest
{
protected:
    // Parses a scenario element; Create's answer.
    bool Read(const std::string& body, pesScenario& out)
    {
        // The document is a member because Create receives a node inside it; it lives until the
        // next Read or the end of the test.
        m_Document = std::make_unique<oxXML>();
        // Text that does not parse also answers false, so a test expecting failure needs a
        // well-formed body to prove anything about Create.
        if (!m_Document->Parse(("<Scenario>" + body + "</Scenario>").c_str()))
            return false;
        return out.Create(*m_Document->GetFirstChild());
    }
    static std::string Param(const char* tag, const char* name, const char* value)
    {
        return std::string("<") + tag + "><Name>" + name + "</Name><Value>" + value + "</Value></" + tag + ">";
    }
    std::unique_ptr<oxXML> m_Document;
};

TEST_F(TourismParamsScenario, KeysFollowTheBoostCombine)
{
    // The last name holds bytes above 0x7F and so checks the sign extension; the other two are
    // plain ASCII.
    for (const char* name : {"TouristIncoming", "MoneyPerTourist", "\xC3\xA9t\xC3\xA9"})
        EXPECT_EQ(pesBoostClassicKey(name), pesScenarioKey(name)) << name;
    EXPECT_EQ(0x9e3779b9u, pesScenarioKey(""));
    // Parameter names keep their case in the key, unlike the Name and Value tags, which are
    // matched without case.
    EXPECT_NE(pesScenarioKey("Money"), pesScenarioKey("money"));
}

TEST_F(TourismParamsScenario, ParametersAreReadByTheirTag)
{
    struct Row
    {
        const char* name;
        std::string element;
        bool read;
        pesScenario::Value value;
    };
    // A signed integer or float without a number is refused, while an unsigned one reads leading
    // digits: " 42abc" gives 42 and "abc" gives 0, and just a blank text fails. For a bool, "1" is
    // read successfully but as false. Rows that are not read carry an empty value, which is not
    // compared.
    const Row rows[] = {
        {"int", Param("ParamInt", "A", "-12"), true, pesScenario::Value(s32(-12))},
        {"int without a number", Param("ParamInt", "A", "x"), false, pesScenario::Value()},
        {"uint stops at a letter", Param("ParamUInt", "A", " 42abc"), true, pesScenario::Value(u32(42))},
        {"uint of letters is 0", Param("ParamUInt", "A", "abc"), true, pesScenario::Value(u32(0))},
        {"uint of nothing", Param("ParamUInt", "A", "  "), false, pesScenario::Value()},
        {"float", Param("ParamFloat", "A", "0.25"), true, pesScenario::Value(0.25f)},
        {"float without a number", Param("ParamFloat", "A", "x"), false, pesScenario::Value()},
        {"empty string", Param("ParamString", "A", ""), true, pesScenario::Value(oxString(""))},
        {"TRUE", Param("ParamBool", "A", "TRUE"), true, pesScenario::Value(true)},
        {"1 is false", Param("ParamBool", "A", "1"), true, pesScenario::Value(false)},
        {"0 is false", Param("ParamBool", "A", "0"), true, pesScenario::Value(false)},
        {"unknown tag", Param("ParamDouble", "A", "1"), false, pesScenario::Value()},
        {"no value", "<ParamInt><Name>A</Name></ParamInt>", false, pesScenario::Value()},
        {"names without case", "<ParamInt><NAME>A</NAME><value>3</value></ParamInt>", true, pesScenario::Value(s32(3))},
    };
    for (const Row& row : rows)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(row.element.c_str())) << row.name;
        u32 key = 0;
        pesScenario::Value value;
        EXPECT_EQ(row.read, pesScenario::s_ReadParam(*document.GetFirstChild(), key, value)) << row.name;
        // After a refused element neither the key nor the value is checked.
        if (row.read)
        {
            EXPECT_TRUE(value == row.value) << row.name;
            EXPECT_EQ(pesScenarioKey("A"), key) << row.name;
        }
    }
}

TEST_F(TourismParamsScenario, ScenariosKeepTheirFirstCriterionAndTheirParameters)
{
    pesScenario scenario;
    // Two criteria are given to show that the first, 150, wins over 900.
    ASSERT_TRUE(Read("<Name>Small</Name><CriteriaList>" + Param("ParamUInt", "Pop", "150") +
                         Param("ParamUInt", "Pop", "900") + "</CriteriaList><ParamList>" +
                         Param("ParamFloat", "Rate", "0.5") + Param("ParamInt", "Count", "7") +
                         Param("ParamString", "Text", "") + "</ParamList>",
                     scenario));
    EXPECT_STREQ("Small", scenario.GetName().c_str());
    EXPECT_EQ(150u, scenario.GetCriterion());
    // Counts the entries of ParamList; the criteria are not among them.
    EXPECT_EQ(3u, scenario.GetParamCount());
    EXPECT_EQ(0.5f, scenario.GetParamFloat(pesScenarioKey("Rate")));
    // An integer parameter is converted to float by the lookup.
    EXPECT_EQ(7.0f, scenario.GetParamFloat(pesScenarioKey("Count")));
    // Created after the successful lookups so that it records the failing ones below.
    tfRecordingLog log;
    EXPECT_EQ(0.0f, scenario.GetParamFloat(pesScenarioKey("Missing")));
    EXPECT_EQ(0.0f, scenario.GetParamFloat(pesScenarioKey("Missing")));
    EXPECT_EQ(0.0f, scenario.GetParamFloat(pesScenarioKey("Text")));
    // Three lookups without a number return 0 but leave two warnings, so a result of 0 does not
    // imply one warning per call.
    EXPECT_EQ(2u, log.CountFrom(oxLogType_WARNING, "SIMTOURIST"));
}

TEST_F(TourismParamsScenario, FaultyScenariosFail)
{
    struct Row
    {
        const char* name;
        std::string body;
        bool created;
        u32 params;
    };
    // The name has to come first: an empty ParamList fails before it and passes after it. In the
    // duplicate row X=1 is stored, the second X ends the list and Y is not reached, so one
    // parameter remains although Create fails.
    const Row rows[] = {
        {"empty ParamList first", "<ParamList></ParamList><Name>A</Name>", false, 0},
        {"empty ParamList after the name", "<Name>A</Name><ParamList></ParamList>", true, 0},
        {"duplicate key ends the list",
         "<Name>A</Name><ParamList>" + Param("ParamInt", "X", "1") + Param("ParamInt", "X", "2") +
             Param("ParamInt", "Y", "3") + "</ParamList>",
         false, 1},
        {"a faulty parameter", "<Name>A</Name><ParamList>" + Param("ParamInt", "X", "no") + "</ParamList>", false, 0},
        {"unknown tag first", "<Other/><Name>A</Name>", false, 0},
        {"unknown tag later", "<Name>A</Name><Other/>", false, 0},
        {"criterion without child", "<Name>A</Name><CriteriaList></CriteriaList>", false, 0},
    };
    for (const Row& row : rows)
    {
        tfRecordingLog log;
        pesScenario scenario;
        EXPECT_EQ(row.created, Read(row.body, scenario)) << row.name;
        // Also checked for failed scenarios, which keep the parameters read before the fault.
        EXPECT_EQ(row.params, scenario.GetParamCount()) << row.name;
        // Derives the expected error from the body, so a new row with an Other tag needs no
        // additional column; the remaining rows must not log this message.
        const bool unknown = row.body.find("Other") != std::string::npos;
        EXPECT_EQ(unknown ? 1u : 0u, log.Count(oxLogType_ERROR, "pesScenario::Create : unknwon Other tag")) << row.name;
    }
}
