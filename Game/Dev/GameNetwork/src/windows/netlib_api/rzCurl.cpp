/*
 * Queues feed downloads, uploads and file transfers on a worker pool and answers at once with a
 * status code, so callers ask again later instead of waiting. Feed results live in two maps under
 * m_FeedLock, transfer states in a table under m_TransferLock. The jobs get pointers to these maps
 * and locks, so the pool must end before the object does. Finished transfers stay in the table
 * until GetAllFilesInfoVector collects them.
 */
#include "rzCurl.h"

#include <curl/curl.h>

#include <mutex>

#include "oxLog.h"
#include "oxPath.h"
#include "oxThreadPool.h"

namespace
{
// Points to the rzCurl constructed last, and is null before the first one and after that one is
// destroyed.
rzCurl* s_pInstance = nullptr;
std::once_flag s_CurlInitOnce;

std::string FileNamePart(const std::string& name)
{
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}
} // namespace

rzCurl::rzCurl() : m_bAbort(false), m_pPool(nullptr)
{
    // Not thread-safe in libcurl: done once, before any worker exists.
    std::call_once(s_CurlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The flag's address goes to every job with the settings, so the destructor reaches them all
    // by setting one value.
    m_Settings.m_pAbort = &m_bAbort;
    m_pPool = OX_NEW(0) oxThreadPool("rzCurl", E_WORKER_COUNT);
    s_pInstance = this;
}

rzCurl::~rzCurl()
{
    // Running transfers see the flag and end; queued ones end before starting.
    m_bAbort = true;
    // Has to happen in the destructor body: the maps and locks the jobs point to are destroyed
    // right after it.
    m_pPool->Stop();
    OX_DELETE(m_pPool);
    m_pPool = nullptr;
    // A newer instance may have taken the pointer, and destroying an older one must not clear it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

rzCurl* rzCurl::s_GetInstance() { return s_pInstance; }

void rzCurl::SetCdnSuffixes(const std::string& production, const std::string& staging)
{
    m_Settings.m_sProductionSuffix = production;
    m_Settings.m_sStagingSuffix = staging;
}

void rzCurl::SetLowSpeedLimit(long bytesPerSecond, long seconds)
{
    m_Settings.m_lLowSpeedLimit = bytesPerSecond;
    m_Settings.m_lLowSpeedTimeS = seconds;
}

std::string rzCurl::s_MakeHostHeader(const std::string& url, const std::string& production, const std::string& staging)
{
    // An empty suffix is skipped because find would match it at position 0.
    size_t at = production.empty() ? std::string::npos : url.find(production);
    if (at == std::string::npos)
        at = staging.empty() ? std::string::npos : url.find(staging);
    if (at == std::string::npos)
        return std::string();
    size_t from = 0;
    if (url.compare(0, 7, "http://") == 0)
        from = 7;
    else if (url.compare(0, 8, "https://") == 0)
        from = 8;
    // A match inside the scheme would make at - from wrap around to a huge length.
    if (at < from)
        return std::string();
    return "Host: " + url.substr(from, at - from);
}

// The second test refuses names that end in a separator, such as "a/", which name a folder and no
// file.
bool rzCurl::s_IsContainedName(const std::string& name)
{
    return oxIsConfinedPath(name) && !FileNamePart(name).empty();
}

std::string rzCurl::s_GetLocalPath(const std::string& name)
{
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/" + relative;
}

// out always holds exactly one string, empty until the feed has arrived. The first call for a url
// queues the job and later calls read the stored result.
s32 rzCurl::GetRssFeed(const std::string& url, std::vector<std::string>& out)
{
    out.clear();
    out.push_back(std::string());
    s32 status = RZCURL_LATER;
    bool queue = false;
    {
        OX_CRITICAL_SECTION_SCOPE(m_FeedLock);
        auto found = m_FeedStatus.find(url);
        if (found != m_FeedStatus.end())
        {
            out[0] = m_FeedContent[url];
            status = found->second;
        }
        else
        {
            // Entered under the same lock as the lookup, so two callers with the same new url
            // queue one job between them.
            m_FeedContent[url] = std::string();
            m_FeedStatus[url] = RZCURL_LATER;
            queue = true;
        }
    }
    if (queue)
    {
        boost::shared_ptr<rzCurlRssJob> job = rzCurlJob::s_Create<rzCurlRssJob>();
        job->SetSettings(m_Settings);
        job->Init(url, &m_FeedContent, &m_FeedStatus, &m_FeedLock);
        m_pPool->AddJob(job);
        return RZCURL_LATER;
    }
    if (status == RZCURL_OK)
        return RZCURL_OK;
    if (status == RZCURL_LATER)
        return RZCURL_LATER;
    // Any other status counts as failed. The entry stays in the map, so asking again does not
    // start another download.
    return RZCURL_FAILED;
}

// RZCURL_LATER means only that the job was queued; unlike feeds and transfers, no result table is
// handed to it.
s32 rzCurl::QueueUpload(s32 kind, const std::string& url, const std::string& userName, const std::string& fileName,
                        const std::string& cityId)
{
    if (!s_IsContainedName(fileName))
    {
        OX_ERROR("NETWORK", "CURL upload: refused file name <%s>", fileName.c_str());
        return RZCURL_FAILED;
    }
    boost::shared_ptr<rzCurlUploadJob> job = rzCurlJob::s_Create<rzCurlUploadJob>();
    job->SetSettings(m_Settings);
    job->Init(kind, url, userName, fileName, cityId);
    m_pPool->AddJob(job);
    return RZCURL_LATER;
}

s32 rzCurl::UploadAvatar(const std::string& url, const std::string& userName, const std::string& fileName)
{
    return QueueUpload(rzCurlTransferType_AVATAR_WEB, url, userName, fileName, std::string());
}

s32 rzCurl::UploadCityScreen(const std::string& url, const std::string& userName, const std::string& cityId,
                             const std::string& fileName)
{
    return QueueUpload(rzCurlTransferType_CITY_WEB, url, userName, fileName, cityId);
}

s32 rzCurl::UploadAchievements(const std::string& url, const std::string& userName, const std::string& fileName)
{
    return QueueUpload(rzCurlTransferType_ACHIEVEMENTS, url, userName, fileName, std::string());
}

s32 rzCurl::TransferFile(const std::string& url, const std::string& name, s32 expectedSize, s32 kind)
{
    if (!s_IsContainedName(name))
    {
        OX_ERROR("NETWORK", "CURL TransferFile: refused file name <%s>", name.c_str());
        return RZCURL_FAILED;
    }
    // The table is searched by the last part of the name, so "x/a.pak" and "y/a.pak" are both
    // looked up as "a.pak".
    const std::string key = FileNamePart(name);
    {
        OX_CRITICAL_SECTION_SCOPE(m_TransferLock);
        auto found = m_WorkingFiles.find(key);
        // An entry that is completed, stopped or in error does not block a new transfer of the
        // same file.
        if (found != m_WorkingFiles.end() && (found->second.m_eStatus == rzJobTransferFileStatus_QUEUED ||
                                              found->second.m_eStatus == rzJobTransferFileStatus_RUNNING))
        {
            OX_ERROR("NETWORK",
                     "CURL TransferFile: Ignore this transfer if the file is already QUEUED or RUNNING, file <%s>",
                     name.c_str());
            return RZCURL_ALREADY_BEINGPROCESSED;
        }
    }
    boost::shared_ptr<rzCurlTransferJob> job = rzCurlJob::s_Create<rzCurlTransferJob>();
    job->SetSettings(m_Settings);
    job->Init(url, name, (u32)expectedSize, kind, &m_WorkingFiles, &m_TransferLock);
    m_pPool->AddJob(job);
    return RZCURL_LATER;
}

// Reports every entry and removes the finished ones, so a final state is seen by one call only,
// while queued and running files appear each time.
void rzCurl::GetAllFilesInfoVector(std::vector<rzFileInfo>& out)
{
    out.clear();
    OX_CRITICAL_SECTION_SCOPE(m_TransferLock);
    // No step in the loop header: erase already returns the next iterator, and a further increment
    // would skip an entry.
    for (auto it = m_WorkingFiles.begin(); it != m_WorkingFiles.end();)
    {
        out.push_back(it->second);
        const s32 status = it->second.m_eStatus;
        if (status == rzJobTransferFileStatus_COMPLETED || status == rzJobTransferFileStatus_STOPPED ||
            status == rzJobTransferFileStatus_ERROR)
            it = m_WorkingFiles.erase(it);
        else
            ++it;
    }
}
