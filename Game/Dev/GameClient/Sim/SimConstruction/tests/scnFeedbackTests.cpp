// Placement feedback: definitions read from data, the manager's look-ups and
// handlers, feedback instances and their formatted texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSaveBench.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "oxXML.h"
#include "scnFeedbackManager.h"

namespace
{
// Gives each test a fresh manager whose handlers are already set up, plus a log that counts what
// the code reports. Tests feed XML text to the manager or to a lone definition, then compare the
// fields, pointers and error counts that come out. The log is declared before the manager, so it
// is destroyed after it and outlives anything the manager still reports while going away.
class FeedbackTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pManager = std::make_unique<scnFeedbackManager>();
        // Without an active handler no look-up can make a definition, as
        // HandlersDecideWhoMakesADefinition shows with a manager that skips this call.
        m_pManager->SetUpHandlers();
    }
    void TearDown() override
    {
        // Stop empties the handler and definition lists while the base fixture is still up; the
        // manager itself goes next, and the base fixture is torn down last.
        m_pManager->Stop();
        m_pManager.reset();
        sbSimTest::TearDown();
    }
    // A definition read from "<Feedback>" + body + "</Feedback>".
    static std::unique_ptr<scnFeedbackDefinition> Parsed(const std::string& body)
    {
        // The document dies when this helper returns, so the definition must hold its own copies
        // of the texts the tests read afterwards.
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Feedback>" + body + "</Feedback>").c_str())) << body;
        // The cast selects the constructor that takes a handler; a definition can also be built
        // from a text, as "D" is further down. The result belongs to no handler.
        auto definition = std::make_unique<scnFeedbackDefinition>(static_cast<scnFeedbackHandler*>(nullptr));
        EXPECT_TRUE(definition->Parse(document.GetFirstChild()));
        return definition;
    }
    static std::string Rules(const std::string& feedbacks)
    {
        // The list sits behind an unrelated GridStep element, so the loader has to find
        // PlacementFeedbacks by name and not take the first child.
        return "<PlacementRules><GridStep>20</GridStep><PlacementFeedbacks>" + feedbacks +
               "</PlacementFeedbacks></PlacementRules>";
    }

    // Errors whose text holds part.
    size_t Errors(const std::string& part) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
        });
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<scnFeedbackManager> m_pManager;
};

// One row of the definition table: the XML body and the colour, type and priority expected from
// it. The type is kept as a plain s32 so that a mismatch prints as a number.
struct ColorCase
{
    const char* name;
    const char* body;
    mgColor color;
    s32 type;
    s32 priority;
};
} // namespace

TEST_F(FeedbackTest, DefinitionFieldsAndColoursFollowTheElement)
{
    // Colours come from the type unless Color gives one, and the type colours have alpha 100.
    // Color is written as alpha, red, green, blue, while mgColor takes red, green, blue, alpha:
    // 80102030 gives mgColor(0x10, 0x20, 0x30, 0x80). With no Type at all the result is INFO and
    // its green.
    const ColorCase cases[] = {
        {"no children", "", mgColor(0, 255, 0, 100), scnEFeedbackType_INFO, 0},
        {"warning", "<Type>WARNING</Type>", mgColor(255, 180, 0, 100), scnEFeedbackType_WARNING, 0},
        {"error", "<Type>ERROR</Type>", mgColor(255, 0, 0, 100), scnEFeedbackType_ERROR, 0},
        {"debug", "<Type>DEBUG</Type>", mgColor(200, 0, 200, 100), scnEFeedbackType_DEBUG, 0},
        {"type by number", "<Type>2</Type>", mgColor(255, 0, 0, 100), scnEFeedbackType_ERROR, 0},
        {"explicit colour", "<Type>WARNING</Type><Color>FF0000FF</Color>", mgColor(0, 0, 255, 255),
         scnEFeedbackType_WARNING, 0},
        {"negative priority", "<Priority>-1</Priority>", mgColor(0, 255, 0, 100), scnEFeedbackType_INFO, -1},
        {"priority", "<Priority>12</Priority><Color>80102030</Color>", mgColor(0x10, 0x20, 0x30, 0x80),
         scnEFeedbackType_INFO, 12},
    };
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto d = Parsed(c.body);
        EXPECT_EQ(c.color.GetARGB(), d->GetColor().GetARGB());
        EXPECT_EQ(c.type, (s32)d->GetType());
        EXPECT_EQ(c.priority, d->GetPriority());
        EXPECT_STREQ("", d->GetID().c_str());
        EXPECT_STREQ("", d->GetIcon().c_str());
    }
    // Absent fields are normal input: none of the rows above may log an error, not even the one
    // with an empty body.
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));

    auto full = Parsed("<ID>A</ID><Icon>I</Icon><ShortText>S</ShortText><LongText>L</LongText>");
    EXPECT_STREQ("A", full->GetID().c_str());
    EXPECT_STREQ("I", full->GetIcon().c_str());
    EXPECT_STREQ("S", full->GetShortText().c_str());
    EXPECT_STREQ("L", full->GetLongText().c_str());
    // Without a feedback instance there is no formatted message, so the text falls back to the
    // short one.
    EXPECT_STREQ("S", full->GetText(nullptr).c_str());
}

TEST_F(FeedbackTest, BadFieldsAreReportedAndFallBack)
{
    // An unknown type stays unset and has no colour; a bad colour keeps the type's.
    auto unknown = Parsed("<ID>X</ID><Type>LOUD</Type>");
    // An unknown name does not fall back to INFO as a missing Type does; HasValidType is how a
    // caller tells the two apart.
    EXPECT_FALSE(unknown->HasValidType());
    EXPECT_EQ(0u, unknown->GetColor().GetARGB());
    EXPECT_EQ(1u, Errors("Type <LOUD>"));
    auto badColor = Parsed("<Type>ERROR</Type><Color>zz</Color>");
    EXPECT_EQ(mgColor(255, 0, 0, 100).GetARGB(), badColor->GetColor().GetARGB());
    auto badPriority = Parsed("<Priority>99999999999</Priority>");
    // 99999999999 is beyond the s32 maximum of 2147483647. The value is dropped for 0, not clamped
    // or wrapped.
    EXPECT_EQ(0, badPriority->GetPriority());
    // One error for each bad field: the type, the colour and the priority.
    EXPECT_EQ(3u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(FeedbackTest, MatchScoreComparesIdentifiersWithoutCase)
{
    auto money = Parsed("<ID>ERROR_NOT_ENOUGH_MONEY</ID>");
    // Score 0 means the identifiers match and -1 that they don't. An element without an ID doesn't
    // match a definition that has one.
    const struct
    {
        const char* xml;
        s32 score;
    } cases[] = {
        {"<ID>error_not_enough_money</ID>", 0},
        {"<ID>ERROR_NOT_ENOUGH_MONEY</ID>", 0},
        {"<ID>ERROR_ROAD_TOO_LONG</ID>", -1},
        {"<Icon>x</Icon>", -1},
    };
    for (const auto& c : cases)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(c.xml));
        // The document itself is passed as the element, because the ID stands at its top level
        // here with no element wrapped around it.
        EXPECT_EQ(c.score, money->GetMatchScore(&document)) << c.xml;
    }
    auto empty = Parsed("");
    oxXML none;
    ASSERT_TRUE(none.Parse("<Icon>x</Icon>"));
    // Two absent identifiers count as equal, so a definition without ID matches any element that
    // has none.
    EXPECT_EQ(0, empty->GetMatchScore(&none));
}

TEST_F(FeedbackTest, StandardDefinitionsComeFromTheRulesAndAreFoundOnce)
{
    // Three children, but the name of the child element decides whether it is read. The middle one
    // carries a valid ID under a name that is no standard value, so it is skipped and two
    // definitions remain. The first has its ID in lower case and is still found below.
    ASSERT_TRUE(m_pManager->LoadStandardDefinitions(
        Rules("<ERROR_ROAD_TOO_LONG><ID>error_road_too_long</ID><ShortText>Long</ShortText></ERROR_ROAD_TOO_LONG>"
              "<NOT_A_FEEDBACK><ID>ERROR_ROAD_COLLISION</ID><ShortText>never</ShortText></NOT_A_FEEDBACK>"
              "<WARNING_ROAD_UNFINISHEDTUNNEL><ID>WARNING_ROAD_UNFINISHEDTUNNEL</ID><Type>WARNING</Type>"
              "</WARNING_ROAD_UNFINISHEDTUNNEL>")
            .c_str()));
    ASSERT_EQ(2u, m_pManager->GetDefinitions().size());
    scnFeedbackDefinition* tooLong = m_pManager->FindStandardDefinition(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG);
    ASSERT_NE(nullptr, tooLong);
    EXPECT_STREQ("Long", tooLong->GetShortText().c_str());
    // The same pointer comes back, so a repeated look-up reuses the definition and doesn't add
    // another.
    EXPECT_EQ(tooLong, m_pManager->FindStandardDefinition(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG));
    // The child named after no value was never read: its look-up makes a bare one.
    scnFeedbackDefinition* collision =
        m_pManager->FindStandardDefinition(scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION);
    ASSERT_NE(nullptr, collision);
    // An empty short text proves that "never" was not read from the skipped child.
    EXPECT_STREQ("", collision->GetShortText().c_str());
    // Two definitions from the rules plus the bare one just made by the look-up.
    EXPECT_EQ(3u, m_pManager->GetDefinitions().size());
    EXPECT_EQ(nullptr, m_pManager->FindStandardDefinition(scnEFeedbackStandardInfo_NONE));
    EXPECT_EQ(nullptr, m_pManager->FindDefinition(""));
    // Text that doesn't parse gives null, the same answer as the empty text above.
    EXPECT_EQ(nullptr, m_pManager->FindDefinition("<ID>open"));
}

TEST_F(FeedbackTest, ShippedRulesDefineEveryStandardFeedback)
{
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    // Checked before any look-up, because a look-up makes a bare definition for a missing value
    // and would hide a gap in the shipped rules.
    ASSERT_EQ((size_t)scnEFeedbackStandardInfo_COUNT, m_pManager->GetDefinitions().size());
    for (s32 v = 0; v < scnEFeedbackStandardInfo_COUNT; ++v)
    {
        scnFeedbackDefinition* d = m_pManager->FindStandardDefinition((scnEFeedbackStandardInfo)v);
        ASSERT_NE(nullptr, d) << v;
        // A bare definition made by a look-up would have no short text, so this names the value
        // the rules lack.
        EXPECT_FALSE(d->GetShortText().IsEmpty()) << d->GetID().c_str();
        EXPECT_TRUE(d->HasValidType()) << d->GetID().c_str();
    }
    // The count is unchanged after looking up every value, so none of them had to be made on the
    // way.
    EXPECT_EQ((size_t)scnEFeedbackStandardInfo_COUNT, m_pManager->GetDefinitions().size());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(FeedbackTest, HandlersDecideWhoMakesADefinition)
{
    // A handler that refuses everything, and one that makes nothing.
    struct Refusing : scnFeedbackHandler
    {
        s32 GetScore(const oxXMLElement*) const override { return -1; }
    };
    struct Empty : scnFeedbackHandler
    {
        s32 GetScore(const oxXMLElement*) const override { return 5; }
    };
    // A manager of its own, without SetUpHandlers, so that just the handlers added below take
    // part.
    scnFeedbackManager manager;
    EXPECT_EQ(nullptr, manager.FindDefinition("<ID>A</ID>")); // no handler active
    auto* refusing = new Refusing();
    manager.AddHandler(refusing);
    manager.ActivateHandler(refusing);
    manager.ActivateHandler(refusing);
    // Activating the same handler twice lists it once.
    EXPECT_EQ(1u, manager.GetActiveHandlers().size());
    EXPECT_EQ(nullptr, manager.FindDefinition("<ID>A</ID>"));
    auto* empty = new Empty();
    manager.AddHandler(empty);
    manager.ActivateHandler(empty);
    // This handler accepts with a score of 5 but makes nothing. The look-up then returns null, and
    // the next check shows that no null entry was stored in the list.
    EXPECT_EQ(nullptr, manager.FindDefinition("<ID>A</ID>"));
    EXPECT_TRUE(manager.GetDefinitions().empty());
    // Taken out of the active list so that its score of 5 cannot compete with the default handler
    // added next.
    manager.DeactivateHandler(empty);
    auto* made = new scnFeedbackDefaultHandler();
    manager.AddHandler(made);
    manager.ActivateHandler(made);
    scnFeedbackDefinition* a = manager.FindDefinition("<ID>A</ID>");
    ASSERT_NE(nullptr, a);
    // A definition remembers the handler that made it; instances are later created through that
    // handler.
    EXPECT_EQ(made, a->GetHandler());
    manager.Stop();
    EXPECT_TRUE(manager.GetHandlers().empty());
    EXPECT_TRUE(manager.GetDefinitions().empty());
}

TEST_F(FeedbackTest, FeedbacksFromXmlAndTheirDeletion)
{
    // Position needs three finite numbers: two numbers, or a nan, refuse the whole feedback
    // instead of falling back to zero. Leaving Position out is fine and gives the origin. The
    // Feedback element around the ID is optional.
    const struct
    {
        const char* xml;
        bool made;
        P3f position;
    } cases[] = {
        {"<Feedback><ID>INFO_ZONING_SIZE</ID><Position>1 2.5 -3</Position></Feedback>", true, P3f(1, 2.5f, -3)},
        {"<ID>INFO_ZONING_SIZE</ID>", true, P3f(0, 0, 0)},
        {"<Feedback><ID>INFO_ZONING_SIZE</ID><Position>1 2</Position></Feedback>", false, P3f(0, 0, 0)},
        {"<Feedback><ID>INFO_ZONING_SIZE</ID><Position>1 2 nan</Position></Feedback>", false, P3f(0, 0, 0)},
        {"<Feedback>", false, P3f(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        scnFeedback* f = m_pManager->CreateFeedbackFromXml(c.xml);
        ASSERT_EQ(c.made, f != nullptr);
        if (!f)
            continue;
        EXPECT_EQ(c.position, f->GetPosition());
        EXPECT_TRUE(f->GetDefinition()->HasId("INFO_ZONING_SIZE"));
        EXPECT_FALSE(f->IsExternal());
        m_pManager->DeleteFeedback(f);
    }
    // One error for each of the three refused rows.
    EXPECT_EQ(3u, m_oLog.CountFrom(oxLogType_ERROR, "SimConstruction"));

    // An instance handed in is reused, marked external and never deleted.
    scnFeedbackDefinition* d = m_pManager->FindDefinition("<ID>X</ID>");
    scnFeedback held;
    // The slot works both ways: a pointer that is already set on entry is the instance to fill,
    // and it comes back unchanged.
    scnFeedback* slot = &held;
    ASSERT_TRUE(d->GetHandler()->CreateFeedback(&slot, d));
    EXPECT_EQ(&held, slot);
    EXPECT_TRUE(held.IsExternal());
    oxVector<scnFeedback*> list = {&held, m_pManager->CreateFeedback(d)};
    // The list mixes an instance on the stack with one the manager made. External ones must be
    // skipped, since deleting held would free stack memory; the list is emptied all the same.
    m_pManager->DeleteFeedbacks(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(d, held.GetDefinition());
    EXPECT_FALSE(d->GetHandler()->CreateFeedback(nullptr, d));
    EXPECT_EQ(nullptr, m_pManager->CreateFeedback(nullptr));
}

TEST_F(FeedbackTest, FormatUsesOnlyMatchingDirectives)
{
    // A format whose directives don't fit the arguments is kept as it stands and logs one error.
    // In "%+05.1f%%" the value 1.25 is an exact tie and rounds to the even digit, 1.2; sign and
    // zero padding fill the width of five to "+01.2", and %% takes no argument.
    const struct
    {
        const char* format;
        std::vector<scnFeedbackArg> args;
        const char* text;
        bool error;
    } cases[] = {
        {"%d x %d", {s32(4), s32(7)}, "4 x 7", false},
        {"%+05.1f%% of %s", {1.25, "all"}, "+01.2% of all", false},
        {"%u %i %g %hs", {u32(3), s32(-2), 0.5, "t"}, "3 -2 0.5 t", false},
        {"%d x %d", {s32(4)}, "%d x %d", true},         // too few arguments
        {"Stop %d", {s32(1), s32(2)}, "Stop %d", true}, // a surplus argument
        {"%d%n", {s32(1), s32(2)}, "%d%n", true},       // %n never runs
        {"%s", {s32(1)}, "%s", true},                   // kind mismatch
        {"%*d", {s32(1), s32(2)}, "%*d", true},         // width from an argument
        {"%ld", {s32(1)}, "%ld", true},
        {"%999999999d", {s32(1)}, "%999999999d", true}, // a width beyond the text                 // a length modifier
        {"plain", {}, "plain", false},
    };
    // One definition serves all rows and is parsed again for each, so a new short text has to
    // replace the previous one. It is declared outside the loop because each feedback points at
    // it.
    scnFeedbackDefinition definition("D");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        oxXML document;
        ASSERT_TRUE(document.Parse((std::string("<F><ShortText>") + c.format + "</ShortText></F>").c_str()));
        definition.Parse(document.GetFirstChild());
        scnFeedback f;
        f.SetDefinition(&definition);
        // Errors add up over the rows, so each row counts from here.
        const size_t before = m_oLog.Count(oxLogType_ERROR);
        f.Format((u32)c.args.size(), c.args);
        ASSERT_NE(nullptr, f.GetMessage());
        EXPECT_STREQ(c.text, f.GetMessage()->c_str());
        EXPECT_STREQ(c.text, definition.GetText(&f).c_str());
        // Formatting writes to the instance's message; the definition keeps its format for the
        // next instance.
        EXPECT_STREQ(c.format, definition.GetShortText().c_str());
        EXPECT_EQ(c.error ? 1u : 0u, m_oLog.Count(oxLogType_ERROR) - before);
        EXPECT_TRUE(f.ReleaseMessage());
        EXPECT_EQ(nullptr, f.GetMessage());
    }
}

TEST_F(FeedbackTest, FormattedTextIsCutOnACharacterBoundary)
{
    // 254 ASCII bytes then a two-byte character: the character does not fit.
    const std::string head(254, 'a');
    oxString out;
    // The text holds at most 255 bytes. Here 254 are taken and the two-byte character would need
    // 256, so it is left out whole instead of being split. The escape \xA9 ends at z because z is
    // no hex digit.
    ASSERT_TRUE(scnFeedback::s_FormatText("%s", {(head + "\xC3\xA9z").c_str()}, out));
    EXPECT_EQ(head, std::string(out.c_str()));
    ASSERT_TRUE(scnFeedback::s_FormatText("%s%s", {head.c_str(), "b"}, out));
    // 254 + 1 = 255 bytes is the exact fit, with nothing cut.
    EXPECT_EQ(255u, std::string(out.c_str()).size());
    ASSERT_TRUE(scnFeedback::s_FormatText("%s|%s", {std::string(300, 'x').c_str(), "y"}, out));
    // 300 characters fill the text, so the separator and the second argument are lost. Cutting is
    // not a failure: the call still returns true.
    EXPECT_EQ(255u, std::string(out.c_str()).size());
}

TEST_F(FeedbackTest, LocationAndSaveChunk)
{
    scnFeedbackLocation location;
    EXPECT_EQ(P3f(0, 0, 0), location.GetPosition());
    EXPECT_EQ(0, location.GetValue());
    location.SetValue(-7);
    location.SetPosition(P3f(1, 2, 3));
    EXPECT_EQ(-7, location.GetValue());
    EXPECT_EQ(P3f(1, 2, 3), location.GetPosition());

    sbSaveBench out;
    ASSERT_TRUE(m_pManager->SceneSerialize(*out.m_pStream, out.Writer()));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(tfGoldenPath("SimConstruction", "feedback_manager_v0.bin"), bytes);
    sbSaveBench in;
    cbSave& reader = in.Reader(bytes);
    EXPECT_TRUE(m_pManager->SceneSerialize(*in.m_pStream, reader));
    // Reading must use up just the bytes that writing produced; a leftover would shift whatever is
    // read after this chunk.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(m_pManager->CanSave(0));
    EXPECT_TRUE(m_pManager->Reset(0));
}
