/*
 * Checks how layout entries keep their data when created, written to XML, read back, cloned and
 * edited through property paths. The tests take entries from the layout manager of a shared
 * fixture or build them on the stack, then compare the written text, the getters and the property
 * strings with fixed expectations. Many are driven by tables, with a fresh entry for each row so
 * that no row sees the changes of another. The later part covers what single entry types add:
 * track direction, carpet texture transforms, collision boxes and file restrictions.
 */
#include <cmath>
#include <cstring>

#include "mmAABB.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "sltLayoutEntryCollisionBox.h"
#include "sltLayoutEntryLinear.h"
#include "mpRestriction.h"
#include "mpRestrictionManager.h"
#include "sltLayoutFileWorld.h"

namespace
{
// Adds nothing to the base fixture; the derived class gives these tests a suite name of their own.
// m_pLayouts, TempFile, Prop, SetProp and ReadEntry are inherited, so a change in the base reaches
// both suites here.
class LayoutFileEntries : public sltLayoutFileWorld
{};

TEST_F(LayoutFileEntries, PlainEntryHasUndefinedTypeAndItsDefaults)
{
    sltLayoutEntry entry;
    EXPECT_EQ(sltELayoutEntryType_UNDEFINED, entry.GetType());
    EXPECT_TRUE(entry.IsType(sltELayoutEntryType_UNDEFINED));
    EXPECT_STREQ("UNDEFINED", entry.GetTypeName().c_str());
    EXPECT_TRUE(entry.GetExtendedHeightQuery());
    EXPECT_EQ(nullptr, entry.GetDefinition());
}

TEST_F(LayoutFileEntries, ReadingOnlyIdAndTypeKeepsEveryOtherDefault)
{
    sltLayoutEntry entry;
    oxXML document;
    ASSERT_TRUE(document.Parse("<LayoutEntry><ID>A</ID><Type>PLUG</Type></LayoutEntry>"));
    // The second argument of Serialize picks the direction: false reads from the element into the
    // entry, true writes the entry into the element. Elements missing from the XML are no error,
    // and their fields keep the values set at construction.
    EXPECT_TRUE(entry.Serialize(document.GetFirstChild(), false));
    EXPECT_STREQ("A", entry.GetID().c_str());
    EXPECT_EQ(sltELayoutEntryType_PLUG, entry.GetType()); // read-only, still read from files
    const P3f& position = entry.GetPosition();
    EXPECT_EQ(P3f(0, 0, 0), position);
    const mmQuat rotation = entry.GetRotation();
    EXPECT_EQ(0.0f, rotation.x);
    EXPECT_EQ(0.0f, rotation.y);
    EXPECT_EQ(0.0f, rotation.z);
    // The default rotation is the identity quaternion, so w is 1 while x, y and z are 0. The
    // default scale is likewise 1 on each axis, not 0.
    EXPECT_EQ(1.0f, rotation.w);
    EXPECT_EQ(P3f(1, 1, 1), entry.GetScale());
    EXPECT_EQ(sbEDockingPos_STRETCH, entry.GetDocking());
    EXPECT_EQ(sltELayoutEntryControl_ADD, entry.GetControl());
    EXPECT_EQ(sltELayoutEntryPositionType_UNDEFINED, entry.GetPositionType());
    EXPECT_EQ(sltELayoutEntryOrientationType_UNDEFINED, entry.GetOrientationType());
}

TEST_F(LayoutFileEntries, PropertiesAreWrittenInTheirOrderWithAPositioningFolder)
{
    sltLayoutEntry entry(sltELayoutEntryType_DUMMY);
    entry.SetID("D");
    oxXML document;
    oxXMLElement* element = document.AddChild("LayoutEntry");
    entry.Serialize(element, true);
    std::string names;
    // Joins the names of the direct children in document order, with a comma after each one, the
    // last included. An added, dropped, doubled or moved property therefore changes the string.
    // What lies inside Positioning does not show up here, which is why OrientationType is looked
    // up by its path below.
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        names += std::string(child->GetName()) + ",";
    EXPECT_EQ("ID,Type,PrototypeFile,Position,Rotation,Scale,Docking,Control,Positioning,Tag,", names);
    EXPECT_STREQ("DUMMY", element->FindPath("Type")->GetData());
    EXPECT_NE(nullptr, element->FindPath("Positioning/OrientationType"));
}

TEST_F(LayoutFileEntries, CloneRegainsExtendedHeightQueryAndHasNoDefinition)
{
    sltLayoutDefinition definition;
    sltLayoutEntry* source = m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY);
    source->SetID("Kept");
    source->SetPosition(P3f(1, 2, 3));
    // Set to the opposite of the default, so that true on the copy shows that the flag was not
    // carried over by cloning.
    source->SetExtendedHeightQuery(false);
    // The source belongs to a definition before it is cloned, otherwise the null definition of the
    // copy would prove nothing. The copy joins no definition, so this test has to free it, hence
    // the unique_ptr.
    definition.AddEntry(source);
    std::unique_ptr<sltLayoutEntry> copy(m_pLayouts->CloneEntry(source));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->GetExtendedHeightQuery());
    EXPECT_EQ(nullptr, copy->GetDefinition());
    EXPECT_STREQ("Kept", copy->GetID().c_str());
    EXPECT_EQ(P3f(1, 2, 3), copy->GetPosition());
}

// Setting tags from text and reading them back drops names that are not known, and leaves no stray
// separator behind: "Residence;Unknown" comes back as "Residence". Empty text gives empty text.
TEST_F(LayoutFileEntries, TagTextJoinsKnownTagsBySemicolon)
{
    struct Case
    {
        const char* m_szSet;
        const char* m_szExpected;
    } cases[] = {{"Residence;Shop", "Residence;Shop"}, {"", ""}, {"Residence;Unknown", "Residence"}};
    for (const Case& c : cases)
    {
        sltLayoutEntry entry;
        entry.SetTagsText(c.m_szSet);
        EXPECT_STREQ(c.m_szExpected, entry.GetTagsText().c_str()) << c.m_szSet;
    }
}

TEST_F(LayoutFileEntries, LayoutKeysKeepTheirWholeNames)
{
    const oxEnumTextBase& keys = *oxEnumText<sltELayoutKey>::s_GetInstance();
    s32 value = -1;
    // The text has to be the full enumerator name with its prefix; the short form is refused
    // below. A plain decimal number is accepted too, so "16" gives 0x10.
    EXPECT_TRUE(sltParseEnumText(keys, "sltELayoutKeys_CULTURE_ELITE", value));
    EXPECT_EQ(0x40, value);
    // Reset before the failing call, so that the -1 checked afterwards shows that a refused text
    // leaves the output untouched and not that 0x40 was lost.
    value = -1;
    EXPECT_FALSE(sltParseEnumText(keys, "CULTURE_ELITE", value));
    EXPECT_EQ(-1, value);
    EXPECT_TRUE(sltParseEnumText(keys, "16", value));
    EXPECT_EQ(0x10, value);
}

// The type text is matched without regard to case, as "plug" shows. An unknown or empty type does
// not make Create fail: it still returns true, and the section merely holds no entry. Callers
// therefore have to check GetEntry for null and cannot rely on the result of Create.
TEST_F(LayoutFileEntries, LayoutEntrySectionMakesItsTemplateFromTheTypeText)
{
    struct Case
    {
        const char* m_szType;
        sltELayoutEntryType m_eExpected; // UNDEFINED: no template
    } cases[] = {{"plug", sltELayoutEntryType_PLUG},
                 {"PLACEMENTDUMMY", sltELayoutEntryType_PLACEMENTDUMMY},
                 {"wall", sltELayoutEntryType_UNDEFINED},
                 {"", sltELayoutEntryType_UNDEFINED}};
    u32 index = 0;
    for (const Case& c : cases)
    {
        // The running index gives each case a file name of its own, so no case can load what an
        // earlier one wrote.
        const std::string name = "section" + std::to_string(index++) + ".class";
        const std::string path = TempFile(name.c_str(), std::string("<Prototype><Entity><Type>EDITORELEMENT</Type>"
                                                                    "</Entity><LayoutEntry><ID>X</ID><Type>") +
                                                            c.m_szType + "</Type></LayoutEntry></Prototype>");
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(path.c_str()));
        sltPsLayoutEntry section;
        EXPECT_TRUE(section.Create(&document, nullptr)) << c.m_szType;
        if (c.m_eExpected == sltELayoutEntryType_UNDEFINED)
        {
            EXPECT_EQ(nullptr, section.GetEntry()) << c.m_szType;
            continue;
        }
        ASSERT_NE(nullptr, section.GetEntry()) << c.m_szType;
        EXPECT_EQ(c.m_eExpected, section.GetEntry()->GetType());
        // The template remembers the path its document was loaded from as its prototype file,
        // although the XML names no such file.
        EXPECT_STREQ(path.c_str(), section.GetEntry()->GetPrototypeFile().c_str());
        EXPECT_TRUE(section.Destroy());
        EXPECT_EQ(nullptr, section.GetEntry());
    }
}

class LayoutFileKinds : public sltLayoutFileWorld
{};

TEST_F(LayoutFileKinds, NewEntriesWriteTheirDefaults)
{
    // Expected texts follow the property formatting: booleans as 1 or 0, enumerations by name,
    // vectors joined by commas. Floats are printed with up to ten significant digits, so the float
    // nearest to 0.02 appears as 0.01999999955 and the one nearest to 0.003 as 0.003000000026.
    // Changing the precision of the output breaks these rows.
    struct Case
    {
        sltELayoutEntryType m_eType;
        const char* m_szPath;
        const char* m_szText;
    } cases[] = {
        {sltELayoutEntryType_TRACK, "Track/Type", "Pavement"},
        {sltELayoutEntryType_TRACK, "Track/Orientation", "NORMAL"},
        {sltELayoutEntryType_TRACK, "Track/Live/TrafficEnabled", "1"},
        {sltELayoutEntryType_TRACK, "Track/Live/RoadToSidewayJunction", "0"},
        {sltELayoutEntryType_TRACK, "Track/Live/Width", "0"},
        {sltELayoutEntryType_TRACK, "Track/Live/Casting", ""},
        {sltELayoutEntryType_JUNCTION, "Junction/PlugID", ""},
        {sltELayoutEntryType_JUNCTION, "Junction/Type", "BASE"},
        {sltELayoutEntryType_JUNCTION, "Junction/IsAddress", "0"},
        {sltELayoutEntryType_PLUG, "Plug/IsAttach", "1"},
        {sltELayoutEntryType_PLUG, "Plug/AttachmentType", "DEFAULT"},
        {sltELayoutEntryType_PLUG, "Plug/HubPrototype", ""},
        {sltELayoutEntryType_LINEAR, "Linear/Length", "40"},
        {sltELayoutEntryType_LINEAR, "Linear/Width", "5"},
        {sltELayoutEntryType_LINEAR, "Linear/Height", "0"},
        {sltELayoutEntryType_LINEAR, "Linear/TextureTranslation", "0"},
        {sltELayoutEntryType_LINEAR, "Linear/Revert", "0"},
        {sltELayoutEntryType_LINEAR, "Linear/Model", ""},
        {sltELayoutEntryType_LINEAR, "Position", "0,0,0"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/Create", "1"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/TilingType", "DEFAULT"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/Diffuse", ""},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/DetailLodTilingNearFar",
         "0.01999999955,0.003000000026"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Dimension", "0,0"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/NormalMapIntensity", "0"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/TesselationType", "NONEWPOINTS"},
        {sltELayoutEntryType_PLACEMENTDUMMY, "PlacementDummy/ValidityRange", "-10000,10000"},
        {sltELayoutEntryType_COLLISIONBOX, "CollisionBox/Dimension", "1,1,1"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(c.m_eType));
        ASSERT_NE(nullptr, entry) << c.m_szPath;
        EXPECT_TRUE(entry->IsType(c.m_eType));
        EXPECT_EQ(c.m_szText, Prop(*entry, c.m_szPath)) << c.m_szPath;
    }
}

TEST_F(LayoutFileKinds, EnumerationTextsReadAndWriteBack)
{
    struct Case
    {
        sltELayoutEntryType m_eType;
        const char* m_szPath;
        const char* m_szText;
    } cases[] = {
        {sltELayoutEntryType_JUNCTION, "Junction/Type", "TRAFFICGATE"},
        {sltELayoutEntryType_PLUG, "Plug/AttachmentType", "REQUIRES_SIDEWAYLINK"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/TesselationType", "FUNDAMENT"},
        {sltELayoutEntryType_TRACK, "Track/Orientation", "BOTH"},
    };
    for (const Case& c : cases)
    {
        std::string path(c.m_szPath);
        const size_t slash = path.find('/');
        // Builds the nested XML from the property path by splitting it at the first slash:
        // "Junction/Type" becomes a Junction element holding a Type element with the text. This
        // works for paths with exactly one slash; "Track/Live/Width" would yield the invalid
        // element name "Live/Width".
        const std::string body = "<" + path.substr(0, slash) + "><" + path.substr(slash + 1) + ">" + c.m_szText + "</" +
                                 path.substr(slash + 1) + "></" + path.substr(0, slash) + ">";
        std::unique_ptr<sltLayoutEntry> entry(ReadEntry(c.m_eType, body));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.m_szText, Prop(*entry, c.m_szPath)) << c.m_szPath;
    }
    // The round trip above would still pass if the enumerators were renumbered. This part pins the
    // numeric values, 3 for TRAFFICGATE and 2 for REQUIRES_SIDEWAYLINK.
    std::unique_ptr<sltLayoutEntry> junction(
        ReadEntry(sltELayoutEntryType_JUNCTION, "<Junction><Type>TRAFFICGATE</Type></Junction>"));
    strEJunctionClassType type = strEJunctionClassType_BASE;
    static_cast<sltLayoutEntryJunction*>(junction.get())->GetType(type);
    EXPECT_EQ(3, (s32)type);
    std::unique_ptr<sltLayoutEntry> plug(
        ReadEntry(sltELayoutEntryType_PLUG, "<Plug><AttachmentType>REQUIRES_SIDEWAYLINK</AttachmentType></Plug>"));
    EXPECT_EQ(2, (s32) static_cast<sltLayoutEntryPlug*>(plug.get())->GetAttachmentType());
}

// A definition with two junctions and a track from the first to the second.
struct TrackFrame
{
    sltLayoutDefinition m_Definition;
    // Points to the same track that is added to m_Definition, so use it only while the frame
    // lives.
    sltLayoutEntryTrack* m_pTrack = nullptr;
};

// Fills the frame with junction A at startX, junction B at endX and track T from A to B. Only X
// differs between the junctions, because X decides the direction in which a track is written.
void MakeTrackFrame(sltLayoutManager& layouts, TrackFrame& frame, f32 startX, f32 endX, strETrackOrientation o)
{
    auto* start = static_cast<sltLayoutEntryJunction*>(layouts.CreateEntry(sltELayoutEntryType_JUNCTION));
    start->SetID("A");
    start->SetPosition(P3f(startX, 0, 0));
    auto* end = static_cast<sltLayoutEntryJunction*>(layouts.CreateEntry(sltELayoutEntryType_JUNCTION));
    end->SetID("B");
    end->SetPosition(P3f(endX, 0, 0));
    frame.m_pTrack = static_cast<sltLayoutEntryTrack*>(layouts.CreateEntry(sltELayoutEntryType_TRACK));
    frame.m_pTrack->SetID("T");
    frame.m_Definition.AddEntry(start);
    frame.m_Definition.AddEntry(end);
    frame.m_Definition.AddEntry(frame.m_pTrack);
    // The track refers to its junctions by ID and finds them through the definition it belongs to.
    // Without a definition GetJunction gives null, so all three entries are added before the IDs
    // are set.
    frame.m_pTrack->SetJunctionID(0, "A");
    frame.m_pTrack->SetJunctionID(1, "B");
    frame.m_pTrack->SetOrientation(o);
}

// If the start has the larger X, the written IDs are swapped and the orientation is turned to
// match. With A at 10 and B at 5, a NORMAL track is written as starting at B with REVERT, while
// BOTH needs no change. Equal X values keep the order, and so does NAN, since no ordered
// comparison with it is true.
TEST_F(LayoutFileKinds, TrackIsWrittenWithItsStartAtTheSmallerX)
{
    struct Case
    {
        f32 m_fStartX, m_fEndX;
        strETrackOrientation m_eOrientation;
        const char* m_szStart;
        const char* m_szWrittenOrientation;
    } cases[] = {
        {10, 5, strETrackOrientation_NORMAL, "B", "REVERT"}, {10, 5, strETrackOrientation_BOTH, "B", "BOTH"},
        {10, 5, strETrackOrientation_REVERT, "B", "NORMAL"}, {5, 10, strETrackOrientation_NORMAL, "A", "NORMAL"},
        {5, 5, strETrackOrientation_NORMAL, "A", "NORMAL"},  {NAN, 5, strETrackOrientation_NORMAL, "A", "NORMAL"},
    };
    for (const Case& c : cases)
    {
        TrackFrame frame;
        MakeTrackFrame(*m_pLayouts, frame, c.m_fStartX, c.m_fEndX, c.m_eOrientation);
        oxXML document;
        oxXMLElement* element = document.AddChild("LayoutEntry");
        frame.m_pTrack->Serialize(element, true);
        EXPECT_STREQ(c.m_szStart, element->FindPath("JunctionStart")->GetData()) << c.m_fStartX;
        EXPECT_STREQ(c.m_szWrittenOrientation, element->FindPath("Track/Orientation")->GetData());
        // The entry itself is unchanged by writing.
        EXPECT_STREQ("A", frame.m_pTrack->m_JunctionStart.c_str());
        EXPECT_EQ(c.m_eOrientation, frame.m_pTrack->GetOrientation());
        EXPECT_EQ(frame.m_Definition.FindEntry("A"), frame.m_pTrack->GetJunction(0));
        // A copy carries the written order.
        std::unique_ptr<sltLayoutEntry> copy(m_pLayouts->CloneEntry(frame.m_pTrack));
        oxString id;
        // Reads the ID and not the junction, because the copy is in no definition that could
        // resolve it. Junction 0 of a copy may thus be junction 1 of its source, so indexes must
        // not be carried over from one to the other.
        static_cast<sltLayoutEntryTrack*>(copy.get())->GetJunctionID(0, id);
        EXPECT_STREQ(c.m_szStart, id.c_str());
    }
}

TEST_F(LayoutFileKinds, TrackWithoutDefinitionWritesItsIdsAsTheyAre)
{
    std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(sltELayoutEntryType_TRACK));
    auto* track = static_cast<sltLayoutEntryTrack*>(entry.get());
    track->SetJunctionID(0, "Z");
    track->SetJunctionID(1, "Y");
    oxXML document;
    oxXMLElement* element = document.AddChild("LayoutEntry");
    track->Serialize(element, true);
    // With no definition there are no junction positions to compare, so nothing is swapped, not
    // even for IDs in reverse alphabetical order.
    EXPECT_STREQ("Z", element->FindPath("JunctionStart")->GetData());
    EXPECT_EQ(nullptr, track->GetJunction(0));
    // A track has the junction indexes 0 and 1; any index beyond them, such as 2, gives null.
    EXPECT_EQ(nullptr, track->GetJunction(2));
}

TEST_F(LayoutFileKinds, SetJunctionIdInOtherCaseKeepsTheText)
{
    TrackFrame frame;
    MakeTrackFrame(*m_pLayouts, frame, 0, 1, strETrackOrientation_NORMAL);
    // IDs are compared without regard to case, so "a" counts as the ID already set and the stored
    // "A" stays.
    frame.m_pTrack->SetJunctionID(0, "a");
    oxString id;
    frame.m_pTrack->GetJunctionID(0, id);
    EXPECT_STREQ("A", id.c_str());
    // Passing null clears the stored ID as well as the link. Passing an entry sets both again.
    frame.m_pTrack->SetJunction(1, nullptr);
    frame.m_pTrack->GetJunctionID(1, id);
    EXPECT_STREQ("", id.c_str());
    EXPECT_EQ(nullptr, frame.m_pTrack->GetJunction(1));
    frame.m_pTrack->SetJunction(1, static_cast<sltLayoutEntryJunction*>(frame.m_Definition.FindEntry("B")));
    EXPECT_EQ(frame.m_Definition.FindEntry("B"), frame.m_pTrack->GetJunction(1));
}

// Streams with a version below 17 hold 8 more bytes at the front, which reading has to skip.
// Versions 16 and 17 test the boundary itself, 3 and 40 values well to either side.
TEST_F(LayoutFileKinds, LiveParametersSkipTheObsoleteBlockBeforeVersion17)
{
    struct Case
    {
        s32 m_iVersion;
        u32 m_uSkipped;
    } cases[] = {{16, 8}, {17, 0}, {3, 8}, {40, 0}};
    for (const Case& c : cases)
    {
        // The filler is not zero, so a reader that fails to skip it takes 0xABABABAB as the string
        // length and cannot arrive at the expected values.
        std::vector<u8> bytes(c.m_uSkipped, 0xAB);
        const char casting[] = "Crowd";
        // The string form of the stream: a 32-bit length, then the characters.
        const u32 length = (u32)std::strlen(casting);
        // Writes the length with its lowest byte first: 5 for "Crowd" becomes 05 00 00 00. With
        // the characters, the four bytes of the width and one flag byte this makes 14 bytes, or 22
        // with the skipped block.
        for (u32 i = 0; i < 4; ++i)
            bytes.push_back((u8)(length >> (8 * i)));
        bytes.insert(bytes.end(), casting, casting + length);
        const f32 width = 2.5f;
        u8 widthBytes[4];
        std::memcpy(widthBytes, &width, 4);
        bytes.insert(bytes.end(), widthBytes, widthBytes + 4);
        // The traffic flag comes last. It is on by default, so a 0 here shows that the value was
        // really read.
        bytes.push_back(0);
        oxStreamBin stream;
        ASSERT_TRUE(stream.CopyFromBuffer(bytes.data(), (u32)bytes.size()));
        // Reading has to begin at the first byte, so the position is set back after the buffer is
        // copied in and before the stream is switched to reading.
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        sltTrackLiveParams live;
        // Set against its default of false, so that a value still true after reading shows that
        // Serialize left the field alone.
        live.m_bRoadToSidewayJunction = true;
        EXPECT_TRUE(live.Serialize(stream, c.m_iVersion));
        // No bytes may be left over, which catches a skip of the wrong size even if the fields
        // happen to look right.
        EXPECT_EQ(0u, stream.GetBytesLeft()) << c.m_iVersion;
        EXPECT_STREQ(casting, live.m_Casting.c_str()) << c.m_iVersion;
        EXPECT_EQ(width, live.m_fWidth);
        EXPECT_FALSE(live.m_bTrafficEnabled);
        EXPECT_TRUE(live.m_bRoadToSidewayJunction); // not part of the stream
    }
}

TEST_F(LayoutFileKinds, CarpetPatternTextureViewsOfTheTransform)
{
    std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(sltELayoutEntryType_CARPETPATTERN));
    auto* carpet = static_cast<sltLayoutEntryCarpetPattern*>(entry.get());
    // The angle comes back in degrees and with its sign, so -90 does not turn into 270. It is
    // compared with a tolerance because it is not expected to return bit for bit.
    for (f32 degrees : {90.0f, -90.0f, 30.0f, 0.0f, 179.0f})
    {
        carpet->SetTextureRotation(degrees);
        EXPECT_NEAR(degrees, carpet->GetTextureRotation(), 1e-3f) << degrees;
    }
    carpet->SetPosition(P3f(1, 2, 5));
    // Offset has two components and writes the entry's position, setting Z to 0: (1,2,5) becomes
    // (3,4,0). Numbers are accepted with spaces between them but printed with commas.
    ASSERT_TRUE(SetProp(*carpet, "CarpetPattern/Texture/Offset", "3 4"));
    EXPECT_EQ(P3f(3, 4, 0), carpet->GetPosition());
    // Tiling is one number applied to both texture axes, so 2 gives the scale (2,2,0). The Scale
    // property shows the same stored value with its axes apart, and setting either one overwrites
    // the other.
    ASSERT_TRUE(SetProp(*carpet, "CarpetPattern/Texture/Tiling", "2"));
    EXPECT_EQ(P3f(2, 2, 0), carpet->GetScale());
    EXPECT_EQ("2,2", Prop(*carpet, "CarpetPattern/Texture/Scale"));
    ASSERT_TRUE(SetProp(*carpet, "CarpetPattern/Texture/Scale", "3 5"));
    EXPECT_EQ(P3f(3, 5, 0), carpet->GetScale());
}

// The dimension is stored as the entry's scale. The box is centred on the position in X and Y and
// rises from it in Z: at (10,20,0) with size 4, 2, 3 it spans 8 to 12, 19 to 21 and 0 to 3. The
// rotation is set but has no effect on the result.
TEST_F(LayoutFileKinds, CollisionBoxStandsOnItsPositionAtAnyRotation)
{
    std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(sltELayoutEntryType_COLLISIONBOX));
    auto* box = static_cast<sltLayoutEntryCollisionBox*>(entry.get());
    box->SetPosition(P3f(10, 20, 0));
    ASSERT_TRUE(SetProp(*box, "CollisionBox/Dimension", "4 2 3"));
    EXPECT_EQ(P3f(4, 2, 3), box->GetScale());
    for (f32 angle : {0.0f, 0.7f, 1.5707964f, 3.0f})
    {
        mmQuat rotation;
        rotation.SetAxisAngle(P3f(0, 0, 1), angle);
        box->SetRotation(rotation);
        mmAABB out;
        box->GetBox(out);
        EXPECT_EQ(P3f(8, 19, 0), out.p0) << angle;
        EXPECT_EQ(P3f(12, 21, 3), out.p1) << angle;
    }
    // A negative size must not turn the box inside out: p0 remains the lower corner at X 8. The
    // sign is dropped only for the box, and the property still shows -4.
    box->SetScale(P3f(-4, 2, 3));
    mmAABB flipped;
    box->GetBox(flipped);
    EXPECT_EQ(P3f(8, 19, 0), flipped.p0);
    EXPECT_EQ("-4,2,3", Prop(*box, "CollisionBox/Dimension"));
}

TEST_F(LayoutFileKinds, LinearModelSetToItselfStays)
{
    sltLayoutEntryLinear linear;
    linear.SetModel("data/gfx/wall.sg");
    // The argument may be the stored string itself, so a setter that cleared its field before
    // copying would lose the text.
    linear.SetModel(linear.GetModel());
    EXPECT_STREQ("data/gfx/wall.sg", linear.GetModel().c_str());
}

// The model and carpet texture paths offer files of their kinds from the working folder: a
// name the folder does not hold is refused, one it holds is taken. Plain fields stay free.
TEST_F(LayoutFileKinds, FilePropertiesOfferFilesOfTheirKinds)
{
    ASSERT_NE(nullptr, mpRestrictionManager::s_GetInstance());
    const sltLayoutFileFolder folder;
    folder.Write("house.mesh", "mesh");
    folder.Write("grass.png", "png");
    struct Case
    {
        sltELayoutEntryType m_eType;
        const char* m_szPath;
        const char* m_szPatterns;
        const char* m_szFile;
    } cases[] = {
        {sltELayoutEntryType_LINEAR, "Linear/Model", "*.sg;*.mesh;*.sgbin", "house.mesh"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/Diffuse", "*.png", "grass.png"},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/Detail", "*.png", "grass.png"},
        {sltELayoutEntryType_LINEAR, "Linear/Width", nullptr, nullptr},
        {sltELayoutEntryType_CARPETPATTERN, "CarpetPattern/Texture/Create", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(c.m_eType));
        ASSERT_NE(nullptr, entry);
        mpProperty* node = entry->GetProperty(c.m_szPath);
        // A property node is separate from the entry, so the entry is passed in to get the
        // variable. The null check turns a wrong path into a failed assertion naming that path
        // instead of a crash.
        mpBaseVariable* variable = node ? node->GetVariable(entry.get()) : nullptr;
        ASSERT_NE(nullptr, variable) << c.m_szPath;
        const mpRestrictionPtr restriction = variable->GetRestriction();
        // Rows without patterns are the plain fields, which must have no restriction at all.
        if (!c.m_szPatterns)
        {
            EXPECT_EQ(nullptr, restriction.get()) << c.m_szPath;
            continue;
        }
        // The cast gives null both when there is no restriction and when it is of another kind, so
        // the one assertion below covers both cases.
        const mpFileRestriction* file = dynamic_cast<const mpFileRestriction*>(restriction.get());
        ASSERT_NE(nullptr, file) << c.m_szPath;
        EXPECT_STREQ("./", file->GetFolder().c_str());
        std::string patterns;
        for (const oxString& pattern : file->GetPatterns())
            patterns += (patterns.empty() ? "" : ";") + std::string(pattern.c_str());
        EXPECT_EQ(c.m_szPatterns, patterns) << c.m_szPath;
        // The refused name is tried before the accepted one, so the value read at the end can only
        // come from the call that succeeded.
        EXPECT_FALSE(SetProp(*entry, c.m_szPath, "missing.png")) << c.m_szPath;
        EXPECT_TRUE(SetProp(*entry, c.m_szPath, c.m_szFile)) << c.m_szPath;
        EXPECT_EQ(c.m_szFile, Prop(*entry, c.m_szPath));
    }
}
} // namespace
