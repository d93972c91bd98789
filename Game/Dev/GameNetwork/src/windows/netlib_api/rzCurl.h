#pragma once
// The client's HTTP side channel: news feeds fetched as text, form uploads of
// avatars, city screenshots and achievements, and whole-file transfers with
// progress. Every operation starts a job on the "rzCurl" pool and answers at
// once; the scripts poll for the outcome.
//
// Local names are relative to the local application-data folder and must stay
// inside it.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "oxCriticalSection.h"
#include "rzCurlJob.h"
#include "rzFileInfo.h"

class oxThreadPool;

class rzCurl
{
public:
    enum : s32
    {
        E_WORKER_COUNT = 5,
    };

    rzCurl();
    ~rzCurl();
    rzCurl(const rzCurl&) = delete;
    rzCurl& operator=(const rzCurl&) = delete;

    // The last instance constructed, null once it is gone.
    static rzCurl* s_GetInstance();

    // out = {body}. A URL is fetched once per instance: RZCURL_LATER while it runs,
    // then RZCURL_OK or RZCURL_FAILED for good.
    s32 GetRssFeed(const std::string& url, std::vector<std::string>& out);
    s32 UploadAvatar(const std::string& url, const std::string& userName, const std::string& fileName);
    s32 UploadCityScreen(const std::string& url, const std::string& userName, const std::string& cityId,
                         const std::string& fileName);
    s32 UploadAchievements(const std::string& url, const std::string& userName, const std::string& fileName);
    // Kinds 4, 6, 8 download into name, 5 and 7 upload it. RZCURL_LATER once queued,
    // RZCURL_ALREADY_BEINGPROCESSED when the same file name is queued or running.
    s32 TransferFile(const std::string& url, const std::string& name, s32 expectedSize, s32 kind);
    // Every record in name order; finished ones are reported once and forgotten.
    void GetAllFilesInfoVector(std::vector<rzFileInfo>& out);

    // Domain suffixes of the content network (production, staging): a URL carrying one
    // gets a Host header naming the origin server.
    void SetCdnSuffixes(const std::string& production, const std::string& staging);
    void SetConnectTimeoutMs(long ms) { m_Settings.m_lConnectTimeoutMs = ms; }
    void SetLowSpeedLimit(long bytesPerSecond, long seconds);

    // "Host: <origin>" for a URL carrying one of the suffixes, "" otherwise.
    static std::string s_MakeHostHeader(const std::string& url, const std::string& production,
                                        const std::string& staging);
    // A name relative to the local application-data folder that stays inside it.
    static bool s_IsContainedName(const std::string& name);
    // System path of such a name.
    static std::string s_GetLocalPath(const std::string& name);

private:
    s32 QueueUpload(s32 kind, const std::string& url, const std::string& userName, const std::string& fileName,
                    const std::string& cityId);

    rzCurlFeedContent m_FeedContent;
    rzCurlFeedStatus m_FeedStatus;
    TWorkingFileInfo m_WorkingFiles;
    oxCriticalSection m_FeedLock;
    oxCriticalSection m_TransferLock;
    std::atomic<bool> m_bAbort;
    rzCurlJobSettings m_Settings;
    oxThreadPool* m_pPool;
};
