/*
 * Checks how the two placement commands read their text and what they then do to the view. A
 * command gets its values through InitWith or by reading an XML element, and Execute passes them
 * on to the fixture's receivers, which write each call into a journal. The tests compare that
 * journal, the posted messages and the log with what they expect. These three add up over a test,
 * so a test clears what it wants to count afresh, and the receivers' settings, such as the current
 * cursor or an active placement, must be set before Execute reads them.
 */
#include "vcmViewTestReceivers.h"

#include <algorithm>
#include <string>

#include "oxXML.h"
#include "vcmCommandCursorPlacement.h"
#include "vcmCommandOpenPlacement.h"

// Class text is lowercased, backslashes become slashes, a leading slash is dropped, and
// data/design/ is put in front unless the text already contains it. So
// Internal/Particle/Particle.class gains the prefix, while mods/data/design/b.class stays as it
// is.
TEST_F(vcmViewCommandFixture, OpenPlacementNormalisesItsClassText)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool ok;
        const char* placementClass;
        // The options expected after Init, where "kept" means Init left the earlier ones alone.
        // That holds for close, validate and a refused class; with a real class a null or empty
        // second text clears them.
        const char* options;
    } cases[] = {
        {"Internal/Particle/Particle.class", "", true, "data/design/internal/particle/particle.class", ""},
        {"/Data/Design/x", "opt", true, "data/design/x", "opt"},
        {"\\DATA\\design\\Road\\a.class", nullptr, true, "data/design/road/a.class", ""},
        {"mods/data/design/b.class", nullptr, true, "mods/data/design/b.class", ""},
        {"CLOSE", "ignored", true, "close", "kept"},
        {"Validate", nullptr, true, "validate", "kept"},
        {"", "x", false, "", "kept"},
        {nullptr, "x", false, "", "kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first ? c.first : "(null)");
        vcmCommandOpenPlacement command(&m_Desc);
        oxString keep("kept");
        // The options a command had before Init, to see which forms leave them.
        oxXML doc;
        ASSERT_TRUE(doc.Parse("<C><PlacementOptions>kept</PlacementOptions></C>"));
        // With true, Serialize reads from the element; with false it writes to it.
        ASSERT_TRUE(command.Serialize(doc.GetFirstChild(), true));
        EXPECT_EQ(c.ok, InitWith(command, c.first, c.second));
        // After a refused Init only the options are compared, not the class.
        if (c.ok)
        {
            EXPECT_STREQ(c.placementClass, command.GetPlacementClass().c_str());
        }
        EXPECT_STREQ(c.options, command.GetPlacementOptions().c_str());
        // Checked for the refused rows too: opening a placement blocks whatever its text was.
        EXPECT_TRUE(command.IsBlocking());
    }
}

TEST_F(vcmViewCommandFixture, OpenPlacementClosesOrRequestsThePlacementCursor)
{
    vcmCommandOpenPlacement close(&m_Desc);
    ASSERT_TRUE(InitWith(close, "close", nullptr));
    // The placement cursor is current, so closing must both switch it off and go back to cursor 0,
    // the play cursor.
    m_Receivers.m_iCurrentCursor = vcmECursorKind_PLACEMENT;
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ((std::vector<std::string>{"SetCursorActive 1 off", "SetCursor 0"}), m_Receivers.m_Journal);
    EXPECT_TRUE(m_Messages.empty());

    m_Receivers.m_Journal.clear();
    // With another cursor current, closing still switches the placement cursor off but leaves the
    // current one alone.
    m_Receivers.m_iCurrentCursor = vcmECursorKind_PLAY;
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ((std::vector<std::string>{"SetCursorActive 1 off"}), m_Receivers.m_Journal);

    m_Receivers.m_Journal.clear();
    vcmCommandOpenPlacement open(&m_Desc);
    ASSERT_TRUE(InitWith(open, "Road/A.class", "<Opt/>"));
    EXPECT_TRUE(open.Execute());
    // Opening sets no cursor itself. It hands over the class and options, then asks for the cursor
    // change by a message.
    EXPECT_EQ((std::vector<std::string>{"Class data/design/road/a.class | <Opt/>"}), m_Receivers.m_Journal);
    // The messages were not cleared in this test, so a count of one also shows that neither close
    // posted any.
    ASSERT_EQ(1u, m_Messages.size());
    EXPECT_EQ(vbEMessageType_REQUESTCURSORCHANGE, m_Messages[0].GetType());
    EXPECT_STREQ("PLACEMENT", m_Messages[0].m_Name.c_str());
}

TEST_F(vcmViewCommandFixture, OpenPlacementOptionsComeBackAsTextFromElements)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<Command>OPENPLACEMENT<PlacementClass>data/design/x</PlacementClass>"
                          "<PlacementOptions><Road Lanes=\"2\"/></PlacementOptions></Command>"));
    vcmCommandOpenPlacement command(&m_Desc);
    ASSERT_TRUE(command.Serialize(doc.GetFirstChild(), true));
    const std::string options = command.GetPlacementOptions().c_str();
    // Options given as child elements come back with their PlacementOptions element around them,
    // unlike options held as text.
    EXPECT_NE(std::string::npos, options.find("<PlacementOptions>")) << options;
    EXPECT_NE(std::string::npos, options.find("Lanes=\"2\"")) << options;

    // Options held as text read back once, not doubled.
    vcmCommandOpenPlacement written(&m_Desc);
    ASSERT_TRUE(InitWith(written, "x", "<Road Lanes=\"2\"/>"));
    oxXML out;
    oxXMLElement* element = out.AddChild("Command", "OPENPLACEMENT");
    // The text contains markup of its own, so writing and reading it must return exactly the same
    // string, with no wrapper added.
    ASSERT_TRUE(written.Serialize(element, false));
    vcmCommandOpenPlacement read(&m_Desc);
    ASSERT_TRUE(read.Serialize(element, true));
    EXPECT_STREQ("<Road Lanes=\"2\"/>", read.GetPlacementOptions().c_str());
}

// The first text names the event, in any case or as its number: "3" gives SUPPR, while "Suppress"
// is no name and fails. The second text is the mode for SetMode and otherwise XML that may
// override values.
TEST_F(vcmViewCommandFixture, CursorPlacementReadsItsEventAndOverrides)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool ok;
        s32 type;
        // 1.5 is the receivers' height, taken when the command is initialised. SetMode and
        // SetOptions take no height and stay at 0.
        f32 height;
        const char* mode;
    } cases[] = {
        {"mousedownleft", nullptr, true, vcmECommandEventType_MOUSEDOWNLEFT, 1.5f, ""},
        {"MouseUpLeft", "", true, vcmECommandEventType_MOUSEUPLEFT, 1.5f, ""},
        {"MouseDownLeft", "<HeightOffset>7.25</HeightOffset>", true, vcmECommandEventType_MOUSEDOWNLEFT, 7.25f, ""},
        {"MouseDownLeft", "<P><HeightOffset>4</HeightOffset><CommandType>MOUSEDOWNRIGHT</CommandType></P>", true,
         vcmECommandEventType_MOUSEDOWNRIGHT, 4.0f, ""},
        {"MouseDownLeft", "<HeightOffset>7.25</Height", true, vcmECommandEventType_MOUSEDOWNLEFT, 1.5f, ""},
        {"SETMODE", "Grid", true, vcmECommandEventType_SETMODE, 0.0f, "Grid"},
        {"SetOptions", nullptr, true, vcmECommandEventType_SETOPTIONS, 0.0f, ""},
        {"SUPPR", nullptr, true, vcmECommandEventType_SUPPR, 1.5f, ""},
        {"3", nullptr, true, vcmECommandEventType_SUPPR, 1.5f, ""},
        {"Suppress", nullptr, false, 0, 0.0f, ""},
        {nullptr, nullptr, false, 0, 0.0f, ""},
    };
    // Overrides may stand bare or inside an outer element, and a CommandType among them replaces
    // the event given first: MouseDownLeft becomes MOUSEDOWNRIGHT. XML that does not parse changes
    // nothing, and Init still succeeds.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first ? c.first : "(null)") + " / " + (c.second ? c.second : "(null)"));
        vcmCommandCursorPlacement command(&m_Desc);
        ASSERT_EQ(c.ok, InitWith(command, c.first, c.second));
        if (!c.ok)
            continue;
        EXPECT_EQ(c.type, command.GetCommandType().GetValue());
        EXPECT_FLOAT_EQ(c.height, command.GetHeightOffset());
        EXPECT_STREQ(c.mode, command.GetPlacementMode().c_str());
        // A click does not block, unlike the opening of a placement.
        EXPECT_FALSE(command.IsBlocking());
    }
}

TEST_F(vcmViewCommandFixture, CursorPlacementPushesItsValuesBeforeTheEvent)
{
    vcmCommandCursorPlacement down(&m_Desc);
    ASSERT_TRUE(InitWith(down, "MouseDownLeft", nullptr));
    m_Receivers.m_fHeight = 9.0f; // changed after posting: the posted value wins
    // The placement reports itself finished after the click, which is what makes the command go
    // back to the play cursor.
    m_Receivers.m_bPlacementActive = false;
    EXPECT_TRUE(down.Execute());
    // The order matters: height and rotation must reach the placement before the click that uses
    // them.
    EXPECT_EQ((std::vector<std::string>{"Height 1.500000", "Rotation 0.250000", "DownLeft", "SetCursor 0"}),
              m_Receivers.m_Journal);

    m_Receivers.m_Journal.clear();
    m_Receivers.m_bPlacementActive = true;
    // The same command runs again with the placement still active, so only the height, the
    // rotation and the click are journalled.
    EXPECT_TRUE(down.Execute());
    EXPECT_EQ(3u, m_Receivers.m_Journal.size()); // still placing: the cursor stays

    m_Receivers.m_Journal.clear();
    m_Receivers.m_bPlacementActive = false;
    vcmCommandCursorPlacement right(&m_Desc);
    ASSERT_TRUE(InitWith(right, "MouseDownRight", nullptr));
    // The right click that closed the placement takes the cursor the landscape state
    // uses; the play cursor when there is no such state, or it names no cursor of the view.
    const struct
    {
        bool state;
        s32 cursor; // the state's answer
        const char* set;
    } closes[] = {
        {true, 2, "SetCursor 2"},
        {true, -1, "SetCursor 0"},
        {true, 9, "SetCursor 0"},
        {false, 2, "SetCursor 0"},
    };
    for (const auto& row : closes)
    {
        SCOPED_TRACE(std::to_string(row.state) + " " + std::to_string(row.cursor));
        m_Receivers.m_Journal.clear();
        m_Receivers.m_States.clear();
        // The state is found by its name, and the number 4 found there is then the key to its
        // cursor. In the last row the cursor is set but the name is missing, so the 2 is never
        // used.
        if (row.state)
            m_Receivers.m_States["LANDSCAPE"] = 4;
        m_Receivers.m_StateCursor[4] = row.cursor;
        EXPECT_TRUE(right.Execute());
        // Only the last call is compared, because the height, the rotation and the click come
        // before it.
        EXPECT_EQ(row.set, m_Receivers.m_Journal.back());
    }

    vcmCommandCursorPlacement mode(&m_Desc);
    ASSERT_TRUE(InitWith(mode, "SetMode", "Grid"));
    // SetMode succeeds only if some tool accepts it, so the same command fails here and succeeds
    // once a tool is set to accept.
    EXPECT_FALSE(mode.Execute()); // no tool takes it
    m_Receivers.m_ToolAccepts[12] = true;
    EXPECT_TRUE(mode.Execute());

    vcmCommandCursorPlacement other(&m_Desc);
    ASSERT_TRUE(InitWith(other, "SUPPR", nullptr));
    // A SUPPR command can be initialised but its Execute returns false, even with a tool that
    // accepts.
    EXPECT_FALSE(other.Execute());
}

// A click read from a replayed record carries its ray as text: a number too large for
// a float reads as an infinity, and a click along a ray that is not finite does nothing
// and says so. "nan" and "inf" are no numbers to the reader: the ray keeps its value.
TEST_F(vcmViewCommandFixture, CursorPlacementClicksAlongARayThatIsNotFiniteDoNothing)
{
    // The largest float is about 3.4e38, so 1e39 and 1e300 both overflow to infinity, although a
    // double could hold them. One such component, in the origin or the direction, is enough to
    // refuse the click, and the right button is no exception.
    const struct
    {
        const char* event;
        const char* ray;
        const char* reached; // the receivers' click, or null for none
    } rows[] = {
        {"MouseDownLeft", "<MouseRayP0>1,2,30</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", "DownLeft"},
        {"MouseDownLeft", "<MouseRayP0>1e39,2,30</MouseRayP0>", nullptr},
        {"MouseUpLeft", "<MouseRayVec>0,-1e39,-1</MouseRayVec>", nullptr},
        {"MouseUpLeft", "<MouseRayVec>0,0,-1</MouseRayVec>", "UpLeft"},
        {"MouseDownRight", "<MouseRayP0>1e39,0,0</MouseRayP0>", nullptr},
        {"MouseDownRight", "<MouseRayVec>0,0,-1e300</MouseRayVec>", nullptr},
        {"MouseDownLeft", "<MouseRayP0>nan,2,30</MouseRayP0><MouseRayVec>inf,0,-1</MouseRayVec>", "DownLeft"},
    };
    const std::string refused = "vcmCommandCursorPlacement: the click's mouse ray is not finite; nothing is done";
    // Keeps the placement open, so that no change of cursor is journalled after a click.
    m_Receivers.m_bPlacementActive = true;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.event) + " " + row.ray);
        m_Receivers.m_Journal.clear();
        m_Log.Clear();
        vcmCommandCursorPlacement click(&m_Desc);
        // Init accepts the ray even when it is not finite. The refusal comes in Execute, so a
        // command can be built and still do nothing.
        ASSERT_TRUE(InitWith(click, row.event, row.ray));
        EXPECT_EQ(row.reached != nullptr, click.Execute());
        // A refused row searches for an empty entry, which the journal does not contain, so
        // reached is false.
        const bool reached = std::find(m_Receivers.m_Journal.begin(), m_Receivers.m_Journal.end(),
                                       row.reached ? row.reached : "") != m_Receivers.m_Journal.end();
        EXPECT_EQ(row.reached != nullptr, reached);
        if (!row.reached)
        {
            EXPECT_TRUE(m_Receivers.m_Journal.empty()) << "nothing reaches the placement";
        }
        // A refused click logs this exact text once, and a click that goes through never logs it.
        EXPECT_EQ(row.reached ? 0u : 1u, m_Log.Count(oxLogType_ERROR, refused));
    }
}

// A left click whose ray passes nowhere over the level's ground (a zone corner 50 km off a
// 2 km level) is refused at the command with an Error and reaches no placement; a ray that
// crosses the level, from anywhere, is taken, and so is a right click (it only cancels).
TEST_F(vcmViewCommandFixture, CursorPlacementClicksOffTheLevelAreRefused)
{
    // The level reaches from -1024 to 1024 with its edges included: x = 1025 is refused, the
    // corner (1024, -1024) is taken. The inward ray from x = -3000 falls 500 over 2500 units and
    // meets height 0 at x = -500, inside. The outward one from -2000 gets there at -2500, still
    // outside.
    const struct
    {
        const char* event;
        const char* ray;
        const char* reached; // the receivers' click, or null for none
    } rows[] = {
        {"MouseDownLeft", "<MouseRayP0>-50000,-50000,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", nullptr},
        {"MouseUpLeft", "<MouseRayP0>50000,50000,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", nullptr},
        {"MouseDownLeft", "<MouseRayP0>1025,0,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", nullptr},
        // Looking away from the level, from outside it.
        {"MouseDownLeft", "<MouseRayP0>-2000,0,500</MouseRayP0><MouseRayVec>-1,0,-1</MouseRayVec>", nullptr},
        {"MouseDownLeft", "<MouseRayP0>360,-150,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", "DownLeft"},
        {"MouseUpLeft", "<MouseRayP0>1024,-1024,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", "UpLeft"},
        // From outside, looking in: the placement finds the ground.
        {"MouseDownLeft", "<MouseRayP0>-3000,0,500</MouseRayP0><MouseRayVec>1,0,-0.2</MouseRayVec>", "DownLeft"},
        {"MouseDownRight", "<MouseRayP0>-50000,-50000,500</MouseRayP0><MouseRayVec>0,0,-1</MouseRayVec>", "DownRight"},
    };
    m_Receivers.m_bPlacementActive = true;
    // The check against the level's bounds applies only while the receivers report a level.
    m_Receivers.m_bLevel = true;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.event) + " " + row.ray);
        m_Receivers.m_Journal.clear();
        m_Log.Clear();
        vcmCommandCursorPlacement click(&m_Desc);
        ASSERT_TRUE(InitWith(click, row.event, row.ray));
        // The result of Execute, the journal and the log are checked separately: a refused click
        // must return false, call nothing and say why.
        EXPECT_EQ(row.reached != nullptr, click.Execute());
        const bool reached = std::find(m_Receivers.m_Journal.begin(), m_Receivers.m_Journal.end(),
                                       row.reached ? row.reached : "") != m_Receivers.m_Journal.end();
        EXPECT_EQ(row.reached != nullptr, reached);
        if (!row.reached)
        {
            EXPECT_TRUE(m_Receivers.m_Journal.empty()) << "nothing reaches the placement";
            // ASSERT rather than EXPECT, because the next line takes the last record and needs one
            // to be there.
            ASSERT_EQ(1u, m_Log.Count(oxLogType_ERROR));
            const std::string& text = m_Log.m_Records.back().m_sText;
            EXPECT_NE(std::string::npos, text.find("passes nowhere over the level (x and y from -1024 to 1024); "
                                                   "nothing is done"))
                << text;
        }
        else
        {
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
        }
    }
    // Without a level nothing is refused for where it points.
    m_Receivers.m_bLevel = false;
    vcmCommandCursorPlacement far(&m_Desc);
    // The same far corner that was refused above, now taken. Only the origin is given, so the
    // direction is the one the command got at Init.
    ASSERT_TRUE(InitWith(far, "MouseDownLeft", "<MouseRayP0>-50000,-50000,500</MouseRayP0>"));
    EXPECT_TRUE(far.Execute());
}

// A replayed placement names a design class that exists, or "close" / "validate"; any other
// is refused before it runs, with the reason naming the class.
TEST_F(vcmViewCommandFixture, OpenPlacementReplaysOnlyAClassThatExists)
{
    // Case does not matter when the class is looked up, so both spellings of RadialZone pass. A
    // missing class, a path that climbs out of the design folder, a path outside it and an empty
    // text are all refused.
    const struct
    {
        const char* placementClass;
        bool replayable;
    } rows[] = {
        {"close", true},
        {"Validate", true},
        {"Data/Design/Buildings/Construction/Zone/RadialZone.class", true},
        {"data/design/buildings/construction/zone/radialzone.class", true},
        {"Data/Design/Buildings/Construction/Zone/NoSuchZone.class", false},
        {"Data/Design/../Config/GlobalSettings.cfg", false},
        {"Data/Config/GlobalSettings.cfg", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.placementClass);
        vcmCommandOpenPlacement command(&m_Desc);
        oxXML document;
        oxXMLElement* element = document.AddChild("Command", "OPENPLACEMENT");
        element->AddChild("PlacementClass", row.placementClass);
        // Read from an element and not through Init, as a replay would do it. This way the text is
        // kept exactly as recorded, without the lowercasing and the prefix, and CanReplay has to
        // deal with it in that form.
        ASSERT_TRUE(command.Serialize(element, true));
        ASSERT_STREQ(row.placementClass, command.GetPlacementClass().c_str());
        oxString reason;
        EXPECT_EQ(row.replayable, command.CanReplay(reason));
        if (row.replayable)
        {
            // The reason is written only for a refusal and stays empty otherwise.
            EXPECT_TRUE(reason.IsEmpty());
        }
        else
        {
            // The message quotes the class as it was recorded, so the empty row ends up with
            // nothing between the brackets.
            EXPECT_EQ(std::string("no design class <") + row.placementClass + "> to open a placement for",
                      reason.c_str());
        }
    }
}
