// The bus and metro line commands: their texts, the lines they destroy or give a
// new type on their own gem route manager, and their recorded form.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmCommandDesc.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "cmeMessage.h"
#include "oxPath.h"
#include "oxXML.h"
#include "sbSimMessenger.h"
#include "stGemRouteManager.h"
#include "stRouteStopKit.h"
#include "stTransportRouteManager.h"
#include "vcmCommandBus.h"
#include "vcmCommandMetro.h"

namespace
{
// A gem route manager that carries the given text both as its name and as its gem name, so that
// the bus and metro gems can be told apart on the route manager and in CityText.
class LineGem : public stGemRouteManager
{
public:
    explicit LineGem(const char* gem)
    {
        m_sName = gem;
        m_GemName = gem;
    }
};

// One of the two commands, reached through the same calls.
struct LineKind
{
    const char* m_szType;
    s32 m_iTypeId;
    const char* m_szGem;
    const char* m_szDestroy;
    const char* m_szChangeType;
};

// Order and size matter: Gem and Other turn an element's position into an index into m_vGems, so
// the bus comes first, as in AddCity, and a third entry would break the "1 - index" in Other. The
// ids must match those of m_BusDesc and m_MetroDesc.
const LineKind kKinds[] = {
    {"BUS", 34, "GemBus", "BUSLINEDESTROY", "BUSLINECHANGETYPE"},
    {"METRO", 35, "GemMetro", "METROLINEDESTROY", "METROLINECHANGETYPE"},
};

class TransportLineCommands : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        stRouteStopTest::SetUp();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // The messenger has to exist before the connection, and each message is copied into
        // m_vMessages so that a test can look at it after the command has returned.
        m_Connection = m_pMessenger->Connect([this](const cmeMessage& m) { m_vMessages.push_back(m); });
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        // Two conveyor types with distinct indices: the change type test expects Bus at 0 and Tram
        // at 1.
        ReadSection(m_Section, "<TransportRoute><ConveyorCapacityRange><Bus>200 20</Bus><Tram>80 8</Tram>"
                               "</ConveyorCapacityRange></TransportRoute>");
        m_Section.m_sDefaultConveyorType = "Bus";
        AddCity();
    }
    // A bus gem and a metro gem, each with lines 12 and 5, listed on the route manager.
    void AddCity()
    {
        for (const LineKind& kind : kKinds)
        {
            // The vector owns the gems and the route manager gets the raw pointer. When the vector
            // grows for a second city only the unique_ptrs move, so the pointers already handed
            // out stay valid.
            m_vGems.push_back(std::make_unique<LineGem>(kind.m_szGem));
            m_pRoutes->AddGemRouteManager(m_vGems.back().get());
            // The ids are deliberately not ascending: LineIds gives {12, 5}, which is the order of
            // registration and not a sorted one.
            for (u32 id : {12u, 5u})
            {
                stCoTransportRoute* route = NewLine(&m_Section, false);
                m_pEntities->EnableEntity(route->GetEntity());
                ASSERT_TRUE(route->GetEntity()->IsEnabled());
                m_vGems.back()->RegisterRoute(route);
                // Set after RegisterRoute, so that the line ends with this id whatever
                // registration does with it.
                route->SetLineId(id);
            }
        }
    }
    // The lines in service of the city whose bus gem is at that index, with their types.
    std::string CityText(size_t first) const
    {
        std::string text;
        for (size_t i = first; i < first + 2; ++i)
        {
            text += m_vGems[i]->GetGemName().c_str();
            for (const stCoTransportRoute* route : m_vGems[i]->GetRoutes())
                if (route->GetEntity()->IsEnabled())
                    text += " " + std::to_string(route->GetLineId()) + ":" + route->GetLineType().c_str();
            text += ";";
        }
        return text;
    }
    void TearDown() override
    {
        // The command manager goes first, while the gems and the route manager that its commands
        // work on still exist. The base fixture comes last, since the lines use its entities.
        DestroyManager();
        for (auto& gem : m_vGems)
        {
            // Some tests have already taken gems off the route manager, so this call also has to
            // accept a gem that is no longer listed.
            m_pRoutes->RemoveGemRouteManager(gem.get());
            gem->Reset(0);
        }
        m_pRoutes.reset();
        m_vGems.clear();
        m_Connection.disconnect();
        m_pMessenger.reset();
        stRouteStopTest::TearDown();
    }

    // Works by pointer distance, so kind must be a reference to an element of kKinds and never a
    // copy. It gives the gem of the first city, even after a second one has been added.
    LineGem& Gem(const LineKind& kind) { return *m_vGems[&kind - kKinds]; }
    // 1 - index swaps the two positions: the bus (0) gets the metro gem (1) and the metro (1) gets
    // the bus gem (0).
    LineGem& Other(const LineKind& kind) { return *m_vGems[1 - (&kind - kKinds)]; }
    std::unique_ptr<ccmCommand> Make(const LineKind& kind)
    {
        // The command is built on a pointer to the descriptor, which is a fixture member and so
        // outlives the commands a test makes.
        ccmCommandDesc* desc = kind.m_iTypeId == 34 ? &m_BusDesc : &m_MetroDesc;
        if (kind.m_iTypeId == 34)
            return std::make_unique<vcmCommandBus>(desc);
        return std::make_unique<vcmCommandMetro>(desc);
    }
    // A null text becomes a null argument, while "" becomes a pointer to an empty string; the
    // refusal tests use both. The two strings live only during the call, so what a test reads from
    // the command later cannot point into them.
    static bool InitWith(ccmCommand& command, const char* first, const char* second)
    {
        oxString a(first ? first : ""), b(second ? second : "");
        return command.Init(first ? &a : nullptr, second ? &b : nullptr);
    }
    // Init then, when it succeeded, Execute (which always answers false).
    bool Run(const LineKind& kind, const char* first, const char* second)
    {
        std::unique_ptr<ccmCommand> command = Make(kind);
        if (!InitWith(*command, first, second))
            return false;
        EXPECT_FALSE(command->Execute());
        return true;
    }
    // The command's line name and line type, joined by a blank.
    static std::string LineAndTypeOf(ccmCommand& command)
    {
        if (auto* bus = dynamic_cast<vcmCommandBus*>(&command))
            return std::string(bus->GetLineName().c_str()) + " " + bus->GetLineType().c_str();
        auto& metro = dynamic_cast<vcmCommandMetro&>(command);
        return std::string(metro.GetLineName().c_str()) + " " + metro.GetLineType().c_str();
    }
    // Ids of the enabled lines in the order of registration; destroyed lines are left out.
    static std::vector<u32> LineIds(const stGemRouteManager& gem)
    {
        std::vector<u32> ids;
        for (const stCoTransportRoute* route : gem.GetRoutes())
            if (route->GetEntity() && route->GetEntity()->IsEnabled())
                ids.push_back(route->GetLineId());
        return ids;
    }
    // Also finds a destroyed line, because it stays registered. Callers use the result at once, so
    // the id must be one that was registered.
    static stCoTransportRoute* Line(const stGemRouteManager& gem, u32 id)
    {
        return gem.GetRoute(gem.FindRouteIndexByLineId(id), false);
    }

    // The game command manager as the game starts it (recording).
    agGameCommandManager& StartManager()
    {
        DestroyManager();
        cbGlobalSettings::Create();
        oxUniFileFunc::StoreApplicationDirName();
        m_Signal.SetTimer(&m_Timer);
        m_pManager = std::make_unique<agGameCommandManager>();
        m_pManager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        m_pManager->Ignite(context);
        // Each start gives the same 32 bytes, so a command file saved by one manager is loaded by
        // the next under the same key.
        m_pManager->SetRecordKey(std::vector<u8>(32, 0x5A));
        return *m_pManager;
    }
    // Undoes StartManager in reverse, with the settings destroyed after the manager. The early
    // return lets TearDown call it in tests that started no manager, where there are no settings
    // to destroy either.
    void DestroyManager()
    {
        if (!m_pManager)
            return;
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        cbGlobalSettings::Destroy();
    }
    // Advances the running manager by one step of 0.02 seconds; StartManager must have been
    // called.
    void Frame()
    {
        cglTimeDesc desc;
        desc.m_fDeltaTime = 0.02f;
        m_pManager->Update(desc);
    }

    // The lines are created with a pointer to this section, so it has to live as long as they do.
    stPsTransportRoute m_Section;
    // Declared before the signal that is given its address, so it is destroyed after it.
    cglTimer m_Timer;
    cglTimerSignal m_Signal;
    std::unique_ptr<agGameCommandManager> m_pManager;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    boost::signals2::connection m_Connection;
    std::vector<cmeMessage> m_vMessages;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    // Bus gem then metro gem for each city: 0 and 1 for the first, 2 and 3 for a second.
    std::vector<std::unique_ptr<LineGem>> m_vGems;
    ccmCommandDesc m_BusDesc{oxFixedString("BUS"), 34};
    ccmCommandDesc m_MetroDesc{oxFixedString("METRO"), 35};
};
} // namespace

TEST_F(TransportLineCommands, DestroyTakesTheLineOutOfItsOwnGemAndAnnouncesIt)
{
    for (const LineKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.m_szType);
        // The row below keeps lower.c_str(), so this string has to live as long as the rows. The
        // lower case spelling shows that the action's name is matched without regard to case.
        const std::string lower = [&] {
            std::string text = kind.m_szDestroy;
            for (char& c : text)
                c = (char)std::tolower((unsigned char)c);
            return text;
        }();
        const struct
        {
            const char* m_szAction;
            const char* m_szLine;
            u32 m_uLine;
        } rows[] = {{lower.c_str(), "12", 12u}, {"1", " 5\t", 5u}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_szAction);
            // Fetched before the command runs, to compare with the entity carried by the message
            // afterwards.
            ceEntity* entity = Line(Gem(kind), row.m_uLine)->GetEntity();
            m_vMessages.clear();
            ASSERT_TRUE(Run(kind, row.m_szAction, row.m_szLine));
            EXPECT_FALSE(entity->IsEnabled());
            ASSERT_EQ(1u, m_vMessages.size());
            EXPECT_EQ(0, m_vMessages[0].GetType());
            EXPECT_EQ(entity, m_vMessages[0].GetData());
        }
        EXPECT_TRUE(LineIds(Gem(kind)).empty());
        // The other gem's lines of the same numbers stay.
        EXPECT_EQ(kind.m_iTypeId == 34 ? (std::vector<u32>{12u, 5u}) : std::vector<u32>{}, LineIds(Other(kind)));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(TransportLineCommands, ChangeTypeNeedsTheLineAndTheTypeAndNamesTheConveyor)
{
    for (const LineKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.m_szType);
        // Changing a type takes two words: "12" lacks the type and "" lacks both, so Init refuses
        // them.
        EXPECT_FALSE(Run(kind, kind.m_szChangeType, "12"));
        EXPECT_FALSE(Run(kind, "2", ""));
        // A run of blanks counts as one separator. Tram is the second conveyor type, hence index 1
        // below.
        ASSERT_TRUE(Run(kind, kind.m_szChangeType, "12   Tram"));
        stCoTransportRoute* line = Line(Gem(kind), 12);
        EXPECT_STREQ("Tram", line->GetLineType().c_str());
        EXPECT_EQ(1u, line->GetConveyorIndex());
        EXPECT_STREQ("", Line(Gem(kind), 5)->GetLineType().c_str());
        // The other gem's line 12 has the type only the first pass gave it.
        EXPECT_STREQ(&kind == &kKinds[0] ? "" : "Tram", Line(Other(kind), 12)->GetLineType().c_str());
        ASSERT_TRUE(Run(kind, "2", "\r\n5\tBus extra"));
        EXPECT_STREQ("Bus", Line(Gem(kind), 5)->GetLineType().c_str());
        EXPECT_EQ(0u, Line(Gem(kind), 5)->GetConveyorIndex());
        // A line that does not exist: nothing, and nothing logged.
        ASSERT_TRUE(Run(kind, kind.m_szChangeType, "77 Tram"));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(TransportLineCommands, TextsThatNameNoActionOrTooFewWordsAreRefused)
{
    const struct
    {
        const char* m_szAction;
        const char* m_szLine;
    } rows[] = {{nullptr, "12"},   {"UNKNOWNCOMMAND", "12"}, {"0", "12"},      {"3", "12 Tram"},
                {"explode", "12"}, {"1", nullptr},           {"1", " \t\r\n"}, {"", "12"}};
    for (const LineKind& kind : kKinds)
        for (const auto& row : rows)
        {
            SCOPED_TRACE(std::string(kind.m_szType) + " " + (row.m_szAction ? row.m_szAction : "(none)"));
            EXPECT_FALSE(Run(kind, row.m_szAction, row.m_szLine));
        }
    // Checked once at the end: had one of the sixteen refused commands acted, a line would be gone
    // here.
    for (auto& gem : m_vGems)
        EXPECT_EQ((std::vector<u32>{12u, 5u}), LineIds(*gem));
}

TEST_F(TransportLineCommands, LineNamesThatAreNoPositiveNumberDoNothing)
{
    for (const LineKind& kind : kKinds)
        for (const char* line : {"0", "-3", "ab", "-12"})
        {
            SCOPED_TRACE(std::string(kind.m_szType) + " " + line);
            m_vMessages.clear();
            ASSERT_TRUE(Run(kind, "1", line));
            ASSERT_TRUE(Run(kind, "2", (std::string(line) + " Tram").c_str()));
            EXPECT_TRUE(m_vMessages.empty());
            EXPECT_EQ((std::vector<u32>{12u, 5u}), LineIds(Gem(kind)));
            EXPECT_STREQ("", Line(Gem(kind), 12)->GetLineType().c_str());
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
        }
}

TEST_F(TransportLineCommands, DestroyingALineThatDoesNotExistIsReportedByTheGem)
{
    for (const LineKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.m_szType);
        // The log is cleared for each kind because exactly one error is expected per pass.
        m_Log.Clear();
        ASSERT_TRUE(Run(kind, kind.m_szDestroy, "40"));
        // 40 is a valid number but no line has it, so the lookup gives index -1, which the gem
        // rejects with its two lines counted. No message is sent for a line that was not found.
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Invalid route index <-1>, route count is <2>"));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
        EXPECT_TRUE(m_vMessages.empty());
    }
}

TEST_F(TransportLineCommands, WithoutTheirGemTheCommandsDoNothing)
{
    // Both gems leave the route manager before a command runs. They remain owned by m_vGems, so
    // their lines can still be inspected below.
    for (const LineKind& kind : kKinds)
        m_pRoutes->RemoveGemRouteManager(&Gem(kind));
    for (const LineKind& kind : kKinds)
    {
        ASSERT_TRUE(Run(kind, "1", "12"));
        ASSERT_TRUE(Run(kind, "2", "12 Tram"));
    }
    EXPECT_TRUE(m_vMessages.empty());
    for (auto& gem : m_vGems)
    {
        EXPECT_EQ((std::vector<u32>{12u, 5u}), LineIds(*gem));
        EXPECT_STREQ("", Line(*gem, 12)->GetLineType().c_str());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// The recorded form keeps the action with the line, so that the replayed
// command does what the player's did.
TEST_F(TransportLineCommands, ARecordedCommandComesBackWithItsActionLineAndType)
{
    for (const LineKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.m_szType);
        for (const char* action : {kind.m_szChangeType, kind.m_szDestroy})
        {
            std::unique_ptr<ccmCommand> recorded = Make(kind);
            ASSERT_TRUE(InitWith(*recorded, action, "12 Tram"));
            oxXML document;
            oxXMLElement* element = document.AddChild("Command");
            ASSERT_TRUE(recorded->Serialize(element, false));
            // This copy never sees Init, so its action, line and type can come only from the
            // element.
            std::unique_ptr<ccmCommand> replayed = Make(kind);
            ASSERT_TRUE(replayed->Serialize(element, true));
            // A destruction keeps no type.
            EXPECT_EQ(std::string(action == kind.m_szDestroy ? "12 " : "12 Tram"), LineAndTypeOf(*replayed));
            EXPECT_FALSE(replayed->Execute());
        }
        // Changed to Tram, then destroyed, by the replayed copies.
        EXPECT_EQ((std::vector<u32>{5u}), LineIds(Gem(kind)));
        EXPECT_STREQ("Tram", Line(Gem(kind), 12)->GetLineType().c_str());
        // Every replayed copy had its action.
        EXPECT_EQ(nullptr, m_Log.FindAssert("oxEnum"));
    }
    // A record without an action (an older file) is reported and changes nothing.
    std::unique_ptr<ccmCommand> bare = Make(kKinds[0]);
    oxXML document;
    oxXMLElement* element = document.AddChild("Command");
    {
        // The bus command's recorded form, its action left out.
        std::unique_ptr<ccmCommand> full = Make(kKinds[0]);
        ASSERT_TRUE(InitWith(*full, "1", "5"));
        ASSERT_TRUE(full->Serialize(element, false));
        // The action may be stored as a child or as an attribute; either removal will do, but one
        // must succeed or the record would still be complete.
        ASSERT_TRUE(element->RemoveChild("Action") || element->RemoveAttribute("Action"));
    }
    ASSERT_TRUE(bare->Serialize(element, true));
    EXPECT_FALSE(bare->Execute());
    EXPECT_TRUE(m_Log.FindAssert("oxEnum : accessing not initialized value"));
    EXPECT_EQ((std::vector<u32>{5u}), LineIds(Gem(kKinds[0])));
}

// The player's line commands posted in a game, recorded with it, then replayed
// from the command file on a second city built as the first was: the second ends
// as the first did.
TEST_F(TransportLineCommands, ARecordedGameReplaysToTheSameLines)
{
    agGameCommandManager& played = StartManager();
    const char* posts[][3] = {{"BUS", "BUSLINECHANGETYPE", "12 Tram"},
                              {"METRO", "metrolinedestroy", "5"},
                              {"BUS", "1", "5"},
                              {"METRO", "2", "12\tTram"},
                              {"BUS", "1", "-4"}};
    for (const auto& post : posts)
    {
        ASSERT_TRUE(played.PostCommandByName(post[0], post[1], post[2])) << post[0] << " " << post[1];
        Frame();
    }
    Frame();
    const std::string city = CityText(0);
    EXPECT_EQ("GemBus 12:Tram;GemMetro 12:Tram;", city);
    // Five and not four: the command for line "-4" was accepted, so it is recorded although it had
    // no effect.
    ASSERT_EQ(5u, played.GetRecord().size());
    ASSERT_TRUE(played.SerializeCommandFile("lines.xml", false));
    // The reference played is dead from here on; the record was checked and saved before, and city
    // is a copy of the text.
    DestroyManager();

    // The second city takes the first one's place on the route manager.
    m_pRoutes->RemoveGemRouteManager(m_vGems[0].get());
    m_pRoutes->RemoveGemRouteManager(m_vGems[1].get());
    AddCity();
    ASSERT_EQ("GemBus 12: 5:;GemMetro 12: 5:;", CityText(2));
    agGameCommandManager& replayed = StartManager();
    replayed.StopRecording();
    ASSERT_TRUE(replayed.LoadAndReplayFile("lines.xml", 0));
    // The limit of 20 frames makes a replay that does not finish fail the check below instead of
    // looping forever.
    for (u32 i = 0; i < 20 && replayed.IsReplaying(); ++i)
        Frame();
    EXPECT_FALSE(replayed.IsReplaying());
    EXPECT_EQ(city, CityText(2));
    EXPECT_EQ(nullptr, m_Log.FindAssert("oxEnum"));
}
