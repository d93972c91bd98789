/*
 * Checks the command file in both directions. The first test posts nine commands, runs them into
 * the record, compares the written file with a golden one, then reads it back and writes it again.
 * The second feeds that golden text back unchanged, without its signature, with an altered line
 * and under another key. Both rely on the key set by MakeManager, because the golden file's
 * console signature is accepted only under a matching key.
 */
#include "agCommandTestSupport.h"

#include "TestSupport/tfGolden.h"

namespace
{
// One command of each of the types 0 to 8, posted as the game would.
void agPostOneOfEach(agGameCommandManager& manager)
{
    // Posted in type order from 0, so CONSOLE, the sixth call, is type 5, the type the second test
    // looks for.
    manager.PostCommandByName("OPENPLACEMENT", "Road/Avenue.class", "<Road Lanes=\"2\"/>");
    manager.PostCommandByName("CURSORPLACEMENT", "SetMode", "Grid");
    manager.PostCommandByName("CURSORPLAY", "Upgrade", "data/design/b.class");
    manager.PostCommandByName("CHANGESTATE", "LOADING", "LoadScreen;saves/a.city");
    manager.PostCommandByName("SCENE", "load:game:e_install", "saves/a.city");
    manager.PostCommandByName("CONSOLE", "print(\"hello\")", nullptr);
    manager.PostCommandByName("TIME", "3", nullptr);
    manager.PostCommandByName("DISPLAYSIMINFO", "Layer", "Pollution;LayerIntensityMax;true;0.5");
    manager.PostCommandByName("CURSORBUILDINGEDITOR", "SELECTELEMENT", "SELECTAPPEND");
}

std::vector<unsigned char> agBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
} // namespace

TEST_F(agCommandFixture, CommandFileOfEachViewTypeIsWrittenByteForByteAndRewrittenUnchanged)
{
    agGameCommandManager& manager = MakeManager();
    // Version and save id are pinned before writing, so the compared bytes cannot vary with them.
    manager.SetVersion(cbVersion(1, 0, 406, 0));
    manager.SetSaveIdSource([]() { return 3; });
    agPostOneOfEach(manager);
    // The posted commands need updates to reach the record, which must hold all nine before it is
    // written.
    for (int i = 0; i < 10; ++i)
        Frame(0.02f);
    ASSERT_EQ(9u, manager.GetRecord().size());
    ASSERT_TRUE(manager.SerializeCommandFile("golden/first.xml", false));
    const std::string first = ReadText(LocalPath("golden/first.xml"));
    tfExpectGolden(tfGoldenPath("AppliGame", "Commands.xml"), agBytes(first));

    // Reading replaces the record instead of adding to it: the count stays 9, not 18.
    ASSERT_TRUE(manager.SerializeCommandFile("golden/first.xml", true));
    ASSERT_EQ(9u, manager.GetRecord().size()); // signed: the console line is kept
    ASSERT_TRUE(manager.SerializeCommandFile("golden/second.xml", false));
    EXPECT_EQ(first, ReadText(LocalPath("golden/second.xml")));
}

TEST_F(agCommandFixture, ForeignOrAlteredFilesReplayAllButTheirConsoleLines)
{
    agGameCommandManager& manager = MakeManager();
    std::vector<unsigned char> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("AppliGame", "Commands.xml"), golden));
    const std::string text(golden.begin(), golden.end());
    const size_t start = text.find("<ConsoleSignature>");
    const size_t end = text.find("</ConsoleSignature>");
    ASSERT_NE(std::string::npos, start);
    ASSERT_NE(std::string::npos, end);

    // Each case pairs a file text with the number of commands expected to survive. The unsigned
    // text resumes at end + 19 because the closing signature tag is 19 characters long.
    struct Case
    {
        const char* name;
        std::string file;
        size_t commands;
    } cases[] = {
        {"as written", text, 9},
        {"without signature", text.substr(0, start) + text.substr(end + 19), 8},
        {"altered line",
         [&] {
             std::string t = text;
             // Five characters replace five, so only the console line's content changes, not the
             // file's length.
             t.replace(t.find("hello"), 5, "bye!!");
             return t;
         }(),
         8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(LocalPath("foreign.xml"), c.file);
        // Cleared per case, so the warning count below belongs to this read alone.
        m_Log.Clear();
        ASSERT_TRUE(manager.SerializeCommandFile("foreign.xml", true));
        EXPECT_EQ(c.commands, manager.GetRecord().size());
        // A dropped console line gives exactly one warning; a full read of 9 gives none.
        EXPECT_EQ(c.commands == 9 ? 0u : 1u, m_Log.CountTypes(oxLogType_WARNING));
        for (ccmCommand* command : manager.GetRecord())
            EXPECT_TRUE(c.commands == 9 || command->GetDesc()->GetTypeId() != 5);
    }
    // The text is the untouched golden, yet its signature no longer matches, so 9 commands become
    // 8.
    manager.SetRecordKey(std::vector<u8>(32, 0x11)); // another installation's key
    WriteText(LocalPath("foreign.xml"), text);
    ASSERT_TRUE(manager.SerializeCommandFile("foreign.xml", true));
    EXPECT_EQ(8u, manager.GetRecord().size());
}
