#pragma once
// The jobs of the HTTP side channel, run on the "rzCurl" pool: a feed fetch,
// a form upload and a file transfer (download or upload with progress).
#include <atomic>
#include <cstdio>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "oxMem.h"
#include "oxThreadPool.h"
#include "rzFileInfo.h"

class oxCriticalSection;
typedef void CURL;

// What every job shares with its rzCurl: the abort flag and the bounds of a transfer.
struct rzCurlJobSettings
{
    const std::atomic<bool>* m_pAbort = nullptr;
    long m_lConnectTimeoutMs = 10000;
    long m_lLowSpeedLimit = 1;  // bytes per second ...
    long m_lLowSpeedTimeS = 60; // ... below which for this long a transfer ends
    std::string m_sProductionSuffix;
    std::string m_sStagingSuffix;
};

class rzCurlJob : public oxJob
{
public:
    bool Run() override = 0;
    ~rzCurlJob() override;

    void SetSettings(const rzCurlJobSettings& settings) { m_Settings = settings; }
    bool IsAborted() const { return m_Settings.m_pAbort && m_Settings.m_pAbort->load(); }

    // Objects come from the core allocator and go back to it with the last reference.
    template <class T>
    static boost::shared_ptr<T> s_Create()
    {
        return boost::shared_ptr<T>(OX_NEW(0) T(), [](T* p) { OX_DELETE(p); });
    }

protected:
    // Time-outs, the abort check and thread-safe settings on a new handle.
    void ApplyCommonOptions(CURL* handle) const;

    std::string m_sUrl;
    rzCurlJobSettings m_Settings;
};

typedef std::map<std::string, std::string> rzCurlFeedContent;
typedef std::map<std::string, s32> rzCurlFeedStatus;
typedef std::map<std::string, rzFileInfo> TWorkingFileInfo;

class rzCurlRssJob : public rzCurlJob
{
public:
    bool Run() override;
    ~rzCurlRssJob() override;
    void Init(const std::string& url, rzCurlFeedContent* content, rzCurlFeedStatus* status, oxCriticalSection* lock);

private:
    rzCurlFeedContent* m_pContent = nullptr;
    rzCurlFeedStatus* m_pStatus = nullptr;
    oxCriticalSection* m_pLock = nullptr;
};

class rzCurlUploadJob : public rzCurlJob
{
public:
    bool Run() override;
    ~rzCurlUploadJob() override;
    void Init(s32 kind, const std::string& url, const std::string& userName, const std::string& fileName,
              const std::string& cityId);

private:
    std::string m_sUserName;
    std::string m_sFileName;
    std::string m_sCityId;
    s32 m_iKind = 0;
};

class rzCurlTransferJob : public rzCurlJob
{
public:
    bool Run() override;
    ~rzCurlTransferJob() override;
    void Init(const std::string& url, const std::string& name, u32 expectedSize, s32 kind, TWorkingFileInfo* files,
              oxCriticalSection* lock);

    static bool s_IsDownload(s32 kind);
    static bool s_IsUpload(s32 kind);

    // Callback side (the thread running the job).
    size_t ReadBlock(char* buffer, size_t bytes);
    size_t WriteBlock(const char* data, size_t bytes);
    void SetDigestHeader(const std::string& value) { m_sDigestHeader = value; }
    void PublishProgress();

private:
    void RunUpload();
    void RunDownload();
    void Finish(s32 result);

    std::string m_sLocalPath; // system path; downloads write to name + ".tmp"
    std::string m_sKey;
    std::string m_sName;
    FILE* m_pFile = nullptr;
    u32 m_uExpectedSize = 0;
    u32 m_uBytesMoved = 0;
    s32 m_iCurlResult = 0;
    long m_lHttpCode = 0;
    rzJobTransferFileStatus m_eStatus = rzJobTransferFileStatus_NONE;
    s32 m_iKind = 0;
    std::string m_sDigestHeader;
    TWorkingFileInfo* m_pFiles = nullptr;
    oxCriticalSection* m_pLock = nullptr;
};

// libcurl callbacks.
size_t rzCurlWriteToString(char* data, size_t size, size_t count, void* target);
size_t rzCurlReadCallback(char* buffer, size_t size, size_t count, void* job);
size_t rzCurlWriteCallback(char* data, size_t size, size_t count, void* job);
size_t rzCurlHeaderCallback(char* line, size_t size, size_t count, void* job);
