/*
 * Reads bloc trees from XML text into definitions and checks what comes out: the shape of the
 * tree, the class and parameters of its nodes, and the errors logged for types that can't be made.
 * The usual path is Read, which parses the text and hands its first element to SerializeXML on a
 * plain DEFINITION root, then Shape, which turns the tree into one string to compare. Other tests
 * write a tree back into an existing document, put category values to IsKindOf and call the
 * factory directly. A bad type is expected to cost only the bloc that holds it; its siblings stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "lenBlocDefinition.h"
#include "lenBlocTestSupport.h"
#include "lenBloc_Function.h"
#include "oxXML.h"

namespace
{
// Logged when a type was understood but has no definition class. The tests count entries with
// exactly this text, so a change of its wording breaks them.
const char* const kCreationFailed = "[lenBlocDefinition] s_Create : bloc definition creation failed!";

// The bloc tests' property manager, with the reading helpers of the definitions.
class BlocDefinitions : public lenBlocTest
{
protected:
    // The tree read from the document's first element into a plain root.
    static void Read(const char* text, lenBlocDefinition& root)
    {
        // The assertions leave only this helper, not the calling test, which goes on with the root
        // as it stands.
        oxXML document;
        ASSERT_TRUE(document.Parse(text)) << text;
        ASSERT_NE(nullptr, document.GetFirstChild());
        // The second argument picks the direction: false reads from the element, true writes into
        // it.
        EXPECT_TRUE(root.SerializeXML(document.GetFirstChild(), false));
    }

    // type names with their subtrees: "SERIAL(SWITCH,SERIAL)".
    static std::string Shape(const lenBlocDefinition& definition)
    {
        // A node without children ends the recursion as a bare name, so empty parentheses never
        // appear in a shape.
        std::string out = definition.TypeName().c_str();
        if (definition.GetChildCount() == 0)
            return out;
        out += "(";
        for (u32 i = 0; i < definition.GetChildCount(); ++i)
            out += (i ? "," : "") + Shape(*definition.GetChild(i));
        return out + ")";
    }

    // GoogleTest makes a new fixture for each test, so entries of one test don't reach the next. A
    // test that loops over rows has to clear the log itself.
    tfRecordingLog m_oLog;
};

TEST_F(BlocDefinitions, TheExampleTreeKeepsItsSerialAndReportsTheBlocsWithoutAClass)
{
    // The code element carries no type of its own here; the root keeps the one it was made with.
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read("<code><bloc><type>SERIAL</type><bloc><type>LOG</type><text>hello</text></bloc>"
         "<bloc><type>TIMER</type><duration>2</duration></bloc><bloc><type>STRUCTURE</type></bloc></bloc></code>",
         root);
    EXPECT_EQ("DEFINITION(SERIAL(LOG,TIMER))", Shape(root));
    // The cast checks which class was made, which the type name in the shape doesn't prove.
    const auto* log = dynamic_cast<const lenBlocDefinition_Log*>(root.GetChild(0)->GetChild(0));
    ASSERT_NE(nullptr, log);
    EXPECT_STREQ("hello", log->GetText().c_str());
    const auto* timer = dynamic_cast<const lenBlocDefinition_Timer*>(root.GetChild(0)->GetChild(1));
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(2.0f, timer->GetDuration());
    // A category value has no definition class: reported and skipped.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, kCreationFailed));
}

TEST_F(BlocDefinitions, ChildrenAreReadInDocumentOrderWithTheirParameters)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read(
        "<code><bloc><type>SERIAL</type><bloc><type>SWITCH</type><case>2</case><bloc><type>SERIAL</type></bloc>"
        "</bloc><bloc><type>STRUCTURE</type></bloc><bloc><type>4</type></bloc><other><type>SWITCH</type></other></bloc>"
        "<bloc><type>DEFINITION</type><bloc><type>SWITCH</type></bloc></bloc></code>",
        root);
    // The text 4 is taken as the number of SERIAL. The STRUCTURE bloc is dropped with one error,
    // and the element named other is passed over without one although it holds a valid type. A
    // DEFINITION may be nested like other blocs.
    EXPECT_EQ("DEFINITION(SERIAL(SWITCH(SERIAL),SERIAL),DEFINITION(SWITCH))", Shape(root));
    const auto* sw = dynamic_cast<const lenBlocDefinition_Switch*>(root.GetChild(0)->GetChild(0));
    ASSERT_NE(nullptr, sw);
    EXPECT_EQ(2u, sw->GetCase());
    const auto* second = dynamic_cast<const lenBlocDefinition_Switch*>(root.GetChild(1)->GetChild(0));
    ASSERT_NE(nullptr, second);
    // This SWITCH has no case element, which gives 0.
    EXPECT_EQ(0u, second->GetCase());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, kCreationFailed));
}

TEST_F(BlocDefinitions, TypeTextsMakeTheirClassOrAreReported)
{
    struct Row
    {
        const char* text;
        // Given without the valid SERIAL sibling that follows in the text; the comparison adds it.
        // DEFINITION(SWITCH) gets it inserted before the closing parenthesis, as
        // DEFINITION(SWITCH,SERIAL), and a bare DEFINITION becomes DEFINITION(SERIAL).
        const char* shape;    // of the root after reading
        const char* invalid;  // the invalid-type report expected, or null
        bool creationFailure; // the creation report expected
    };
    // Two kinds of failure, never both in one row. Text that is neither a known name nor a number
    // in range is invalid: names are case-sensitive, 4x has a tail and 99999999999 doesn't fit 32
    // bits. A known name, or a number such as 60 or -3, passes that step and fails in the factory
    // when no class belongs to it. Spaces around a name are ignored.
    const Row rows[] = {
        {"SERIAL", "DEFINITION(SERIAL)", nullptr, false},
        {"4", "DEFINITION(SERIAL)", nullptr, false},
        {" SWITCH ", "DEFINITION(SWITCH)", nullptr, false},
        {"EDITOR_TRASH", "DEFINITION(EDITOR_TRASH)", nullptr, false},
        {"NOPE", "DEFINITION", "[lenBlocDefinition] invalid bloc type 'NOPE'", false},
        {"4x", "DEFINITION", "[lenBlocDefinition] invalid bloc type '4x'", false},
        {"serial", "DEFINITION", "[lenBlocDefinition] invalid bloc type 'serial'", false},
        {"", "DEFINITION", "[lenBlocDefinition] invalid bloc type ''", false},
        {"99999999999", "DEFINITION", "[lenBlocDefinition] invalid bloc type '99999999999'", false},
        {"PRS", "DEFINITION", nullptr, true},
        {"STRUCTURE", "DEFINITION", nullptr, true},
        {"UNDEFINED", "DEFINITION", nullptr, true},
        {"V_DRIVE", "DEFINITION(V_DRIVE)", nullptr, false},
        {"V_END", "DEFINITION", nullptr, true},
        {"SIMULATION_END", "DEFINITION", nullptr, true},
        {"60", "DEFINITION", nullptr, true},
        {"-3", "DEFINITION", nullptr, true},
    };
    for (const Row& row : rows)
    {
        m_oLog.Clear();
        lenBlocDefinition root(lenEBlocType_DEFINITION);
        const std::string text =
            std::string("<code><bloc><type>") + row.text + "</type></bloc><bloc><type>SERIAL</type></bloc></code>";
        Read(text.c_str(), root);
        // The sibling after the bad one is always kept.
        EXPECT_EQ(std::string(row.shape) == "DEFINITION"
                      ? "DEFINITION(SERIAL)"
                      : std::string(row.shape).insert(strlen(row.shape) - 1, ",SERIAL"),
                  Shape(root))
            << row.text;
        // Counts the reports by their prefix, whatever type they quote, so an unexpected one is
        // noticed as well. With a start position of 0, rfind matches only at the beginning of the
        // text.
        const size_t invalid = m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sText.rfind("[lenBlocDefinition] invalid bloc type", 0) == 0;
        });
        EXPECT_EQ(row.invalid ? 1u : 0u, invalid) << row.text;
        if (row.invalid)
        {
            // The one report must also quote the rejected text and have the ERROR type.
            EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, row.invalid)) << row.text;
        }
        EXPECT_EQ(row.creationFailure ? 1u : 0u, m_oLog.Count(oxLogType_ERROR, kCreationFailed)) << row.text;
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD)) << row.text; // outside data: never fatal
    }
}

TEST_F(BlocDefinitions, OnlyElementsNamedBlocWithATypeAreChildren)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read("<code><Bloc><type>SERIAL</type></Bloc><bloc><TYPE>SWITCH</TYPE></bloc><bloc><name>x</name></bloc>"
         "<bloc><Type>SERIAL</Type></bloc></code>",
         root);
    // Element names are treated unequally: Bloc is not taken for bloc, while TYPE and Type both
    // count as type. The bloc that has only a name is left out for want of a type. None of this is
    // logged.
    EXPECT_EQ("DEFINITION(SWITCH,SERIAL)", Shape(root));
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(BlocDefinitions, TheFileTypeDoesNotChangeTheClassChosenForIt)
{
    // A second "type" element would otherwise turn the SWITCH definition into a SERIAL one.
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read("<code><bloc><type>SWITCH</type><type>SERIAL</type></bloc><type>LOG</type></code>", root);
    // The root keeps its type as well, though the element read into it carries a type of LOG.
    EXPECT_EQ(lenEBlocType_DEFINITION, root.GetType());
    ASSERT_EQ(1u, root.GetChildCount());
    EXPECT_EQ(lenEBlocType_SWITCH, root.GetChild(0)->GetType());
}

TEST_F(BlocDefinitions, ReadingTwiceKeepsOneCopyOfEachChild)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<code><bloc><type>SERIAL</type></bloc><bloc><type>SWITCH</type></bloc></code>"));
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    EXPECT_TRUE(root.SerializeXML(document.GetFirstChild(), false));
    // The second read replaces the children of the first; appending would give four.
    EXPECT_TRUE(root.SerializeXML(document.GetFirstChild(), false));
    EXPECT_EQ("DEFINITION(SERIAL,SWITCH)", Shape(root));
}

TEST_F(BlocDefinitions, WrittenTreesReadBackTheSameAndReplaceOldBlocElements)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read("<code><bloc><type>SERIAL</type><bloc><type>SWITCH</type><case>3</case><bloc><type>SERIAL</type></bloc>"
         "</bloc></bloc><bloc><type>SWITCH</type></bloc></code>",
         root);
    oxXML document;
    // The target is not empty: it holds an old bloc, which the write has to remove, and a foreign
    // element, which it has to leave.
    oxXMLElement* code = document.AddChild("code");
    code->AddChild("bloc")->AddChild("type", "SERIAL");
    code->AddChild("keep", "1");
    EXPECT_TRUE(root.SerializeXML(code, true));
    oxString written;
    // A SWITCH writes its case even when it is 0, and the root adds its own type element, which
    // the source text did not have.
    ASSERT_TRUE(code->Write(written, true, 0, oxEXMLOutput_COMPACT));
    // The old "bloc" element is gone, the other element stays, the children follow in order.
    EXPECT_STREQ("<code>\n\t<keep>1</keep>\n\t<type>DEFINITION</type>\n\t<bloc>\n\t\t<type>SERIAL</type>\n"
                 "\t\t<bloc>\n\t\t\t<type>SWITCH</type>\n\t\t\t<case>3</case>\n\t\t\t<bloc>\n"
                 "\t\t\t\t<type>SERIAL</type>\n\t\t\t</bloc>\n\t\t</bloc>\n\t</bloc>\n\t<bloc>\n"
                 "\t\t<type>SWITCH</type>\n\t\t<case>0</case>\n\t</bloc>\n</code>",
                 written.c_str());

    // Reads the element just written, which now has a type and the foreign element in it, so
    // neither may disturb the children.
    lenBlocDefinition again(lenEBlocType_DEFINITION);
    EXPECT_TRUE(again.SerializeXML(code, false));
    EXPECT_EQ(Shape(root), Shape(again));
    const auto* sw = dynamic_cast<const lenBlocDefinition_Switch*>(again.GetChild(0)->GetChild(0));
    ASSERT_NE(nullptr, sw);
    EXPECT_EQ(3u, sw->GetCase());
}

TEST_F(BlocDefinitions, KindTestsCoverTheCategoriesAndPlainValues)
{
    struct Row
    {
        lenEBlocType type;
        lenEBlocType asked;
        bool expected;
    };
    // A category value covers its members, but neither itself nor its own end marker. Markers of
    // inner groups do belong: V_END and S_END are of the BEHAVIOUR kind. LUA counts as an
    // EVALUATION and not as an ACTION. SIMULATION does not act as a category: like LOG it matches
    // itself, and OBJECTIVE is not of its kind.
    const Row rows[] = {
        {lenEBlocType_SERIAL, lenEBlocType_STRUCTURE, true},
        {lenEBlocType_CALL, lenEBlocType_STRUCTURE, true},
        {lenEBlocType_STRUCTURE, lenEBlocType_STRUCTURE, false},
        {lenEBlocType_STRUCTURE_END, lenEBlocType_STRUCTURE, false},
        {lenEBlocType_LOG, lenEBlocType_FUNCTION, true},
        {lenEBlocType_SOUND2D, lenEBlocType_FUNCTION, true},
        {lenEBlocType_FUNCTION_END, lenEBlocType_FUNCTION, false},
        {lenEBlocType_SHOW, lenEBlocType_ACTION, true},
        {lenEBlocType_GOTO, lenEBlocType_ACTION, true},
        {lenEBlocType_LUA, lenEBlocType_ACTION, false},
        {lenEBlocType_LUA, lenEBlocType_EVALUATION, true},
        {lenEBlocType_EVALUATION_END, lenEBlocType_EVALUATION, false},
        {lenEBlocType_V, lenEBlocType_BEHAVIOUR, true},
        {lenEBlocType_V_END, lenEBlocType_BEHAVIOUR, true},
        {lenEBlocType_S_END, lenEBlocType_BEHAVIOUR, true},
        {lenEBlocType_BEHAVIOUR_END, lenEBlocType_BEHAVIOUR, false},
        {lenEBlocType_OBJECTIVE, lenEBlocType_SIMULATION, false},
        {lenEBlocType_SIMULATION, lenEBlocType_SIMULATION, true},
        {lenEBlocType_LOG, lenEBlocType_LOG, true},
        {lenEBlocType_TIMER, lenEBlocType_LOG, false},
    };
    for (const Row& row : rows)
    {
        // Built with the constructor, since the factory gives no object for values such as
        // STRUCTURE or V_END.
        lenBlocDefinition definition(row.type);
        EXPECT_EQ(row.expected, definition.IsKindOf(row.asked)) << row.type << " of " << row.asked;
    }
}

TEST_F(BlocDefinitions, TheFactoryMakesTheClassOfEachBuiltType)
{
    for (lenEBlocType type :
         {lenEBlocType_DEFINITION, lenEBlocType_EDITOR_TRASH, lenEBlocType_SERIAL, lenEBlocType_SWITCH})
    {
        // A definition can be made without an element; each one made here is given back through
        // s_Destroy.
        lenBlocDefinition* made = lenBlocDefinition::s_Create(type, nullptr);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(type, made->GetType());
        // Comparing the cast with the type in both directions also rules out a SWITCH or SERIAL
        // class for a type that should not have it.
        EXPECT_EQ(type == lenEBlocType_SWITCH, dynamic_cast<lenBlocDefinition_Switch*>(made) != nullptr);
        EXPECT_EQ(type == lenEBlocType_SERIAL, dynamic_cast<lenBlocDefinition_Serial*>(made) != nullptr);
        lenBlocDefinition::s_Destroy(made);
    }
    // Null is accepted. The single report counted below therefore belongs to C_END, which gives a
    // null result and an error but no assert.
    lenBlocDefinition::s_Destroy(nullptr);
    EXPECT_EQ(nullptr, lenBlocDefinition::s_Create(lenEBlocType_C_END, nullptr));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, kCreationFailed));
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}
} // namespace
