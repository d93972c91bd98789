#include <gtest/gtest.h>

#include <map>
#include <string>

#include "clExpression.h"

namespace
{
TEST(clExpression, ParsingFindsTheFirstOperatorAndKeepsEveryCharacter)
{
    clExpressionPtr equal = clExpression::s_Create("/type==car!=bus", "casting");
    ASSERT_NE(nullptr, equal);
    EXPECT_EQ("casting/type", equal->GetLeft());
    EXPECT_EQ("car!=bus", equal->GetRight());
    EXPECT_FALSE(equal->IsNegated());
    clExpressionPtr different = clExpression::s_Create(" /type != car", "");
    ASSERT_NE(nullptr, different);
    EXPECT_EQ(" /type ", different->GetLeft());
    EXPECT_EQ(" car", different->GetRight());
    EXPECT_TRUE(different->IsNegated());
    EXPECT_EQ(nullptr, clExpression::s_Create("/type=car", "casting"));
    EXPECT_EQ(nullptr, clExpression::s_Create("", "casting"));
    EXPECT_EQ(nullptr, clExpression::s_Create(nullptr, "casting"));
}

TEST(clExpression, EvaluationComparesWithoutCaseAndCountsAMissingPropertyAsNone)
{
    const struct
    {
        const char* text;
        const char* value; // null: the owner has no such property
        bool expected;
    } rows[] = {
        {"/type==car,bus", "BUS", true},    {"/type!=car,bus", "Truck", true}, {"/type!=car,bus", "car", false},
        {"/type==car", "truck", false},     {"/type==", "anything", true},     {"/type!=", "anything", true},
        {"/type==none", nullptr, true},     {"/type!=none", nullptr, false},   {"/type==NONE", nullptr, false},
        {"/type==car", nullptr, false},     {"/type!=car", nullptr, true},     {"/type==car,none", nullptr, true},
        {"/type==car,NONE", nullptr, true}, {"/type!=car,bus", nullptr, true}, {"/type!=car,none", nullptr, false},
    };
    for (const auto& row : rows)
    {
        std::map<std::string, std::string> keys;
        if (row.value)
            keys["casting/type"] = row.value;
        const clExpression::PropertyReader reader = [&keys](const std::string& path, std::string& out) {
            auto found = keys.find(path);
            if (found == keys.end())
                return false;
            out = found->second;
            return true;
        };
        clExpressionPtr expression = clExpression::s_Create(row.text, "casting");
        ASSERT_NE(nullptr, expression) << row.text;
        EXPECT_EQ(row.expected, expression->Evaluate(&reader)) << row.text << " on " << (row.value ? row.value : "-");
    }
    EXPECT_FALSE(clExpression::s_Create("/type==none", "casting")->Evaluate(nullptr));
}
} // namespace
