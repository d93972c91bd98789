/*
 * Checks how clPropertySet turns sections of an XML document into properties and reads them back
 * as text. The set comes into being when a section is found or when GetPropertySet asks for it,
 * while FindPropertySet only looks. Text folds the possible answers of GetPropertyText into one
 * string, so that a table row can expect a value, an unreadable node or a missing one.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "clPropertySet.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
const char kNullPathError[] = "[clPropertySet] SerializeXML : property path was not meant to be null.";

// The text of a property, "<missing>" or "<unreadable>" when it has none.
std::string Text(const clPropertySet& set, const char* path)
{
    oxString text;
    switch (set.GetPropertyText(path, text))
    {
    case clPropertySet::EText_READ:
        return text.c_str();
    case clPropertySet::EText_UNREADABLE:
        return "<unreadable>";
    default:
        return "<missing>";
    }
}

TEST(clPropertySet, ASectionBecomesPropertiesAtItsPath)
{
    tfEnsureStringTable();
    // The section path becomes the front of each property path: reading actor/casting with b
    // inside a gives actor/casting/a/b. Names match without case, but a value keeps its own, so
    // Bus stays Bus. A node that exists without a text of its own is unreadable, which is not the
    // same as missing.
    const struct
    {
        const char* m_szWhat;
        const char* m_szDocument;
        const char* m_szPath;
        const char* m_szAsked;
        const char* m_szExpected;
    } rows[] = {
        {"one key", "<actor/><casting><type>car</type></casting>", "casting", "casting/type", "car"},
        {"names without case", "<CASTING><Type>Bus</Type></CASTING>", "casting", "Casting/TYPE", "Bus"},
        {"a second key", "<casting><type>car</type><mkt>Alpha</mkt></casting>", "casting", "casting/mkt", "Alpha"},
        {"nested section", "<actor><casting><a><b>deep</b></a></casting></actor>", "actor/casting", "actor/casting/a/b",
         "deep"},
        {"a branch has no value", "<casting><a><b>deep</b></a></casting>", "casting", "casting/a", "<unreadable>"},
        {"an empty element has no value", "<casting><type/></casting>", "casting", "casting/type", "<unreadable>"},
        {"unknown key", "<casting><type>car</type></casting>", "casting", "casting/kind", "<missing>"},
        {"only the section is read", "<casting/><type>car</type>", "casting", "type", "<missing>"},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_szDocument)) << row.m_szWhat;
        clPropertySet set;
        set.SerializeXML(&document, row.m_szPath);
        // Holds for the last row too, where casting is empty: finding the section is enough to
        // make the set.
        ASSERT_NE(nullptr, set.FindPropertySet()) << row.m_szWhat;
        EXPECT_EQ(row.m_szExpected, Text(set, row.m_szAsked)) << row.m_szWhat;
        // Missing and unreadable are ordinary answers and log no error.
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR)) << row.m_szWhat;
    }
}

TEST(clPropertySet, NoSectionLeavesNoSetAndAnEmptyPathIsAnError)
{
    tfEnsureStringTable();
    oxXML document;
    ASSERT_TRUE(document.Parse("<actor><class>STATIC</class></actor><casting><type>car</type></casting>"));
    {
        tfRecordingLog log;
        clPropertySet set;
        // A section that is not there and a null document are both passed over in silence; only a
        // null or empty path is an error.
        set.SerializeXML(&document, "missing");
        set.SerializeXML(nullptr, "casting");
        EXPECT_EQ(nullptr, set.FindPropertySet());
        EXPECT_EQ("<missing>", Text(set, "casting/type"));
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    }
    // The cast gives both entries one type, without which the list could not be deduced.
    for (const char* path : {"", static_cast<const char*>(nullptr)})
    {
        tfRecordingLog log;
        clPropertySet set;
        set.SerializeXML(&document, path);
        // The document does hold a casting section, yet nothing is read from it without a path.
        // The log is new on each pass, so the count is one per call.
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, kNullPathError));
        EXPECT_EQ(nullptr, set.FindPropertySet());
    }
}

TEST(clPropertySet, ASecondSectionAddsToTheSetAndTheSetIsMadeOnce)
{
    tfEnsureStringTable();
    oxXML document;
    ASSERT_TRUE(document.Parse("<casting><type>car</type></casting><extra><speed>3</speed></extra>"));
    clPropertySet set;
    // Asked for before a section was read, so the set starts empty and both sections must land in
    // this same object.
    mpPropertyTree* made = set.GetPropertySet();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, set.GetPropertySet());
    set.SerializeXML(&document, "casting");
    set.SerializeXML(&document, "extra");
    EXPECT_EQ(made, set.FindPropertySet());
    // The first section's value survives the reading of the second.
    EXPECT_EQ("car", Text(set, "casting/type"));
    EXPECT_EQ("3", Text(set, "extra/speed"));
}
} // namespace
