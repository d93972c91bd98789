// Seeds of fuzz_player, made by the player manager's and the profile's writers.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxFileUtils.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "splCondition.h"
#include "splPlayer.h"
#include "splPlayerManager.h"
#include "splPsMenuCondition.h"

namespace
{
// The kind byte comes first and the stream's bytes follow. The string is built from a pointer and
// a size, so zero bytes inside the chunk are kept instead of ending it early.
std::string PlayerSeedBytes(char kind, oxStreamBin& stream)
{
    return std::string(1, kind) + std::string((const char*)stream.GetBuffer(), stream.GetSize());
}
} // namespace

// Makes five seeds, numbered 0 to 4, whose leading kind byte equals the seed number. Two come from
// sources other than a stream: the encoded name and the saved profile file.
void tfFuzzPlayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // A static of cbSave, so it has to be set before the writers run. It matches the 30 given to
    // the save object below.
    cbSave::s_uCurrentVersion = 30;
    {
        splPlayerManager players;
        players.AddLevelConditionTag("Harbour");
        oxVString code;
        code.push_back(oxString("Scenario = Scenario or {}"));
        players.SetSavedLuaCode(code);
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(30, 0);
        // The save and the direct argument of SceneSerialize must be the same stream, because the
        // seed is taken from this one buffer.
        save.SetStream(out);
        players.SceneSerialize(*out, save);
        seed("fuzz_player", 0, PlayerSeedBytes(0, *out));
    }
    oxString name;
    splPlayer::s_EncodeName(u"Player One", name);
    seed("fuzz_player", 1, std::string(1, 1) + std::string(name.c_str(), name.GetLength()));
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        splPlayer player;
        player.SetFolder("live/PlayerProfile/Seed");
        player.SetName(u"Seed");
        player.AddProfileConditionTag("Medal");
        player.AddProfileConditionTag("Cup");
        // This seed goes through the disk: Save writes the profile, then its Player.xml is read
        // back from the folder set above, so the two paths must stay in step.
        player.Save();
        std::string xml;
        oxFileFunc::ReadWholeFile("live/PlayerProfile/Seed/Player.xml", oxPathTypeValues::E_LOCAL_APPDATA, xml);
        seed("fuzz_player", 2, std::string(1, 2) + xml);
    }
    {
        splCondition list;
        list.m_iAlwaysFalse = 1;
        list.m_vConditionTags.push_back(oxFixedString("Medal"));
        list.m_vPercentCitizen.push_back(10.0f);
        splConditionEntry entry;
        entry.m_Name = "farm";
        entry.m_Name2 = "shop";
        entry.m_iNumber = 2;
        // The lists are indexed by condition kind, and one kind gets an entry here while the rest
        // stay as constructed.
        list.m_aEntries[splCondition::E_MORE_THAN_THIS_BY_TAG_RELOCK].push_back(entry);
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        list.Serialize(out);
        seed("fuzz_player", 3, PlayerSeedBytes(3, out));
    }
    {
        splPsMenuCondition section;
        section.m_GemName = "GemSki";
        // Entry 0 keeps its defaults and entry 1 gets a mode name and a cost, so one chunk holds
        // both an untouched and a filled entry.
        section.GetModeEntries().resize(2);
        section.GetModeEntries()[1].m_ModeName = "easy";
        section.GetModeEntries()[1].m_dConstructionCost = 30.0;
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        section.Serialize(out);
        seed("fuzz_player", 4, PlayerSeedBytes(4, out));
    }
}
