// Headless Steam: answers from the user folder, callbacks queued until RunCallbacks.
#include "tfSteamApi.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "oxCrashReport.h"
#include "oxPath.h"
#include "tfSteamControl.h"

namespace fs = std::filesystem;

namespace
{
struct QueuedCallback
{
    int m_iNumber;
    std::vector<uint8> m_vData;
};

struct SteamState
{
    bool m_bInitFails = false;
    bool m_bInitialised = false;
    uint32 m_uRunCount = 0;
    AppId_t m_uAppId = TF_STEAM_DEFAULT_APP_ID;
    SteamAPICall_t m_uNextCall = 1;
    std::string m_sComment;
    std::deque<QueuedCallback> m_Queue;
    std::vector<CCallbackBase*> m_vRegistered;
    bool m_bRefuseStore = false;
    std::vector<std::string> m_vSetAchievements;
    uint32 m_uStoreCalls = 0;
    uint32 m_uStoresAccepted = 0;
    std::vector<std::string> m_vAchieved; // achieved in the session, in first-set order
};

SteamState& State()
{
    static SteamState s_State;
    return s_State;
}

std::string SteamFolder() { return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "steam"); }

std::string ItemFolder(PublishedFileId_t id) { return SteamFolder() + "/workshop/" + std::to_string(id); }

// A line is one decimal id; anything else (blank, signs, trailing text, 0) is skipped.
bool ParseId(const std::string& line, PublishedFileId_t& id)
{
    size_t begin = line.find_first_not_of(" \t");
    size_t end = line.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos || end < begin)
        return false;
    const std::string text = line.substr(begin, end - begin + 1);
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value == 0)
        return false;
    id = (PublishedFileId_t)value;
    return true;
}

std::vector<PublishedFileId_t> ReadIdList(const char* name)
{
    std::vector<PublishedFileId_t> ids;
    std::ifstream in(SteamFolder() + "/" + name);
    std::string line;
    while (in && std::getline(in, line))
    {
        PublishedFileId_t id = 0;
        if (ParseId(line, id) && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

std::vector<PublishedFileId_t> ReadSubscribed() { return ReadIdList("subscribed.txt"); }

void Queue(int number, const void* data, uint32 size)
{
    QueuedCallback entry{number, {}};
    if (data && size)
        entry.m_vData.assign((const uint8*)data, (const uint8*)data + size);
    State().m_Queue.push_back(std::move(entry));
}

class SteamUGCImpl final : public ISteamUGC
{
public:
    uint32 GetNumSubscribedItems() override { return (uint32)ReadSubscribed().size(); }

    uint32 GetSubscribedItems(PublishedFileId_t* pvecPublishedFileID, uint32 cMaxEntries) override
    {
        if (!pvecPublishedFileID)
            return 0;
        const std::vector<PublishedFileId_t> ids = ReadSubscribed();
        const uint32 count = std::min<uint32>(cMaxEntries, (uint32)ids.size());
        std::copy(ids.begin(), ids.begin() + count, pvecPublishedFileID);
        return count;
    }

    bool GetItemInstallInfo(PublishedFileId_t nPublishedFileID, uint64* punSizeOnDisk, char* pchFolder,
                            uint32 cchFolderSize, uint32* punTimeStamp, bool* pbLegacyItem) override
    {
        if (nPublishedFileID == 0)
            return false;
        const std::string folder = ItemFolder(nPublishedFileID);
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return false;
        if (pchFolder)
        {
            // A cut path would name another folder: refuse instead.
            if (folder.size() + 1 > cchFolderSize)
                return false;
            std::memcpy(pchFolder, folder.c_str(), folder.size() + 1);
        }
        uint64 size = 0;
        int64_t newest = 0;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        {
            std::error_code entryError;
            if (!it->is_regular_file(entryError))
                continue;
            size += (uint64)it->file_size(entryError);
            const auto written = it->last_write_time(entryError);
            if (entryError)
                continue;
            const auto system = std::chrono::file_clock::to_sys(written);
            newest = std::max<int64_t>(
                newest, std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
        }
        if (punSizeOnDisk)
            *punSizeOnDisk = size;
        if (punTimeStamp)
            *punTimeStamp = (uint32)std::clamp<int64_t>(newest, 0, UINT32_MAX);
        if (pbLegacyItem)
        {
            const std::vector<PublishedFileId_t> legacy = ReadIdList("legacy.txt");
            *pbLegacyItem = std::find(legacy.begin(), legacy.end(), nPublishedFileID) != legacy.end();
        }
        return true;
    }

    SteamAPICall_t SubscribeItem(PublishedFileId_t nPublishedFileID) override
    {
        if (nPublishedFileID == 0)
            return 0;
        const std::vector<PublishedFileId_t> ids = ReadSubscribed();
        if (std::find(ids.begin(), ids.end(), nPublishedFileID) == ids.end())
        {
            std::error_code ec;
            fs::create_directories(SteamFolder(), ec);
            const std::string path = SteamFolder() + "/subscribed.txt";
            // Keep the list one id per line even when the file lacks a final line break.
            bool needBreak = false;
            {
                std::ifstream in(path, std::ios::binary | std::ios::ate);
                if (in && in.tellg() > 0)
                {
                    in.seekg(-1, std::ios::end);
                    needBreak = in.get() != '\n';
                }
            }
            std::ofstream out(path, std::ios::app);
            out << (needBreak ? "\n" : "") << nPublishedFileID << "\n";
        }
        std::error_code ec;
        if (fs::is_directory(ItemFolder(nPublishedFileID), ec))
        {
            ItemInstalled_t installed{State().m_uAppId, nPublishedFileID};
            Queue(ItemInstalled_t::k_iCallback, &installed, sizeof(installed));
        }
        return State().m_uNextCall++;
    }
};

class SteamUtilsImpl final : public ISteamUtils
{
public:
    AppId_t GetAppID() override { return State().m_uAppId; }
};

class SteamUserStatsImpl final : public ISteamUserStats
{
public:
    bool SetAchievement(const char* pchName) override
    {
        SteamState& s = State();
        s.m_vSetAchievements.push_back(pchName ? pchName : "");
        if (!pchName || !*pchName)
            return false;
        if (std::find(s.m_vAchieved.begin(), s.m_vAchieved.end(), pchName) == s.m_vAchieved.end())
            s.m_vAchieved.push_back(pchName);
        return true;
    }

    bool StoreStats() override
    {
        SteamState& s = State();
        ++s.m_uStoreCalls;
        if (s.m_bRefuseStore)
            return false;
        ++s.m_uStoresAccepted;
        return true;
    }
};

SteamUGCImpl s_UGC;
SteamUtilsImpl s_Utils;
SteamUserStatsImpl s_UserStats;
} // namespace

bool SteamAPI_Init()
{
    SteamState& s = State();
    if (s.m_bInitFails)
        return false;
    s.m_bInitialised = true;
    return true;
}

void SteamAPI_Shutdown()
{
    SteamState& s = State();
    s.m_bInitialised = false;
    s.m_Queue.clear();
}

void SteamAPI_RunCallbacks()
{
    SteamState& s = State();
    ++s.m_uRunCount;
    if (!s.m_bInitialised)
        return;
    // Only what was queued before this call; callbacks queued meanwhile wait for the next one.
    std::deque<QueuedCallback> batch;
    batch.swap(s.m_Queue);
    for (QueuedCallback& entry : batch)
    {
        const std::vector<CCallbackBase*> targets = s.m_vRegistered;
        for (CCallbackBase* callback : targets)
        {
            // A handler may unregister others; only those still registered are called.
            if (std::find(s.m_vRegistered.begin(), s.m_vRegistered.end(), callback) == s.m_vRegistered.end())
                continue;
            if (callback->GetICallback() != entry.m_iNumber)
                continue;
            // A record of another size would be read past its end.
            if (callback->GetCallbackSizeBytes() != (int)entry.m_vData.size())
                continue;
            callback->Run(entry.m_vData.data());
        }
    }
}

void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iCallback)
{
    if (!pCallback)
        return;
    SteamState& s = State();
    pCallback->m_iCallback = iCallback;
    pCallback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
    if (std::find(s.m_vRegistered.begin(), s.m_vRegistered.end(), pCallback) == s.m_vRegistered.end())
        s.m_vRegistered.push_back(pCallback);
}

void SteamAPI_UnregisterCallback(CCallbackBase* pCallback)
{
    if (!pCallback)
        return;
    SteamState& s = State();
    pCallback->m_nCallbackFlags &= (uint8)~CCallbackBase::k_ECallbackFlagsRegistered;
    s.m_vRegistered.erase(std::remove(s.m_vRegistered.begin(), s.m_vRegistered.end(), pCallback),
                          s.m_vRegistered.end());
}

void SteamAPI_SetMiniDumpComment(const char* pchMsg) { State().m_sComment = pchMsg ? pchMsg : ""; }

void SteamAPI_WriteMiniDump(uint32 uStructuredExceptionCode, void* pvExceptionInfo, uint32 uBuildID)
{
    // The report is one line of reason text: the comment's line breaks become blanks.
    std::string reason = State().m_sComment;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    while (!reason.empty() && reason.back() == ' ')
        reason.pop_back();
    char tail[96];
    std::snprintf(tail, sizeof(tail), "%sexception 0x%08X, build %u", reason.empty() ? "" : "; ",
                  (unsigned)uStructuredExceptionCode, (unsigned)uBuildID);
    reason += tail;

    oxCrashContext context;
    context.m_bFatal = false;
    context.m_iCode = (s32)uStructuredExceptionCode;
    context.m_pAddress = pvExceptionInfo;
    context.m_pReason = reason.c_str();
    oxWriteMiniDump(&context);
}

ISteamUGC* SteamUGC() { return State().m_bInitialised ? &s_UGC : nullptr; }

ISteamUtils* SteamUtils() { return State().m_bInitialised ? &s_Utils : nullptr; }

ISteamUserStats* SteamUserStats() { return State().m_bInitialised ? &s_UserStats : nullptr; }

void tfSteamSetInitFails(bool fails) { State().m_bInitFails = fails; }

void tfSteamQueueCallback(int number, const void* data, uint32 size) { Queue(number, data, size); }

void tfSteamReset()
{
    SteamState& s = State();
    for (CCallbackBase* callback : std::vector<CCallbackBase*>(s.m_vRegistered))
        SteamAPI_UnregisterCallback(callback);
    s = SteamState();
}

uint32 tfSteamGetRunCallbacksCount() { return State().m_uRunCount; }

bool tfSteamIsInitialised() { return State().m_bInitialised; }

void tfSteamSetAppId(AppId_t appId) { State().m_uAppId = appId; }

const char* tfSteamGetMiniDumpComment() { return State().m_sComment.c_str(); }

std::string tfSteamGetFolder() { return SteamFolder(); }

void tfSteamSetRefuseStore(bool refuse) { State().m_bRefuseStore = refuse; }

const std::vector<std::string>& tfSteamGetSetAchievementCalls() { return State().m_vSetAchievements; }

uint32 tfSteamGetStoreStatsCount() { return State().m_uStoreCalls; }

uint32 tfSteamGetStoreStatsAccepted() { return State().m_uStoresAccepted; }

void tfSteamClearUserStatsCalls()
{
    SteamState& s = State();
    s.m_vSetAchievements.clear();
    s.m_uStoreCalls = 0;
    s.m_uStoresAccepted = 0;
}
