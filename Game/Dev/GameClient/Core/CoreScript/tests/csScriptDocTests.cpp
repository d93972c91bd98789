/*
 * Checks the list of script tables and their functions, and the text document made from it. Names
 * are compared without case, duplicates are logged and dropped, and the layout is checked both as
 * a string and as a file written by Dump. A recording log stands by where a test counts reports or
 * expects none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "csScriptDoc.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
std::string Text(const csScriptDoc& doc)
{
    oxString out;
    doc.BuildText(out);
    return out.c_str();
}

std::string ReadFile(const std::filesystem::path& path) { return tfReadBytes(path.string()); }

// Runs Dump in a folder of its own and gives the file it wrote.
std::string DumpIn(const csScriptDoc& doc, const char* name)
{
    // Dump takes no path and writes to the working directory, so the test moves there and back.
    // The directory belongs to the whole process, so nothing else may rely on it meanwhile, and it
    // is restored before any check is made.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::path(tfTestTempRoot()) / name;
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const bool ok = doc.Dump();
    std::filesystem::current_path(before);
    EXPECT_TRUE(ok);
    return ReadFile(folder / "ScriptDoc.txt");
}
} // namespace

TEST(csScriptDoc, TableNamesCompareWithoutCase)
{
    tfRecordingLog log;
    csScriptDoc doc;
    doc.AddTable("City");
    doc.AddTable("city");
    EXPECT_EQ(1u, doc.GetTables().size());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "The table <city> is already registered!"));
    EXPECT_EQ(0, doc.FindTable("CITY"));
    EXPECT_EQ(-1, doc.FindTable(""));
    EXPECT_EQ(-1, doc.FindTable(nullptr));
    // The empty name was not found above, but it can be registered like another and gets index 1;
    // a null name then finds it.
    doc.AddTable("");
    EXPECT_EQ(1, doc.FindTable(nullptr)) << "null counts as empty";
}

TEST(csScriptDoc, FunctionsKeepTheFirstText)
{
    tfRecordingLog log;
    csScriptDoc doc;
    doc.AddTable("T");
    doc.AddFunction("T", "F", "first");
    // "f" counts as the same function as "F": the report names the new spelling, and the first
    // text stays.
    doc.AddFunction("T", "f", "second");
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "The function <T:f> is already registered!"));
    ASSERT_EQ(1u, doc.GetTables()[0]->GetFunctions().size());
    EXPECT_STREQ("first", doc.GetTables()[0]->GetFunctions()[0]->GetText().c_str());
    // An unknown table is reported and not created, so the count below stays at 1.
    doc.AddFunction("Missing", "F", "");
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "The table <Missing> doesn't exist!"));
    EXPECT_EQ(1u, doc.GetTables().size());
}

TEST(csScriptDoc, RemovedTableCanComeBack)
{
    tfRecordingLog log;
    csScriptDoc doc;
    doc.AddTable("A");
    doc.AddTable("B");
    doc.AddTable("C");
    doc.RemoveTable("b");
    // Removing an unknown name does nothing and logs nothing, as the empty log at the end shows.
    doc.RemoveTable("none");
    ASSERT_EQ(2u, doc.GetTables().size());
    EXPECT_STREQ("C", doc.GetTables()[1]->GetName().c_str()) << "order kept";
    doc.AddTable("B");
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(csScriptDoc, NamesArePaddedOrCutToSixty)
{
    csScriptDoc doc;
    const std::string t(10, 'T');
    doc.AddTable(t.c_str());
    // The 3 stands for ':' and "()". The column is 60 wide: this name fills it exactly, the next
    // one is cut, and the short one, 10 + 1 + 1 + 2 = 14 long, gets 46 blanks.
    const std::string sixty(60 - 10 - 3, 'f');   // table + ":" + name + "()" = 60
    const std::string seventy(70 - 10 - 3, 'g'); // 70, cut to 60
    doc.AddFunction(t.c_str(), sixty.c_str(), "doc");
    doc.AddFunction(t.c_str(), seventy.c_str(), "");
    doc.AddFunction(t.c_str(), "s", "short");
    const std::string rule(52, '-');
    // One more blank always follows the column, even when the function has no text, so the cut
    // line ends in a blank.
    const std::string expected = "\n\n" + rule + "\n" + t + "\n" + rule + "\n\n" + t + ":" + sixty + "() doc\n" +
                                 (t + ":" + seventy + "()").substr(0, 60) + " \n" + t + ":s()" +
                                 std::string(60 - 14, ' ') + " short\n";
    EXPECT_EQ(expected, Text(doc));
}

TEST(csScriptDoc, EmptyDumpWritesAnEmptyFile)
{
    tfRecordingLog log;
    csScriptDoc doc;
    // Without tables no heading is written either, yet Dump still succeeds.
    EXPECT_EQ("", DumpIn(doc, "empty"));
}

TEST(csScriptDoc, DumpOfThreeTablesMatchesTheReference)
{
    tfRecordingLog log;
    csScriptDoc doc;
    doc.AddTable("FileSystem");
    doc.AddFunction("FileSystem", "IsDirectory", "");
    doc.AddFunction("FileSystem", "GetFiles", "list = FileSystem:GetFiles( Folder, Pattern )  files of a folder");
    doc.AddTable("Section"); // a table without functions
    doc.AddTable("City");
    doc.AddFunction("City", "GetCityBudgetValue",
                    "CategoryMoney = City:GetCityBudgetValue( CategoryName, SubCategoryName )  money for a specifif "
                    "section of City Budget");
    const std::string written = DumpIn(doc, "three");
    // The reference is found by a relative path, so the test has to start in the folder that holds
    // "Game", and DumpIn must have restored the directory by now.
    EXPECT_EQ(ReadFile("Game/Dev/GameClient/Core/CoreScript/tests/data/ScriptDoc_three.txt"), written);
}
