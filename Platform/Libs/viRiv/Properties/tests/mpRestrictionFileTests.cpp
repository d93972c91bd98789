// File and Directory restrictions against real files and folders made in the run's
// temporary folder, and the folder listings kept for editors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "mpGenre.h"
#include "mpRestriction.h"
#include "mpTreeTestSupport.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// <temp>/restrictions/<name>, filled with the given files and folders (folders end with '/').
std::string MakeFolder(const char* name, const std::vector<std::string>& entries)
{
    const std::string root = std::string(tfTestTempRoot()) + "/restrictions";
    // The result is ignored on purpose: the folder is already there when an earlier call has made
    // it.
    mkdir(root.c_str(), 0755);
    const std::string folder = root + "/" + name;
    mkdir(folder.c_str(), 0755);
    // Parent folders are not created, so a nested entry would have to come after the entry for its
    // folder.
    for (const std::string& entry : entries)
    {
        const std::string path = folder + "/" + entry;
        // The last character picks the kind, so an entry must not be empty. "Sub.class/" becomes a
        // folder, while "House.class" becomes a file whose temporary stream is closed at the end
        // of the statement.
        if (entry.back() == '/')
            mkdir(path.c_str(), 0755);
        else
            std::ofstream(path) << "x";
    }
    return folder;
}

// Copies the names into standard strings, so a listing can be compared with a braced list and
// printed when it differs.
std::vector<std::string> Names(const mpFileRestrictionDataPtr& data)
{
    std::vector<std::string> out;
    for (const oxString& name : data->m_vNames)
        out.push_back(name.c_str());
    return out;
}

// Sub.class is a folder that looks like a file matching *.class, so a check that only compares
// names would wrongly accept it.
const std::vector<std::string> kResources = {"House.class", "shed.txt",   "Tree.mesh",
                                             "Rock.sg",     "Sub.class/", "Folder/"};
} // namespace

class mpRestrictionFileTest : public mpTreeTest
{
protected:
    // Dereferences the shared instance without a check, so it must exist before a test calls this.
    mpRestrictionManager& Manager() { return *mpRestrictionManager::s_GetInstance(); }
};

TEST_F(mpRestrictionFileTest, FileCheckLooksForTheNameInTheFolderWithEachPattern)
{
    const std::string folder = MakeFolder("files", kResources);
    // Patterns are separated by ";" and may be written as "sg", ".sg" or "*.sg". For "sg;.mesh",
    // the value Tree passes because Tree.mesh exists although Tree.sg does not; House fails
    // because neither House.sg nor House.mesh exists.
    const struct
    {
        const char* m_pPatterns;
        std::string m_Value;
        bool m_bAccepted;
    } cases[] = {
        {"*.class", "", true},
        {"*.class", "House", true},       // the pattern's extension added
        {"*.class", "house", true},       // names on disk match without case
        {"*.class", "House.class", true}, // as given
        {"*.class", "shed.txt", true},    // as given, whatever the pattern
        {"*.class", "shed", false},
        {"*.class", "Missing", false},
        {"*.class", "Sub", false},    // Sub.class is a folder
        {"*.class", "Folder", false}, // a folder is no file
        {"*.class", folder + "/shed.txt", true},
        {"*.class", folder, false},
        {"sg;.mesh", "Tree", true}, // the second pattern
        {"sg;.mesh", "Rock", true},
        {"sg;.mesh", "House", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pPatterns) + " <" + c.m_Value + ">");
        mpRestrictionPtr restriction = Manager().GetFileRestriction(oxString(folder.c_str()), c.m_pPatterns);
        oxString value(c.m_Value.c_str());
        EXPECT_EQ(c.m_bAccepted, restriction->Check(&value));
        // A file name is never repaired.
        EXPECT_FALSE(restriction->Correct(&value));
        // Neither Check nor Correct may change the text. Check matches "house" with House.class,
        // yet the value stays "house".
        EXPECT_EQ(c.m_Value, value.c_str());

        // The starting text is not a file in the folder either. The refused rows expect it to be
        // still there, so attaching a restriction must not alter the value already held.
        mpDynVariable<oxString> variable(oxString("before"), 0);
        variable.SetRestriction(restriction);
        EXPECT_EQ(c.m_bAccepted, variable.SetValue(value));
        EXPECT_EQ(c.m_bAccepted ? c.m_Value : std::string("before"), variable.GetValuePtr()->c_str());
    }
}

TEST_F(mpRestrictionFileTest, DirectoryCheckWantsAnExistingFolder)
{
    const std::string folder = MakeFolder("dirs", kResources);
    const std::string parent = std::string(tfTestTempRoot()) + "/restrictions";
    // Relative values are looked up below the restriction's folder, so "dirs/Folder" is found from
    // the parent. The same shed.txt is refused as "dirs/shed.txt" but accepted by its full path.
    // With an empty folder, a full path still works.
    const struct
    {
        std::string m_Folder;
        std::string m_Value;
        bool m_bAccepted;
    } cases[] = {
        {parent, "", true},
        {parent, "dirs", true},
        {parent, "DIRS", true},
        {parent, "dirs/Folder", true},
        {parent, "dirs/shed.txt", false},
        {parent, "nothing", false},
        {parent, folder + "/shed.txt", true}, // names an existing file
        {"", folder, true},
        {"", "no_such_folder", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("<" + c.m_Folder + "> <" + c.m_Value + ">");
        mpRestrictionPtr restriction = Manager().GetDirectoryRestriction(oxString(c.m_Folder.c_str()));
        oxString value(c.m_Value.c_str());
        EXPECT_EQ(c.m_bAccepted, restriction->Check(&value));
        EXPECT_FALSE(restriction->Correct(&value));
    }
}

TEST_F(mpRestrictionFileTest, ListingsAreSortedWithoutCaseAndFollowThePatterns)
{
    // The mixed case matters: a plain byte order would put House before apple, and Zoo.CLASS has
    // to match the pattern "class".
    const std::string folder =
        MakeFolder("listing", {"beta.mesh", "Alpha.sg", "Gamma.sg", "delta.mesh", "House.class", "apple.class",
                               "Zoo.CLASS", "notes.txt", "Sub.class/", "folder_b/", "Folder_A/"});
    const oxString where(folder.c_str());
    const struct
    {
        const char* m_pPatterns;
        std::vector<std::string> m_Names;
    } cases[] = {
        // One pattern: the extension is cut; folders are never listed as files.
        {"class", {"apple", "House", "Zoo"}},
        // Several patterns: one listing, names whole.
        {"*.sg;mesh", {"Alpha.sg", "beta.mesh", "delta.mesh", "Gamma.sg"}},
        // A file matching two patterns is listed once.
        {"*.sg;*.*",
         {"Alpha.sg", "apple.class", "beta.mesh", "delta.mesh", "Gamma.sg", "House.class", "notes.txt", "Zoo.CLASS"}},
        // No pattern: every file, extensions kept.
        {"",
         {"Alpha.sg", "apple.class", "beta.mesh", "delta.mesh", "Gamma.sg", "House.class", "notes.txt", "Zoo.CLASS"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pPatterns);
        mpRestrictionPtr restriction = Manager().GetFileRestriction(where, c.m_pPatterns);
        // Refers to the pointer inside the restriction, so it is valid only while that restriction
        // lives. Refreshing must fill this same record, as the checks below look at it again.
        const mpFileRestrictionDataPtr& data = static_cast<mpFileRestriction*>(restriction.get())->GetData();
        // Asking for a restriction only creates the record; the folder is not read until a
        // refresh. Each row has different patterns and so starts with a record not listed yet.
        EXPECT_FALSE(data->m_bListed);
        // The record is found by folder and patterns, so the restriction's own normalised patterns
        // are passed and not the text of the table.
        Manager().RefreshFileRestriction(where, static_cast<mpFileRestriction*>(restriction.get())->GetPatterns());
        EXPECT_TRUE(data->m_bListed);
        EXPECT_EQ(c.m_Names, Names(data));
    }

    // Folders: sub-folders only, without the folder in front.
    mpRestrictionPtr directory = Manager().GetDirectoryRestriction(where);
    const mpFileRestrictionDataPtr& folders = static_cast<mpDirectoryRestriction*>(directory.get())->GetData();
    Manager().RefreshDirectoryRestriction(where);
    EXPECT_TRUE(folders->m_bListed);
    // Sub.class keeps its ending, since extensions are cut from file names only.
    EXPECT_EQ((std::vector<std::string>{"Folder_A", "folder_b", "Sub.class"}), Names(folders));
    EXPECT_TRUE(m_Log.m_Records.empty());

    // A restriction asked later shares the listed record; a reset asks for a new listing.
    mpRestrictionPtr later = Manager().GetFileRestriction(where, ".class");
    const mpFileRestrictionDataPtr& shared = static_cast<mpFileRestriction*>(later.get())->GetData();
    EXPECT_TRUE(shared->m_bListed);
    EXPECT_EQ((std::vector<std::string>{"apple", "House", "Zoo"}), Names(shared));
    Manager().ResetListings();
    EXPECT_FALSE(shared->m_bListed);
    EXPECT_FALSE(folders->m_bListed);
    // A reset clears only the flag. The three old names stay readable until the next refresh.
    EXPECT_EQ(3u, shared->m_vNames.size());
}

TEST_F(mpRestrictionFileTest, ListingAFolderNobodyAskedForIsReported)
{
    const std::string folder = MakeFolder("unasked", {"a.xyz"});
    // Refreshing takes patterns in their normalised form, "*.xyz", with no text to split.
    oxVString patterns;
    patterns.push_back(oxString("*.xyz"));
    Manager().RefreshFileRestriction(oxString(folder.c_str()), patterns);
    Manager().RefreshDirectoryRestriction(oxString(folder.c_str()));
    // One report comes from each of the two calls, and both return normally.
    ASSERT_EQ(2u, m_Log.CountAsserts());
    const mpTreeTestLog::Record* file =
        m_Log.FindAssert("File restriction not found in the map! Path = '" + folder + "' Ext = '*.xyz'");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("CORE", file->m_sModule);
    // This is the literal text of the condition in the manager, so renaming the iterator or the
    // map there breaks this check.
    EXPECT_EQ("itFound != m_oFileRestrictionMap.end()", file->m_sCondition);
    const mpTreeTestLog::Record* directory =
        m_Log.FindAssert("Directory restriction not found in the map! Path = '" + folder + "'");
    ASSERT_NE(nullptr, directory);
    EXPECT_EQ("itFound != m_oDirectoryRestrictionMap.end()", directory->m_sCondition);

    // Asking with another spelling of the same folder finds the record made first.
    mpRestrictionPtr made = Manager().GetFileRestriction(oxString((folder + "/").c_str()), "xyz");
    // Removes the two earlier reports, so the count below covers only the next call.
    m_Log.Clear();
    Manager().RefreshFileRestriction(oxString(folder.c_str()), patterns);
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // With a single pattern the extension is cut, so a.xyz is listed as "a".
    EXPECT_EQ((std::vector<std::string>{"a"}), Names(static_cast<mpFileRestriction*>(made.get())->GetData()));
}

TEST_F(mpRestrictionFileTest, ApplyRestrictionMatchesTheValueType)
{
    // File and Directory go with strings. A Limit needs its exact number type: Limit_s32 refuses
    // u32 but also accepts a vector of s32. The last row registers nothing, so there is nothing to
    // apply.
    const struct
    {
        const char* m_pKind; // registered for the path, or none
        const char* m_pType;
        bool m_bApplied;
    } cases[] = {
        {"File", "oxString", true},  {"File", "s32", false},     {"Directory", "oxString", true},
        {"Enum", "f32", false},      {"Limit_s32", "s32", true}, {"Limit_s32", "oxVector<s32>", true},
        {"Limit_s32", "u32", false}, {"Limit_f32", "f32", true}, {nullptr, "s32", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pKind ? c.m_pKind : "-") + " " + c.m_pType);
        // A new manager for each row keeps registrations apart, since all rows use the same path,
        // Group/Value.
        mpRestrictionManager manager;
        oxVString path;
        path.push_back(oxString("Group"));
        path.push_back(oxString("Value"));
        mpRestrictionPtr restriction;
        if (c.m_pKind)
        {
            restriction = manager.CreateRestriction(c.m_pKind);
            manager.AddRestriction(path, restriction);
        }
        mpBaseVariable* variable = mpPropertyManager::s_GetInstance()->CreateVariable(c.m_pType);
        ASSERT_NE(nullptr, variable);
        EXPECT_EQ(c.m_bApplied, manager.ApplyRestriction(path, variable));
        // When nothing is applied, the variable must hold no restriction at all.
        EXPECT_EQ(c.m_bApplied ? restriction : mpRestrictionPtr(), variable->GetRestriction());
        // The variable was created outside a tree, so the test has to delete it.
        OX_DELETE(variable);
    }
}
