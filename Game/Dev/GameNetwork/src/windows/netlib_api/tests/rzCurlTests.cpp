/*
 * Drives rzCurl end to end against an HTTP server running in the same process on a loopback port.
 * A test starts an operation, polls with WaitFeed or WaitFinished, then compares the record, the
 * files on disk, the log and the request the server remembered. A gate in the server can hold an
 * answer back, which keeps a job running for as long as a test needs to look at it. The waits in
 * the helpers are bounded, so a broken job shows up as a failed expectation and not as a hang.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <thread>

#include "oxDigest.h"
#include "oxMD5.h"
#include "rzCurl.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
// Makes a body of n letters that is the same on every call: Body(3) is "AHO". The i / 13 term
// stretches the repeat from 26 to 338 letters, so lost or shifted blocks are more likely to show
// in a comparison.
std::string Body(size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = (char)('A' + (i * 7 + i / 13) % 26);
    return out;
}

// Computes the digest from memory, apart from the file digest the jobs use, but in the same hex
// form.
std::string Md5(const std::string& bytes)
{
    u8 digest[E_OX_MD5_SIZE];
    oxMD5::Compute(bytes.data(), bytes.size(), digest);
    return oxFileDigest::ToHex(digest).c_str();
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// The server side of the tests, on 127.0.0.1 and a port of its own.
class Peer
{
public:
    // One part of a multipart form as the server received it.
    struct Part
    {
        std::string m_sFileName;
        std::string m_sContent;
    };

    // The handlers are tried in the order they are registered, so the catch-all for GET has to
    // come last. All are in place before the thread starts to listen.
    Peer()
    {
        m_Server.Get(R"(/feed/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the gate, so a request that is being held already shows as a hit.
            ++m_iFeedHits;
            if (req.matches[1] == "gated")
                WaitGate();
            res.set_content("news " + std::string(req.matches[1]), "text/plain");
        });
        // One byte more than a feed may hold, 4194305, which makes the job abandon it.
        m_Server.Get("/bigfeed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string((4u << 20) + 1, 'x'), "text/plain");
        });
        // The number in the path is the size of the body. The md5 parameter picks the digest
        // header: upper case, wrong, or none at all when it is left out.
        m_Server.Get(R"(/file/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            if (req.has_param("gated"))
                WaitGate();
            const std::string body = Body(std::stoul(req.matches[1]));
            const std::string digest = req.get_param_value("md5");
            if (digest == "upper")
                res.set_header("Content-MD5-Hex", Upper(Md5(body)));
            else if (digest == "wrong")
                res.set_header("Content-MD5-Hex", Md5(body + "x"));
            res.set_content(body, "application/octet-stream");
        });
        m_Server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The word in the path picks the digest sent back. A word without a branch, such as
        // "absent", gives an answer with no digest header.
        m_Server.Post(R"(/upload/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            const std::string mode = req.matches[1];
            const std::string content = req.has_file("user_file") ? req.get_file_value("user_file").content : "";
            if (mode == "lower")
                res.set_header("Content-MD5-Hex", Md5(content));
            else if (mode == "upper")
                res.set_header("Content-MD5-Hex", Upper(Md5(content)));
            else if (mode == "wrong")
                res.set_header("Content-MD5-Hex", Md5(content + "x"));
            res.set_content("stored", "text/plain");
        });
        m_Server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.set_content("thanks", "text/plain");
        });
        // Answers any other path with the two bytes "ok" and remembers the request; the Host
        // header test depends on this.
        m_Server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.set_content("ok", "text/plain");
        });
        // Binding happens here and not in the thread, so the port is known and Url works as soon
        // as the constructor returns.
        m_iPort = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // stop() does nothing before the server runs: a peer destroyed at once
        // would leave its thread listening for ever.
        for (int i = 0; i < 5000 && !m_Server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~Peer()
    {
        // A handler waiting at the gate would hold up the shutdown until its own time-out, so the
        // gate opens before the server is stopped and the thread joined.
        OpenGate();
        m_Server.stop();
        m_Thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_iPort) + path; }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bGateOpen = true;
        // Both waits share this condition variable, so all waiters are woken and each checks its
        // own predicate.
        m_Changed.notify_all();
    }
    int GetFeedHits() const { return m_iFeedHits; }

    // The last request's form parts and Host header, once one has arrived (4 s at most).
    bool WaitRequest(std::map<std::string, Part>& parts, std::string& host)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Changed.wait_for(lock, std::chrono::seconds(4), [this] { return m_iRequests > 0; }))
            return false;
        parts = m_LastParts;
        host = m_sLastHost;
        // The request is used up by this call, so the next one waits for a newer request instead
        // of returning the same one again.
        m_iRequests = 0;
        return true;
    }

    int m_iPort = 0;

private:
    void WaitGate()
    {
        // The wait gives up after 4 seconds and the handler then answers anyway, so a test that
        // fails before opening the gate still ends.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait_for(lock, std::chrono::seconds(4), [this] { return m_bGateOpen; });
    }
    // Keeps only the latest request: the parts are cleared first, so a plain GET leaves none
    // behind from an earlier form.
    void Remember(const httplib::Request& req)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_LastParts.clear();
        for (const auto& f : req.files)
            m_LastParts[f.first] = Part{f.second.filename, f.second.content};
        m_sLastHost = req.get_header_value("Host");
        ++m_iRequests;
        m_Changed.notify_all();
    }

    httplib::Server m_Server;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bGateOpen = false;
    // Atomic because server threads count while the test thread reads without the mutex.
    std::atomic<int> m_iFeedHits{0};
    int m_iRequests = 0;
    std::map<std::string, Part> m_LastParts;
    std::string m_sLastHost;
};

bool IsFinished(s32 status)
{
    return status == rzJobTransferFileStatus_COMPLETED || status == rzJobTransferFileStatus_ERROR ||
           status == rzJobTransferFileStatus_STOPPED;
}

// Polls until the record of key is finished (4 s at most).
rzFileInfo WaitFinished(rzCurl& curl, const std::string& key)
{
    // A finished record is handed out once, so it is returned from the very poll that showed it.
    // Finished records of other keys seen on the way are lost, so tests wait for one transfer at a
    // time.
    std::vector<rzFileInfo> all;
    for (int i = 0; i < 800; ++i)
    {
        curl.GetAllFilesInfoVector(all);
        for (const rzFileInfo& r : all)
            if (r.m_strName == key && IsFinished(r.m_eStatus))
                return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The blank record has the status NONE, so a time-out fails the caller's check of the status.
    return rzFileInfo();
}

// Polls until the feed has a final result, for 800 rounds of 5 ms, about 4 seconds. On a time-out
// it returns RZCURL_LATER and leaves body unchanged.
s32 WaitFeed(rzCurl& curl, const std::string& url, std::string& body)
{
    std::vector<std::string> out;
    for (int i = 0; i < 800; ++i)
    {
        const s32 r = curl.GetRssFeed(url, out);
        if (r != RZCURL_LATER)
        {
            body = out.at(0);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return RZCURL_LATER;
}

std::string LocalPath(const std::string& name) { return rzCurl::s_GetLocalPath(name); }

void WriteLocal(const std::string& name, const std::string& bytes)
{
    fs::create_directories(fs::path(LocalPath(name)).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // upload finds the whole file.
    std::ofstream(LocalPath(name), std::ios::binary) << bytes;
}

std::string ReadLocal(const std::string& name) { return tfReadBytes(LocalPath(name)); }

// A server that takes connections and never answers.
struct SilentServer
{
    int m_iFd = -1;
    int m_iPort = 0;
    SilentServer()
    {
        m_iFd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The address is zeroed, and port 0 asks the system for a free port; getsockname then
        // reads back the one it chose.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_iFd, (sockaddr*)&a, sizeof(a));
        socklen_t len = sizeof(a);
        ::getsockname(m_iFd, (sockaddr*)&a, &len);
        m_iPort = ntohs(a.sin_port);
        ::listen(m_iFd, 16);
    }
    // The system completes connections up to the backlog without an accept, so a client connects
    // and then waits for an answer that does not come.
    ~SilentServer() { ::close(m_iFd); }
};

struct CurlFixture : public ::testing::Test
{
    // A download opens its ".tmp" file in the target's folder, and fopen does not create folders.
    void SetUp() override { fs::create_directories(LocalPath("download")); }
    tfRecordingLog m_Log;
    Peer m_Peer;
};
} // namespace

// The gate keeps the first fetch running, so the second call must see RZCURL_LATER as well and
// must not start another request.
TEST_F(CurlFixture, FeedIsFetchedOncePerUrl)
{
    rzCurl curl;
    // Old values are put in to show that the call replaces the vector rather than adding to it.
    std::vector<std::string> out = {"old", "values"};
    const std::string url = m_Peer.Url("/feed/gated");
    EXPECT_EQ(RZCURL_LATER, curl.GetRssFeed(url, out));
    EXPECT_EQ(std::vector<std::string>({""}), out);
    EXPECT_EQ(RZCURL_LATER, curl.GetRssFeed(url, out));
    EXPECT_EQ(std::vector<std::string>({""}), out);
    m_Peer.OpenGate();
    std::string body;
    EXPECT_EQ(RZCURL_OK, WaitFeed(curl, url, body));
    EXPECT_EQ("news gated", body);
    EXPECT_EQ(RZCURL_OK, WaitFeed(curl, url, body));
    // Two calls at the gate and the polls after it add up to a single request.
    EXPECT_EQ(1, m_Peer.GetFeedHits());
}

TEST_F(CurlFixture, FailedFeedStaysFailed)
{
    SilentServer closed;
    ::close(closed.m_iFd); // nothing listens there any more
    // A new descriptor is stored so that the destructor closes one the object owns, and not a
    // number that was already closed.
    closed.m_iFd = ::socket(AF_INET, SOCK_STREAM, 0);
    rzCurl curl;
    struct Case
    {
        std::string m_sUrl;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closed.m_iPort) + "/feed/x"}, {m_Peer.Url("/bigfeed")}, // over 4 MiB
    };
    // The second wait in each round shows that a failure is kept: asking again gives RZCURL_FAILED
    // and not a new fetch.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sUrl);
        std::string body;
        EXPECT_EQ(RZCURL_FAILED, WaitFeed(curl, c.m_sUrl, body));
        EXPECT_EQ(RZCURL_FAILED, WaitFeed(curl, c.m_sUrl, body));
        // An abandoned feed may leave a partial body, but not one above the bound.
        EXPECT_LE(body.size(), 4u << 20);
    }
}

// Each row goes through one way out of the download. The libcurl code is 0 wherever the transfer
// itself worked and a later check or the rename failed; only the 404 gives 22, libcurl's code for
// an HTTP error status.
TEST_F(CurlFixture, Downloads)
{
    // The body for this name passes the size check, so the rename onto the folder is the step that
    // fails.
    fs::create_directories(LocalPath("download/taken.bin")); // a folder where the file should go
    fs::create_directories(LocalPath("download/taken.bin/inside"));
    struct Case
    {
        const char* m_pWhat;
        std::string m_sPath;
        std::string m_sName;
        s32 m_iExpected;
        s32 m_iStatus;
        s32 m_iCurlCode;
        s32 m_iFileSize; // -1: no file afterwards
    } cases[] = {
        {"exact size", "/file/3000", "download/exact.bin", 3000, rzJobTransferFileStatus_COMPLETED, 0, 3000},
        {"wrong size", "/file/3000", "download/wrong.bin", 2999, rzJobTransferFileStatus_ERROR, 0, -1},
        {"not found", "/missing", "download/missing.bin", 10, rzJobTransferFileStatus_ERROR, 22, -1},
        {"empty body, bytes expected", "/file/0", "download/empty.bin", 5, rzJobTransferFileStatus_ERROR, 0, -1},
        {"empty body, none expected", "/file/0", "download/none.bin", 0, rzJobTransferFileStatus_COMPLETED, 0, 0},
        {"digest in upper case", "/file/500?md5=upper", "download/digest.bin", 500, rzJobTransferFileStatus_COMPLETED,
         0, 500},
        {"digest wrong", "/file/500?md5=wrong", "download/baddigest.bin", 500, rzJobTransferFileStatus_ERROR, 0, -1},
        {"destination is a folder", "/file/10", "download/taken.bin", 10, rzJobTransferFileStatus_ERROR, 0, -1},
    };
    rzCurl curl;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        // Records are kept under the bare file name: "download/exact.bin" is found as "exact.bin".
        const std::string key = fs::path(c.m_sName).filename().string();
        EXPECT_EQ(RZCURL_LATER, curl.TransferFile(m_Peer.Url(c.m_sPath), c.m_sName, c.m_iExpected,
                                                  rzCurlTransferType_AVATAR_DOWNLOAD));
        const rzFileInfo r = WaitFinished(curl, key);
        EXPECT_EQ(c.m_iStatus, r.m_eStatus);
        EXPECT_EQ(c.m_iCurlCode, r.m_CURLcode);
        EXPECT_EQ(rzCurlTransferType_AVATAR_DOWNLOAD, r.m_eTransferType);
        EXPECT_EQ(c.m_iExpected, r.m_nTotalSize);
        // Holds in every row: a success renames the temporary file and a failure removes it.
        EXPECT_FALSE(fs::exists(LocalPath(c.m_sName + ".tmp")));
        if (c.m_iFileSize >= 0)
        {
            ASSERT_TRUE(fs::is_regular_file(LocalPath(c.m_sName)));
            EXPECT_EQ(Body(c.m_iFileSize), ReadLocal(c.m_sName));
            EXPECT_EQ(c.m_iFileSize, r.m_nBytesTransferred);
            // With nothing expected the progress stays 0 even though the transfer completed.
            EXPECT_FLOAT_EQ(c.m_iExpected ? 1.0f : 0.0f, r.m_fProgress);
        }
        else if (std::string(c.m_pWhat) != "destination is a folder")
        {
            // A failed download leaves nothing under the final name. The folder row is left out
            // because the folder itself exists there.
            EXPECT_FALSE(fs::exists(LocalPath(c.m_sName)));
        }
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "CURL download, error = 22"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error wrong file size <download/wrong.bin>, 2999 != 3000"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Download, MD5 check FAILED for the file <download/baddigest.bin>"));
}

// Two names in different folders share the key "x.bin", so the second is turned away while the
// first is queued or running.
TEST_F(CurlFixture, SameFileNameWhileQueuedOrRunning)
{
    rzCurl curl;
    fs::create_directories(LocalPath("a"));
    fs::create_directories(LocalPath("b"));
    EXPECT_EQ(RZCURL_LATER,
              curl.TransferFile(m_Peer.Url("/file/10?gated=1"), "a/x.bin", 10, rzCurlTransferType_PATCH_DOWNLOAD));
    EXPECT_EQ(RZCURL_ALREADY_BEINGPROCESSED,
              curl.TransferFile(m_Peer.Url("/file/10"), "b/x.bin", 10, rzCurlTransferType_PATCH_DOWNLOAD));
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ERROR,
                  "CURL TransferFile: Ignore this transfer if the file is already QUEUED or RUNNING, file <b/x.bin>"));
    std::vector<rzFileInfo> all;
    curl.GetAllFilesInfoVector(all);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ("x.bin", all[0].m_strName);
    // The gated request has brought no bytes yet, so the progress is still the 0 set by Init and
    // not the -1 of a blank record.
    EXPECT_EQ(0.0f, all[0].m_fProgress);
    m_Peer.OpenGate();
    const rzFileInfo done = WaitFinished(curl, "x.bin");
    EXPECT_EQ(rzJobTransferFileStatus_COMPLETED, done.m_eStatus);
    EXPECT_TRUE(fs::exists(LocalPath("a/x.bin")));
    // The refused transfer must leave no trace, although its address would have answered at once.
    EXPECT_FALSE(fs::exists(LocalPath("b/x.bin")));
    // Reported once.
    curl.GetAllFilesInfoVector(all);
    EXPECT_TRUE(all.empty());
    // Finished: the name may be used again.
    EXPECT_EQ(RZCURL_LATER, curl.TransferFile(m_Peer.Url("/file/4"), "b/x.bin", 4, rzCurlTransferType_PATCH_DOWNLOAD));
    EXPECT_EQ(rzJobTransferFileStatus_COMPLETED, WaitFinished(curl, "x.bin").m_eStatus);
}

// Covers the empty name, parent steps with either slash, absolute paths, a drive prefix and a name
// that ends in a slash. Both directions of TransferFile and the form upload refuse them.
TEST_F(CurlFixture, NamesOutsideTheUserFolderAreRefused)
{
    rzCurl curl;
    const char* names[] = {"", "../x", "download/../../x", "a\\..\\..\\x", "/etc/x", "\\x", "C:x", "download/"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(RZCURL_FAILED, curl.TransferFile(m_Peer.Url("/file/4"), name, 4, rzCurlTransferType_AVATAR_DOWNLOAD));
        EXPECT_EQ(RZCURL_FAILED,
                  curl.TransferFile(m_Peer.Url("/upload/lower"), name, 4, rzCurlTransferType_AVATAR_UPLOAD));
        EXPECT_EQ(RZCURL_FAILED, curl.UploadAvatar(m_Peer.Url("/form"), "me", name));
        // The form upload logs its refusal with the same text as TransferFile.
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, std::string("CURL TransferFile: refused file name <") + name + ">"));
    }
    std::vector<rzFileInfo> all;
    curl.GetAllFilesInfoVector(all);
    // A refusal comes before any record is made, so pollers see nothing of it.
    EXPECT_TRUE(all.empty());
    // Two dots inside a longer name are fine; "x..y.bin" does not climb out of its folder.
    EXPECT_TRUE(rzCurl::s_IsContainedName("download/x..y.bin"));
    EXPECT_TRUE(rzCurl::s_IsContainedName("x.bin"));
}

// An upload needs the digest back exactly as the client writes it. Upper case is therefore an
// error here, while the download test accepts it, and a missing header is an error too.
TEST_F(CurlFixture, FileUploadsCheckTheServerDigest)
{
    const std::string content = Body(2500);
    WriteLocal("upload/city.sav", content);
    struct Case
    {
        const char* m_pMode;
        s32 m_iStatus;
    } cases[] = {
        {"lower", rzJobTransferFileStatus_COMPLETED},
        {"upper", rzJobTransferFileStatus_ERROR},
        {"wrong", rzJobTransferFileStatus_ERROR},
        {"absent", rzJobTransferFileStatus_ERROR},
    };
    rzCurl curl;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pMode);
        EXPECT_EQ(RZCURL_LATER, curl.TransferFile(m_Peer.Url(std::string("/upload/") + c.m_pMode), "upload/city.sav",
                                                  (s32)content.size(), rzCurlTransferType_CITYSAVE_UPLOAD));
        const rzFileInfo r = WaitFinished(curl, "city.sav");
        EXPECT_EQ(c.m_iStatus, r.m_eStatus);
        // The transfer worked in every row, so the failure shows in the status and not in the
        // libcurl code.
        EXPECT_EQ(0, r.m_CURLcode);
        EXPECT_EQ(2500, r.m_nBytesTransferred);
        std::map<std::string, Peer::Part> parts;
        std::string host;
        // Takes the request out of the peer, so the next row waits for its own.
        ASSERT_TRUE(m_Peer.WaitRequest(parts, host));
        ASSERT_EQ(1u, parts.count("user_file"));
        EXPECT_EQ("file", parts["user_file"].m_sFileName);
        EXPECT_EQ(content, parts["user_file"].m_sContent);
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Upload, MD5 check FAILED for the file <upload/city.sav>"));

    // A missing local file: nothing sent.
    EXPECT_EQ(RZCURL_LATER,
              curl.TransferFile(m_Peer.Url("/upload/lower"), "upload/none.sav", 10, rzCurlTransferType_AVATAR_UPLOAD));
    const rzFileInfo r = WaitFinished(curl, "none.sav");
    EXPECT_EQ(rzJobTransferFileStatus_ERROR, r.m_eStatus);
    // The code is CURLE_FAILED_INIT, which RunUpload starts with and keeps when the file does not
    // open.
    EXPECT_EQ(2, r.m_CURLcode);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "CURL upload: FAILED can't open file <upload/none.sav> for reading"));
}

// Checks the part names of each kind of form upload and the lower-casing of the user name. In
// "ÉLAN" only the ASCII letters change, so the server gets "Élan".
TEST_F(CurlFixture, FormUploadsSendTheirParts)
{
    WriteLocal("upload/pic.jpg", "JPEGDATA");
    rzCurl curl;
    struct Case
    {
        const char* m_pWhat;
        // Holds the call back until its row is reached, so the peer sees one form at a time.
        std::function<s32()> m_Start;
        std::map<std::string, std::string> m_Parts; // name -> content
    } cases[] = {
        {"city screen",
         [&] { return curl.UploadCityScreen(m_Peer.Url("/form"), "MiXeD_Name", "42", "upload/pic.jpg"); },
         {{"username", "mixed_name"}, {"cityid", "42"}, {"screenshot", "JPEGDATA"}}},
        {"avatar",
         [&] { return curl.UploadAvatar(m_Peer.Url("/form"), "ÉLAN", "upload/pic.jpg"); },
         {{"username", "Élan"}, {"avatar", "JPEGDATA"}}},
        {"achievements",
         [&] { return curl.UploadAchievements(m_Peer.Url("/form"), "Bob", "upload/pic.jpg"); },
         {{"username", "bob"}, {"xml", "JPEGDATA"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        EXPECT_EQ(RZCURL_LATER, c.m_Start());
        std::map<std::string, Peer::Part> parts;
        std::string host;
        ASSERT_TRUE(m_Peer.WaitRequest(parts, host));
        // Equal counts together with the look-ups below mean that no extra part was sent.
        ASSERT_EQ(c.m_Parts.size(), parts.size());
        for (const auto& expected : c.m_Parts)
            EXPECT_EQ(expected.second, parts[expected.first].m_sContent) << expected.first;
    }
}

// The header takes what stands between the scheme, if there is one, and the suffix. In the last
// row the production suffix is looked for first and found in the path, so the text before it,
// staging suffix included, becomes the name.
TEST(rzCurlHost, HeaderNamesTheOriginServer)
{
    struct Case
    {
        const char* m_pUrl;
        const char* m_pHeader;
    } cases[] = {
        {"http://avatars.example.cdn-live.net/a.png", "Host: avatars.example"},
        {"http://avatars.example.cdn-test.net/a.png", "Host: avatars.example"},
        {"https://saves.example.cdn-live.net/a.png", "Host: saves.example"},
        {"http://avatars.example.com/a.png", ""},
        {"avatars.example.cdn-live.net/a.png", "Host: avatars.example"},
        {"http://x.cdn-test.net/y.cdn-live.net", "Host: x.cdn-test.net/y"}, // production first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pUrl);
        EXPECT_EQ(c.m_pHeader, rzCurl::s_MakeHostHeader(c.m_pUrl, ".cdn-live.net", ".cdn-test.net"));
    }
    // An empty suffix must count as not set; as a search text it would match in every URL.
    EXPECT_EQ("", rzCurl::s_MakeHostHeader("http://a.cdn-live.net/", "", ""));
}

// The suffixes are chosen to match inside the path, so the request still reaches the local peer
// while the Host header becomes the address plus "/origin". The third row has no suffix and shows
// libcurl's own header.
TEST_F(CurlFixture, HostHeaderReachesTheServer)
{
    rzCurl curl;
    curl.SetCdnSuffixes("/edge.cdn-live", "/edge.cdn-test");
    struct Case
    {
        std::string m_sPath;
        std::string m_sHost;
    } cases[] = {
        {"/origin/edge.cdn-live/file/3", "127.0.0.1:" + std::to_string(m_Peer.m_iPort) + "/origin"},
        {"/origin/edge.cdn-test/file/3", "127.0.0.1:" + std::to_string(m_Peer.m_iPort) + "/origin"},
        {"/file/3", "127.0.0.1:" + std::to_string(m_Peer.m_iPort)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sPath);
        // The size 2 fits the "ok" of the catch-all. The last row gets 3 bytes and ends in an
        // error, which does not matter because only the Host header is checked.
        curl.TransferFile(m_Peer.Url(c.m_sPath), "download/h.bin", 2, rzCurlTransferType_AVATAR_DOWNLOAD);
        WaitFinished(curl, "h.bin");
        std::map<std::string, Peer::Part> parts;
        std::string host;
        ASSERT_TRUE(m_Peer.WaitRequest(parts, host));
        EXPECT_EQ(c.m_sHost, host);
    }
}

// Kind 2 belongs to the form uploads and is neither a download nor an upload to a transfer job.
// Run only logs it, and the record keeps the status that Init gave it.
TEST_F(CurlFixture, UnknownKindStaysQueued)
{
    rzCurl curl;
    EXPECT_EQ(RZCURL_LATER, curl.TransferFile(m_Peer.Url("/file/3"), "download/k.bin", 3, 2));
    // The record does not change here, so the log line is the sign that the job has run.
    for (int i = 0; i < 400 && !m_Log.Has(oxLogType_ERROR, "CURL rzCurlTransferJob: unknown Type = 2"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "CURL rzCurlTransferJob: unknown Type = 2"));
    std::vector<rzFileInfo> all;
    curl.GetAllFilesInfoVector(all);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(rzJobTransferFileStatus_QUEUED, all[0].m_eStatus);
}

TEST(rzCurl, DefaultRecordAndInstance)
{
    const rzFileInfo info;
    EXPECT_EQ(-1.0f, info.m_fProgress);
    EXPECT_EQ(rzJobTransferFileStatus_NONE, info.m_eStatus);
    // Also requires that instances made by tests run earlier in this process have cleared the
    // pointer.
    EXPECT_EQ(nullptr, rzCurl::s_GetInstance());
    {
        rzCurl curl;
        EXPECT_EQ(&curl, rzCurl::s_GetInstance());
    }
    EXPECT_EQ(nullptr, rzCurl::s_GetInstance());
}

// Starts nine jobs for five workers, so the shutdown meets running transfers as well as queued
// ones. The running ones have to end through the abort check and the queued ones without
// connecting.
TEST(rzCurl, ShutdownWithASilentServerIsBounded)
{
    tfRecordingLog log;
    SilentServer silent;
    const std::string base = "http://127.0.0.1:" + std::to_string(silent.m_iPort);
    // Held by pointer so that the destructor can be run, and timed, at a chosen moment.
    auto curl = std::make_unique<rzCurl>();
    std::vector<std::string> out;
    curl->GetRssFeed(base + "/feed", out);
    curl->TransferFile(base + "/file", "download/s.bin", 10, rzCurlTransferType_AVATAR_DOWNLOAD);
    for (int i = 0; i < 7; ++i) // more than the workers: some wait in the queue
        curl->GetRssFeed(base + "/feed" + std::to_string(i), out);
    // Gives the workers time to connect and start waiting for an answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    curl.reset();
    // Far below the 60 seconds of the default low-speed limit, so passing means the abort ended
    // the transfers and not a time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
