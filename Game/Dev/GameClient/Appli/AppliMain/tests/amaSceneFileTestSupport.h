/*
 * Lets tests drive a real amaSceneFile without the game's own managers. The fixture's SetUp fills
 * two amaTestSavePart managers with repeatable words and hooks them into the scene file as world
 * and live part, so a save writes those words and a load puts them back. The parts and the
 * load-completion hook write to one shared journal, which shows the order of the calls. A derived
 * fixture that swaps a hook must call this SetUp first, since it sets the hooks itself.
 */
#pragma once
// Shared pieces of the city-save tests: managers whose save parts are lists of
// words, a listener of the broadcasts, and a fixture that points a scene file
// at them with its files in the per-user local folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "amaClassIdentificationManager.h"
#include "amaSceneFile.h"
#include "cbSave.h"
#include "cmBaseManager.h"
#include "mpPropertyManager.h"
#include "oxFilePack.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"

// A manager whose Serialize and SceneSerialize parts are word lists, one chunk each.
class amaTestSavePart : public cmBaseManager
{
public:
    // The journal is kept as a plain pointer and must outlive the part; with null, nothing is
    // noted.
    amaTestSavePart(std::vector<std::string>* journal, const char* name) : m_pJournal(journal), m_sLabel(name) {}

    bool Serialize(oxStreamIO& stream, cbSave&) override
    {
        Note("Serialize");
        // The words are streamed before m_bFail is looked at, so a load made to fail this way has
        // already replaced m_vData.
        return Words(stream, m_vData) && !m_bFail;
    }
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override
    {
        Note("SceneSerialize");
        // What the command manager does inside the world's scene part of a save.
        if (!stream.IsLoading() && m_fnWhileSaving)
            m_fnWhileSaving();
        return Words(stream, m_vScene, m_bPeekCount) && !m_bFail;
    }
    bool Reset(s32 sceneId) override
    {
        // Journalled under another name than the method's: scene 0 gives "world DestroyScene 0"
        // for the part labelled world.
        Note("DestroyScene " + std::to_string(sceneId));
        return true;
    }

    // With peek, a load looks at the count before it reads it, as some readers look ahead.
    static bool Words(oxStreamIO& stream, std::vector<u32>& words, bool peek = false)
    {
        // The tag lives until the function returns, so the count and the words both belong to its
        // chunk.
        cbSerializeTag tag(stream, 1);
        if (!tag.IsValid())
            return false;
        u32 peeked = 0;
        if (peek && stream.IsLoading() && stream.PeekField<4>(&peeked) != 1)
            return false;
        u32 count = (u32)words.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        // Looking ahead must not move the stream or yield other bytes: the count read afterwards
        // has to equal the one peeked.
        if (peek && stream.IsLoading() && peeked != count)
            return false;
        if (stream.IsLoading())
        {
            // As the game's readers do: a count the chunk cannot hold is refused.
            const u32 left = stream.GetBytesLeft();
            // Checked before the list is sized, so a damaged count cannot ask for a huge
            // allocation. 40 words need 160 bytes, so 159 left refuses them. When the bytes left
            // read 0xFFFFFFFF that comparison is skipped and only the cap of 4194304 words holds.
            if (count > (1u << 22) || (left != 0xFFFFFFFFu && (u64)count * 4u > left))
                return false;
            words.assign(count, 0);
        }
        for (u32& word : words)
            if (stream.SerializeU32(word) != 1)
                return false;
        return true;
    }

    std::vector<u32> m_vData;
    std::vector<u32> m_vScene;
    bool m_bFail = false;
    bool m_bPeekCount = false;
    // Called on saves only, after the journal note and before the scene words are written, so a
    // change it makes to m_vScene goes into the save.
    std::function<void()> m_fnWhileSaving;

private:
    void Note(const std::string& what)
    {
        if (m_pJournal)
            m_pJournal->push_back(m_sLabel + " " + what);
    }
    std::vector<std::string>* m_pJournal;
    std::string m_sLabel;
};

// A named manager that keeps the broadcasts it receives.
class amaTestSaveListener : public cmBaseManager
{
public:
    struct Notice
    {
        s32 m_iType;
        s32 m_iParam;
    };
    amaTestSaveListener() { m_sName = "SaveListener"; }
    void OnNotify(s32 type, s32 param, void*) override
    {
        // Both ends are kept: 13 and 24 are recorded, 12 and 25 are dropped.
        if (type >= 13 && type <= 24)
            m_vNotices.push_back(Notice{type, param});
    }
    // "type:param" texts, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const Notice& n : m_vNotices)
            out.push_back(std::to_string(n.m_iType) + ":" + std::to_string(n.m_iParam));
        return out;
    }
    std::vector<Notice> m_vNotices;
};

// The words every test city holds.
inline std::vector<u32> amaTestCityWords(u32 seed, u32 count)
{
    std::vector<u32> words(count);
    // The arithmetic wraps at 32 bits, so a seed gives the same words on every run, and a shorter
    // list is the start of a longer one. Seed 0 starts from x = 1, and its first word is
    // 1015568748 >> 8 = 3967065.
    u32 x = seed * 2654435761u + 1;
    for (u32& w : words)
    {
        x = x * 1664525u + 1013904223u;
        w = x >> 8;
    }
    return words;
}

class amaSceneFileFixture : public ::testing::Test
{
protected:
    enum : u32
    {
        E_KIND = oxPathTypeValues::E_LOCAL_APPDATA,
    };

    void SetUp() override
    {
        tfEnsureStringTable();
        oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
        // A property manager that already exists is used as it is; m_bOwnsProperties makes
        // TearDown destroy only one created here.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        m_pRegistry = std::make_unique<amaClassIdentificationManager>();
        m_pListener = std::make_unique<amaTestSaveListener>();
        m_pListener->Init();
        m_oWorld.m_vData = amaTestCityWords(1, 5);
        m_oWorld.m_vScene = amaTestCityWords(2, 40);
        m_oLive.m_vScene = amaTestCityWords(3, 7);
        amaSceneFileHooks& hooks = m_oFile.GetHooks();
        hooks.m_pWorld = &m_oWorld;
        hooks.m_pLive = &m_oLive;
        // Reads m_vItems when the hook is called, so a test can set the items after SetUp.
        hooks.m_fnGetWorkshopItems = [this](std::vector<u64>& out) { out = m_vItems; };
        // Keeps the list it was asked about in m_vChecked; a test clears m_bItemsAvailable to have
        // the check answer false.
        hooks.m_fnCheckWorkshopItems = [this](std::vector<u64>& items) {
            m_vChecked = items;
            return m_bItemsAvailable;
        };
        hooks.m_fnCompleteLoad = [this](cbSave&) {
            m_vJournal.push_back("complete load");
            return true;
        };
        hooks.m_fnOverallProgress = [this](f32 value) { m_vProgress.push_back(value); };
        hooks.m_fnCommandFile = [](const char* savePath) {
            std::string p = savePath;
            const size_t dot = p.find_last_of('.');
            // "golden.sav" becomes "golden.Commands.xml" in the local folder; a path without a dot
            // just gains the ending.
            if (dot != std::string::npos)
                p.erase(dot);
            return DiskPath(p + ".Commands.xml");
        };
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the listener exits before it is freed, and the registry created
        // before it goes after it.
        m_pListener->Exit();
        m_pListener.reset();
        m_pRegistry.reset();
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    static std::string DiskPath(const std::string& relative)
    {
        return oxUniFileFunc::GetFolderUtf8(E_KIND) + "/" + relative;
    }

    // Entry names and content sizes of a pack, one "name size" line each, by name.
    static std::string EntryList(const std::string& relative)
    {
        oxFilePack pack;
        if (!pack.Open(oxString(relative.c_str()), oxString("rb"), false, E_KIND))
            return "(no pack)";
        std::vector<std::string> lines;
        for (const auto& it : pack.GetFileTable())
            lines.push_back(std::string(it.second.m_strFilename.c_str()) + " " +
                            std::to_string(it.second.m_Info.m_UncompressedSize));
        // Sorted so that the text does not depend on the order of the file table and can be
        // compared with a golden file.
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }

    static std::string Entry(const std::string& relative, const char* key)
    {
        // A file that does not open as a pack and a pack without the entry both give an empty
        // string, the same as an empty entry, so callers that need content must check the size.
        oxFilePack pack;
        if (!pack.Open(oxString(relative.c_str()), oxString("rb"), false, E_KIND))
            return std::string();
        std::shared_ptr<oxStreamBin> stream = pack.ExtractFile(oxString(key));
        if (!stream)
            return std::string();
        // Built from pointer and size, since the content is binary and may hold zero bytes.
        return std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
    }

    // Writes a pack of the given entries (deflated) at a relative path.
    static bool WritePack(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        oxFilePack pack;
        if (!pack.Open(oxString(relative.c_str()), oxString("wb"), false, E_KIND))
            return false;
        for (const auto& entry : entries)
        {
            oxStreamBin stream;
            stream.CopyFromBuffer(entry.second.data(), (u32)entry.second.size());
            if (!pack.AddFile(oxString(entry.first.c_str()), &stream, (u32)entry.second.size(), false))
                return false;
        }
        // Closing can fail too, so true means that every entry was added and the pack was closed.
        return pack.Close();
    }

    // The kept reports, for failure messages.
    std::string LogText() const
    {
        std::string out;
        for (const tfRecordingLog::Record& r : m_oLog.m_Records)
            out += r.m_sModule + ": " + r.m_sText + "\n";
        return out;
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<amaClassIdentificationManager> m_pRegistry;
    std::unique_ptr<amaTestSaveListener> m_pListener;
    std::vector<std::string> m_vJournal;
    // Declared after m_vJournal, whose address it takes, and before m_oFile, so the scene file is
    // destroyed while the parts its hooks point at still exist.
    amaTestSavePart m_oWorld{&m_vJournal, "world"};
    amaTestSavePart m_oLive{&m_vJournal, "live"};
    amaSceneFile m_oFile;
    std::vector<u64> m_vItems;
    std::vector<u64> m_vChecked;
    bool m_bItemsAvailable = true;
    std::vector<f32> m_vProgress;
    bool m_bOwnsProperties = false;
};
