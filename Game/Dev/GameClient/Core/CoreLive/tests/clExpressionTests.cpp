/*
 * Checks how clExpression splits a text into a prefixed path, an operator and a right operand, and
 * what the result evaluates to. Each evaluation row runs against two owners holding the same data,
 * a reader callback and a property set filled from XML, and both must agree. The last test covers
 * owners that are null, empty or hold a value that cannot be read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "clExpression.h"
#include "clPropertySet.h"
#include "oxXML.h"

namespace
{
TEST(clExpression, ParsingFindsTheFirstOperatorAndKeepsEveryCharacter)
{
    tfEnsureStringTable();
    // The == comes before the !=, so the cut is made there and the second operator stays in the
    // right operand as plain text. The prefix is put straight in front of the path: casting and
    // /type give casting/type.
    clExpressionPtr equal = clExpression::s_Create("/type==car!=bus", "casting");
    ASSERT_NE(nullptr, equal);
    EXPECT_STREQ("casting/type", equal->GetLeft().c_str());
    EXPECT_STREQ("car!=bus", equal->GetRight().c_str());
    EXPECT_FALSE(equal->IsNegated());
    // Spaces are part of the operands and are not trimmed, so a path written with them keeps them.
    clExpressionPtr different = clExpression::s_Create(" /type != car", "");
    ASSERT_NE(nullptr, different);
    EXPECT_STREQ(" /type ", different->GetLeft().c_str());
    EXPECT_STREQ(" car", different->GetRight().c_str());
    EXPECT_TRUE(different->IsNegated());
    // A null prefix works like an empty one, and an operator at the very end gives an empty right
    // operand instead of a failed parse.
    clExpressionPtr open = clExpression::s_Create("/type==", nullptr);
    ASSERT_NE(nullptr, open);
    EXPECT_STREQ("/type", open->GetLeft().c_str());
    EXPECT_TRUE(open->GetRight().IsEmpty());
    // Operands are interned: equal texts share one handle.
    EXPECT_EQ(oxFixedString("casting/type"), equal->GetLeft());
    // A single = is no operator, and a text without an operator yields no expression.
    EXPECT_EQ(nullptr, clExpression::s_Create("/type=car", "casting"));
    EXPECT_EQ(nullptr, clExpression::s_Create("", "casting"));
    EXPECT_EQ(nullptr, clExpression::s_Create(nullptr, "casting"));
}

// Each row is evaluated on a reader and on a free-form set holding the same casting keys.
TEST(clExpression, EvaluationComparesWithoutCaseAndCountsAMissingPropertyAsNone)
{
    tfEnsureStringTable();
    // Items of a list are compared whole: ca does not match car. A missing property answers to the
    // word none; alone it must be in lower case (NONE gives false), but after a comma NONE matches
    // as well, and none with a trailing comma does not. An empty right operand is true on a
    // present value for both operators; on a missing one, == gives false and != gives true.
    const struct
    {
        const char* text;
        const char* value; // null: the owner has no such property
        bool expected;
    } rows[] = {
        {"/type==car,bus", "BUS", true},    {"/type!=car,bus", "Truck", true}, {"/type!=car,bus", "car", false},
        {"/type==car", "truck", false},     {"/type==", "anything", true},     {"/type!=", "anything", true},
        {"/type==car,", "CAR", true},       {"/type==,car", "car", true},      {"/type==ca", "car", false},
        {"/type==none", nullptr, true},     {"/type!=none", nullptr, false},   {"/type==NONE", nullptr, false},
        {"/type==car", nullptr, false},     {"/type!=car", nullptr, true},     {"/type==car,none", nullptr, true},
        {"/type==car,NONE", nullptr, true}, {"/type!=car,bus", nullptr, true}, {"/type!=car,none", nullptr, false},
        {"/type==none,", nullptr, false},   {"/type==", nullptr, false},       {"/type!=", nullptr, true},
    };
    for (const auto& row : rows)
    {
        std::map<std::string, std::string> keys;
        if (row.value)
            keys["casting/type"] = row.value;
        // Answering false is how a reader says that the property is missing.
        const clExpression::PropertyReader reader = [&keys](const std::string& path, std::string& out) {
            auto found = keys.find(path);
            if (found == keys.end())
                return false;
            out = found->second;
            return true;
        };
        oxXML document;
        // A row without a value still gets a casting section, holding another key, so that the set
        // exists and only the type is missing from it.
        const std::string casting = row.value ? std::string("<casting><type>") + row.value + "</type></casting>"
                                              : "<casting><mkt>x</mkt></casting>";
        ASSERT_TRUE(document.Parse(casting.c_str()));
        clPropertySet owner;
        owner.SerializeXML(&document, "casting");
        clExpressionPtr expression = clExpression::s_Create(row.text, "casting");
        ASSERT_NE(nullptr, expression) << row.text;
        const std::string what = std::string(row.text) + " on " + (row.value ? row.value : "-");
        EXPECT_EQ(row.expected, expression->Evaluate(&reader)) << what << " (reader)";
        EXPECT_EQ(row.expected, expression->Evaluate(&owner)) << what << " (property set)";
    }
}

TEST(clExpression, OwnersWithoutASetSeeNoneAndUnreadableValuesAreFalse)
{
    tfEnsureStringTable();
    clExpressionPtr none = clExpression::s_Create("/type==none", "casting");
    clExpressionPtr any = clExpression::s_Create("/type==", "casting");
    clExpressionPtr notCar = clExpression::s_Create("/type!=car", "casting");
    ASSERT_TRUE(none && any && notCar);
    // The casts choose the overload, since a bare nullptr would fit both pointer types. Without an
    // owner even none is false.
    EXPECT_FALSE(none->Evaluate(static_cast<const clPropertySet*>(nullptr)));
    EXPECT_FALSE(none->Evaluate(static_cast<const clExpression::PropertyReader*>(nullptr)));
    const clExpression::PropertyReader empty;
    EXPECT_FALSE(none->Evaluate(&empty));

    clPropertySet bare; // no casting section was ever read: no set
    // An owner that exists but has no set counts the property as missing, so none holds and so
    // does != car.
    EXPECT_TRUE(none->Evaluate(&bare));
    EXPECT_FALSE(any->Evaluate(&bare));
    EXPECT_TRUE(notCar->Evaluate(&bare));
    // Evaluating must not create the set as a side effect.
    EXPECT_EQ(nullptr, bare.FindPropertySet());

    // A node without a value (a branch, an empty element) is found but does not read as text.
    for (const char* casting : {"<casting><type><sub>car</sub></type></casting>", "<casting><type/></casting>"})
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(casting));
        clPropertySet owner;
        owner.SerializeXML(&document, "casting");
        EXPECT_FALSE(any->Evaluate(&owner)) << casting;
        EXPECT_FALSE(none->Evaluate(&owner)) << casting;
        // Negation does not rescue an unreadable value: != car is false here, though it is true
        // for a missing property.
        EXPECT_FALSE(notCar->Evaluate(&owner)) << casting;
    }
}
} // namespace
