/*
 * Runs the HTTP work of the side channel, with one libcurl easy handle for each run of a job. A
 * feed job collects its body in memory and stores it with its outcome; a form upload posts a few
 * named parts and leaves only a log line and a return value; a transfer job streams a file while
 * libcurl calls back into it for data, headers and progress. Init must come before Run, because it
 * stores the pointers to the owner's maps and lock that Run writes through. Those maps are touched
 * here only while the lock is held, and no lock is held across a whole transfer.
 */
#include "rzCurlJob.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "oxCriticalSection.h"
#include "oxDigest.h"
#include "oxLog.h"
#include "rzCurl.h"

namespace
{
// The bound is inclusive: 4 << 20 is 4194304 bytes, so a body of exactly that size is kept and one
// more byte abandons the feed.
const size_t E_MAX_FEED_BYTES = 4u << 20;

std::string ErrorText(int error)
{
    char text[80] = {};
    // The GNU form returns the text, which may or may not be the buffer.
    const char* message = strerror_r(error, text, sizeof(text));
    // The copy is needed because message may point into text, which is gone once this returns. At
    // most 79 characters are kept.
    return message ? std::string(message).substr(0, sizeof(text) - 1) : std::string();
}

// Changes only A to Z, whatever the locale, so the bytes of a UTF-8 sequence pass untouched:
// "ÉLAN" becomes "Élan".
std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// libcurl calls this again and again during a transfer, also while it waits for a silent server. A
// non-zero answer ends curl_easy_perform with an error, so a raised abort flag does not have to
// wait for the time-outs.
int AbortCheck(void* job, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const rzCurlJob*>(job)->IsAborted() ? 1 : 0;
}

// The answer to an upload is not used; without this libcurl prints it on stdout.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl keeps the pointer given to CURLOPT_HTTPHEADER and does not copy the list, so the list
// must live until the transfer is over. Freeing a null list does nothing, which covers the case of
// no Host header.
struct HeaderList
{
    curl_slist* m_pList = nullptr;
    ~HeaderList() { curl_slist_free_all(m_pList); }
};
} // namespace

// ---- callbacks

size_t rzCurlWriteToString(char* data, size_t size, size_t count, void* target)
{
    std::string* text = static_cast<std::string*>(target);
    if (!text)
        return 0;
    const size_t bytes = size * count;
    // Checked before appending, so the text cannot grow past the bound; the chunk that would cross
    // it is dropped whole. Returning fewer bytes than offered makes libcurl fail the transfer, and
    // the feed is then recorded as RZCURL_FAILED.
    if (text->size() + bytes > E_MAX_FEED_BYTES)
    {
        OX_ERROR("NETWORK", "CURL feed: larger than %u bytes, abandoned", (u32)E_MAX_FEED_BYTES);
        return 0;
    }
    text->append(data, bytes);
    return bytes;
}

// Bridges the C callback to the job. The cast is valid because RunUpload registers its own this as
// the argument. Returning 0 tells libcurl that the data has ended.
size_t rzCurlReadCallback(char* buffer, size_t size, size_t count, void* job)
{
    if (!job)
    {
        OX_ERROR("NETWORK", "CURL read: job is a NULL ptr!");
        return 0;
    }
    return static_cast<rzCurlTransferJob*>(job)->ReadBlock(buffer, size * count);
}

size_t rzCurlWriteCallback(char* data, size_t size, size_t count, void* job)
{
    if (!job)
    {
        OX_ERROR("NETWORK", "CURL write: job is a NULL ptr!");
        return 0; // anything but the offered count aborts the transfer
    }
    return static_cast<rzCurlTransferJob*>(job)->WriteBlock(data, size * count);
}

// Receives the response one header line at a time and picks out the digest that RunUpload and
// RunDownload compare afterwards. It has to return the full count for lines it does not care about
// too, or libcurl would abort the transfer.
size_t rzCurlHeaderCallback(char* line, size_t size, size_t count, void* job)
{
    if (!job)
    {
        OX_ERROR("NETWORK", "CURL ParseHeader: job is a NULL ptr!");
        return 0;
    }
    const size_t bytes = size * count;
    // The line is not terminated: look only within its own bytes.
    static const char s_szName[] = "Content-MD5-Hex:";
    // sizeof counts the terminating zero, so the name is 17 - 1 = 16 bytes, colon included.
    const size_t nameLength = sizeof(s_szName) - 1;
    if (bytes > nameLength && std::memcmp(line, s_szName, nameLength) == 0)
    {
        size_t at = nameLength;
        while (at < bytes && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        size_t end = at;
        // The value ends at a blank, at the line end or after 32 characters, the length of an MD5
        // in hex. For "Content-MD5-Hex: abc\r\n", at stops at 17 and end at 20, which gives "abc".
        while (end < bytes && end - at < 32 && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '\n')
            ++end;
        if (end > at)
            static_cast<rzCurlTransferJob*>(job)->SetDigestHeader(std::string(line + at, end - at));
    }
    return bytes;
}

// ---- base

rzCurlJob::~rzCurlJob() = default;

// Gives every job kind the same bounds and abort check. There is no limit on the total time, so a
// large file may take long as long as it keeps moving.
void rzCurlJob::ApplyCommonOptions(CURL* handle) const
{
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // worker threads: no alarm signals
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_Settings.m_lConnectTimeoutMs);
    // These two work together: with the defaults, a transfer averaging under 1 byte per second for
    // 60 seconds is ended.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, m_Settings.m_lLowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_Settings.m_lLowSpeedTimeS);
    // libcurl calls the progress function only when this is 0; left at its default, AbortCheck
    // would not run at all.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
    // Here this is a pointer to rzCurlJob, the type AbortCheck casts back to.
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

// ---- feeds

rzCurlRssJob::~rzCurlRssJob() = default;

// The maps and the lock are borrowed, not owned, and must outlive the job.
void rzCurlRssJob::Init(const std::string& url, rzCurlFeedContent* content, rzCurlFeedStatus* status,
                        oxCriticalSection* lock)
{
    m_sUrl = url;
    m_pContent = content;
    m_pStatus = status;
    m_pLock = lock;
}

// Both ways out store an outcome, so a URL whose job has run does not stay without a final status.
bool rzCurlRssJob::Run()
{
    // A job that is still queued when the abort flag goes up takes the failure branch without
    // opening a connection.
    CURL* handle = IsAborted() ? nullptr : curl_easy_init();
    if (!handle)
    {
        OX_CRITICAL_SECTION_SCOPE(m_pLock);
        (*m_pContent)[m_sUrl] = std::string();
        (*m_pStatus)[m_sUrl] = RZCURL_FAILED;
        return false;
    }
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, m_sUrl.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &rzCurlWriteToString);
    // The body grows in a local string, so the lock is not needed while data arrives.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    ApplyCommonOptions(handle);
    const CURLcode result = curl_easy_perform(handle);
    {
        // Content and status change under one hold of the lock, so a reader that takes it sees
        // both or neither. After a failure the content is whatever had arrived by then.
        OX_CRITICAL_SECTION_SCOPE(m_pLock);
        (*m_pContent)[m_sUrl] = body;
        (*m_pStatus)[m_sUrl] = result == CURLE_OK ? RZCURL_OK : RZCURL_FAILED;
    }
    curl_easy_cleanup(handle);
    return result == CURLE_OK;
}

// ---- form uploads

rzCurlUploadJob::~rzCurlUploadJob() = default;

void rzCurlUploadJob::Init(s32 kind, const std::string& url, const std::string& userName, const std::string& fileName,
                           const std::string& cityId)
{
    m_iKind = kind;
    m_sUrl = url;
    m_sUserName = userName;
    m_sFileName = fileName;
    m_sCityId = cityId;
}

bool rzCurlUploadJob::Run()
{
    const std::string path = rzCurl::s_GetLocalPath(m_sFileName);
    const std::string user = AsciiLower(m_sUserName);
    CURL* handle = IsAborted() ? nullptr : curl_easy_init();
    if (!handle)
    {
        OX_ERROR("NETWORK", "Unable to allocate a curl structure to upload the file.");
        return false;
    }
    curl_mime* form = curl_mime_init(handle);
    // The value is passed with its size, and curl_mime_data copies it, so it need not outlive the
    // call.
    auto addText = [&](const char* name, const std::string& value) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        curl_mime_data(part, value.c_str(), value.size());
    };
    // Only the path is handed over; libcurl reads the file itself while it sends.
    auto addFile = [&](const char* name) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        curl_mime_filedata(part, path.c_str());
    };
    curl_easy_setopt(handle, CURLOPT_URL, m_sUrl.c_str());
    addText("username", user);
    // The kind decides the name of the file part: "screenshot", "avatar" or "xml". Only a city
    // screen also carries a city id.
    if (m_iKind == rzCurlTransferType_CITY_WEB)
    {
        addText("cityid", m_sCityId);
        addFile("screenshot");
    }
    else if (m_iKind == rzCurlTransferType_AVATAR_WEB)
        addFile("avatar");
    else if (m_iKind == rzCurlTransferType_ACHIEVEMENTS)
        addFile("xml");
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
    ApplyCommonOptions(handle);
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK)
    {
        OX_ERROR("NETWORK", "Error while uploading");
        OX_ERROR("NETWORK", "%s", curl_easy_strerror(result));
    }
    // The handle still refers to the form, so it is cleaned up first and the form freed after it.
    curl_easy_cleanup(handle);
    curl_mime_free(form);
    return result == CURLE_OK;
}

// ---- file transfers

rzCurlTransferJob::~rzCurlTransferJob()
{
    // Both run methods close the file and reset the pointer, so this matters only for a job
    // destroyed with its file still open.
    if (m_pFile)
        fclose(m_pFile);
}

bool rzCurlTransferJob::s_IsDownload(s32 kind)
{
    return kind == rzCurlTransferType_AVATAR_DOWNLOAD || kind == rzCurlTransferType_CITYSAVE_DOWNLOAD ||
           kind == rzCurlTransferType_PATCH_DOWNLOAD;
}

bool rzCurlTransferJob::s_IsUpload(s32 kind)
{
    return kind == rzCurlTransferType_AVATAR_UPLOAD || kind == rzCurlTransferType_CITYSAVE_UPLOAD;
}

// Prepares the job and enters its QUEUED record in the shared map, so the transfer is visible to
// pollers before a worker picks it up.
void rzCurlTransferJob::Init(const std::string& url, const std::string& name, u32 expectedSize, s32 kind,
                             TWorkingFileInfo* files, oxCriticalSection* lock)
{
    m_sUrl = url;
    m_sName = name;
    m_uExpectedSize = expectedSize;
    m_iKind = kind;
    m_uBytesMoved = 0;
    m_iCurlResult = 0;
    m_lHttpCode = 0;
    m_eStatus = rzJobTransferFileStatus_QUEUED;
    m_sLocalPath = rzCurl::s_GetLocalPath(name);
    // A download is written beside its target, "a.bin" as "a.bin.tmp", so a partial file does not
    // appear under the final name.
    if (s_IsDownload(kind))
        m_sLocalPath += ".tmp";
    // The key is the part after the last slash of either kind: "a/x.bin" and "b\x.bin" both give
    // "x.bin" and therefore share one record.
    const size_t cut = name.find_last_of("/\\");
    m_sKey = cut == std::string::npos ? name : name.substr(cut + 1);
    m_pFiles = files;
    m_pLock = lock;

    // A fresh record replaces any older one under the same key, so the byte count and result codes
    // of an earlier transfer do not show through.
    rzFileInfo record;
    record.m_strName = m_sKey;
    record.m_eStatus = rzJobTransferFileStatus_QUEUED;
    record.m_eTransferType = (rzCurlTransferType)kind;
    record.m_fProgress = 0.0f;
    record.m_nTotalSize = (s32)expectedSize;
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    (*m_pFiles)[m_sKey] = record;
}

bool rzCurlTransferJob::Run()
{
    if (s_IsUpload(m_iKind))
        RunUpload();
    else if (s_IsDownload(m_iKind))
        RunDownload();
    else
    {
        OX_ERROR("NETWORK", "CURL rzCurlTransferJob: unknown Type = %d", m_iKind);
        return false;
    }
    return m_eStatus == rzJobTransferFileStatus_COMPLETED;
}

// Called from the data callbacks for each block. Indexing the map inserts a blank record when the
// key is absent, so the name is set each time as well.
void rzCurlTransferJob::PublishProgress()
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    rzFileInfo& record = (*m_pFiles)[m_sKey];
    record.m_strName = m_sKey;
    record.m_eStatus = m_eStatus;
    // An expected size of 0 reports 0 and avoids the division; 1500 of 3000 bytes gives 0.5.
    record.m_fProgress = m_uExpectedSize ? (f32)((double)m_uBytesMoved / (double)m_uExpectedSize) : 0.0f;
    record.m_nBytesTransferred = (s32)m_uBytesMoved;
}

// May return less than asked near the end of the file; the 0 that follows at the end of the file
// tells libcurl there is no more.
size_t rzCurlTransferJob::ReadBlock(char* buffer, size_t bytes)
{
    if (!m_pFile)
    {
        OX_ERROR("NETWORK", "CURL read: stream is a NULL ptr!");
        return 0;
    }
    const size_t read = fread(buffer, 1, bytes, m_pFile);
    m_uBytesMoved += (u32)read;
    m_eStatus = rzJobTransferFileStatus_RUNNING;
    PublishProgress();
    return read;
}

size_t rzCurlTransferJob::WriteBlock(const char* data, size_t bytes)
{
    // The file is opened with the first block of the body, not before. RunDownload relies on this:
    // a null m_pFile after the transfer means that no body arrived.
    if (!m_pFile)
    {
        m_pFile = fopen(m_sLocalPath.c_str(), "wb");
        if (!m_pFile)
        {
            OX_ERROR("NETWORK", "CURL download: FAILED can't open file <%s> for writing (error = %s)", m_sName.c_str(),
                     ErrorText(errno).c_str());
            return 0;
        }
    }
    const size_t written = fwrite(data, 1, bytes, m_pFile);
    if (written != bytes)
        OX_ERROR("NETWORK", "CURL write: could write only %d of %d for file <%s>", (s32)written, (s32)bytes,
                 m_sName.c_str());
    m_uBytesMoved += (u32)written;
    m_eStatus = rzJobTransferFileStatus_RUNNING;
    PublishProgress();
    // After a short write this differs from the offered count, which makes libcurl stop the
    // transfer with a write error.
    return written;
}

// Sends the file as one form part and accepts the upload only when the server's digest equals that
// of the local file.
void rzCurlTransferJob::RunUpload()
{
    // Stays in place when the file cannot be opened or no handle is made, so the record then
    // carries code 2 rather than a success.
    s32 result = CURLE_FAILED_INIT;
    const std::string host =
        rzCurl::s_MakeHostHeader(m_sUrl, m_Settings.m_sProductionSuffix, m_Settings.m_sStagingSuffix);
    const std::string digest = oxFileDigest::GetFileMD5(m_sLocalPath.c_str()).c_str();
    m_pFile = fopen(m_sLocalPath.c_str(), "rb");
    if (!m_pFile)
    {
        m_eStatus = rzJobTransferFileStatus_ERROR;
        OX_ERROR("NETWORK", "CURL upload: FAILED can't open file <%s> for reading (error = %s)", m_sName.c_str(),
                 ErrorText(errno).c_str());
    }
    else if (CURL* handle = IsAborted() ? nullptr : curl_easy_init())
    {
        curl_mime* form = curl_mime_init(handle);
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "user_file");
        curl_mime_filename(part, "file");
        // The part's data comes through rzCurlReadCallback, and the expected size is announced as
        // its length, so it should be the real size of the file.
        curl_mime_data_cb(part, (curl_off_t)m_uExpectedSize, &rzCurlReadCallback, nullptr, nullptr, this);
        HeaderList headers;
        if (!host.empty())
            headers.m_pList = curl_slist_append(nullptr, host.c_str());
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &rzCurlHeaderCallback);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        // Turns an HTTP status of 400 or above into a libcurl error, 22, instead of a successful
        // transfer of an error page.
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        if (headers.m_pList)
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.m_pList);
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(handle, CURLOPT_URL, m_sUrl.c_str());
        curl_easy_setopt(handle, CURLOPT_READDATA, this);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, (curl_off_t)m_uExpectedSize);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
        ApplyCommonOptions(handle);
        result = curl_easy_perform(handle);
        long code = 0;
        if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
            m_lHttpCode = code;
        // The server answers with the digest of what it stored, in our (lower-case) form.
        if (result == CURLE_OK && m_sDigestHeader != digest)
        {
            // The libcurl result is still 0 here, so only the status tells of the mismatch. An
            // answer without the header ends here too, since an empty string does not equal the
            // digest.
            m_eStatus = rzJobTransferFileStatus_ERROR;
            OX_ERROR("NETWORK", "Upload, MD5 check FAILED for the file <%s>", m_sName.c_str());
        }
        curl_easy_cleanup(handle);
        curl_mime_free(form);
    }
    if (m_pFile)
    {
        if (fclose(m_pFile) != 0)
            OX_ERROR("NETWORK", "Upload, Error closing the file <%s>", m_sName.c_str());
        m_pFile = nullptr;
    }
    if (result != CURLE_OK || m_eStatus == rzJobTransferFileStatus_ERROR)
    {
        OX_ERROR("NETWORK", "CURL upload, error = %d", result);
        m_eStatus = rzJobTransferFileStatus_ERROR;
    }
    else
        m_eStatus = rzJobTransferFileStatus_COMPLETED;
    Finish(result);
}

// Works in a fixed order: transfer into the ".tmp" file, close it, check size, check digest,
// rename. A failure at any step skips the later checks and the rename, and removes the temporary
// file.
void rzCurlTransferJob::RunDownload()
{
    s32 result = CURLE_FAILED_INIT;
    // Kept apart from result because a check can fail after a clean transfer; the record then
    // shows ERROR with libcurl code 0.
    bool failed = false;
    const std::string host =
        rzCurl::s_MakeHostHeader(m_sUrl, m_Settings.m_sProductionSuffix, m_Settings.m_sStagingSuffix);
    if (CURL* handle = IsAborted() ? nullptr : curl_easy_init())
    {
        HeaderList headers;
        if (!host.empty())
            headers.m_pList = curl_slist_append(nullptr, host.c_str());
        curl_easy_setopt(handle, CURLOPT_URL, m_sUrl.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &rzCurlWriteCallback);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        if (headers.m_pList)
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.m_pList);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &rzCurlHeaderCallback);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        ApplyCommonOptions(handle);
        result = curl_easy_perform(handle);
        long code = 0;
        if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
            m_lHttpCode = code;
        curl_easy_cleanup(handle);
        if (result != CURLE_OK)
        {
            OX_ERROR("NETWORK", "CURL download, error = %d", result);
            failed = true;
        }
    }
    else
        failed = true;

    const std::string tmpName = m_sName + ".tmp";
    std::error_code ec;
    if (m_pFile)
    {
        // Closing flushes the last buffered bytes, so a full disk may show up only here. The size
        // below is right only after this.
        if (fclose(m_pFile) != 0)
        {
            failed = true;
            OX_ERROR("NETWORK", "Error closing the file <%s>", tmpName.c_str());
        }
        m_pFile = nullptr;
        const u64 size = std::filesystem::file_size(m_sLocalPath, ec);
        if (!failed && (ec || size != m_uExpectedSize))
        {
            OX_ERROR("NETWORK", "Error wrong file size <%s>, %d != %d", m_sName.c_str(), (s32)m_uExpectedSize,
                     ec ? -1 : (s32)size);
            failed = true;
        }
    }
    else if (!failed)
    {
        // No body: right only when nothing was expected, and then the file is empty.
        if (m_uExpectedSize != 0)
        {
            OX_ERROR("NETWORK", "Error wrong file size <%s>, %d != %d", m_sName.c_str(), (s32)m_uExpectedSize, 0);
            failed = true;
        }
        else if (FILE* empty = fopen(m_sLocalPath.c_str(), "wb"))
            fclose(empty);
        else
            failed = true;
    }

    // The digest is optional for a download: without the header the size check alone decides. The
    // header may be in either case, hence the lower-casing.
    if (!failed && !m_sDigestHeader.empty())
    {
        const std::string digest = oxFileDigest::GetFileMD5(m_sLocalPath.c_str()).c_str();
        if (AsciiLower(m_sDigestHeader) != digest)
        {
            OX_ERROR("NETWORK", "Download, MD5 check FAILED for the file <%s>", m_sName.c_str());
            failed = true;
        }
    }

    const std::string finalPath = rzCurl::s_GetLocalPath(m_sName);
    if (!failed)
    {
        // Source and target lie in the same folder, so this is a plain rename that replaces an
        // existing file. It fails when the target is a folder.
        std::filesystem::rename(m_sLocalPath, finalPath, ec);
        if (ec)
        {
            OX_ERROR("NETWORK", "Error moving the file <%s> into place (%s)", m_sName.c_str(), ec.message().c_str());
            failed = true;
        }
    }
    // Removing a file that was never created is not an error, and the ec form does not throw.
    if (failed)
        std::filesystem::remove(m_sLocalPath, ec);
    m_eStatus = failed ? rzJobTransferFileStatus_ERROR : rzJobTransferFileStatus_COMPLETED;
    Finish(result);
}

// Publishes the final state under the lock. It has to be the job's last write to the record,
// because a finished record may be taken out by a poller at once, and a later write would bring it
// back.
void rzCurlTransferJob::Finish(s32 result)
{
    m_iCurlResult = result;
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    rzFileInfo& record = (*m_pFiles)[m_sKey];
    record.m_strName = m_sKey;
    record.m_eStatus = m_eStatus;
    record.m_CURLcode = result;
    record.m_HTTPcode = (s32)m_lHttpCode;
}
