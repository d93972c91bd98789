// The HTTP and core-library bindings driven from Lua against a loopback HTTP
// server and a scratch installation folder: transfers and feeds, packs written
// and read back by the core, pack registration, hostile paths and names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <string>
#include <thread>

#include "netapiRuntime.h"
#include "netapiTestState.h"
#include "oxFilePack.h"
#include "oxFileUtils.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "oxVector.h"
#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

// The Lua headers declare plain C functions and set no linkage themselves, so a C++ file has to
// include them this way to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace fs = std::filesystem;

namespace
{
// Registered in Lua as sleep, so that a chunk can wait between polls. It blocks the calling thread
// for the milliseconds in argument 1; an argument that is not a number raises a Lua error.
int LuaSleep(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(luaL_checknumber(L, 1))));
    return 0;
}

// "<n bytes>": a body whose bytes depend on their position.
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    // The offset stays within 0 to 22, so the bytes run from 'a' to 'w': positions 0, 1, 2, 3 give
    // a, l, w, k. As 11 and 23 share no factor, the sequence repeats only after 23 bytes, and a
    // block moved by any other distance shows up in a comparison.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>('a' + (i * 11) % 23);
    return out;
}

// A loopback server: a feed, files of any size and a missing page.
class HttpPeer
{
public:
    // The routes are set before the thread starts listening, so no request can arrive ahead of its
    // handler.
    HttpPeer()
    {
        m_Server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<rss>town news</rss>", "text/xml");
        });
        // The size comes from the path: /bytes/3000 answers with Pattern(3000). The route admits
        // digits only, so stoul has a number to read.
        m_Server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(Pattern(std::stoul(req.matches[1])), "application/octet-stream");
        });
        m_Server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The system picks a free port, so parallel test runs do not collide. Binding happens here
        // and not in the thread, so Base() knows the port as soon as the constructor returns.
        m_iPort = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // stop() does nothing before the server runs: a peer destroyed at once
        // would leave its thread listening for ever.
        for (int i = 0; i < 5000 && !m_Server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread sits in listen_after_bind until the server is stopped, so a join before stop()
    // would wait for ever. Without the join, destroying the running thread object would end the
    // process.
    ~HttpPeer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_iPort); }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_iPort = 0;
};

// Replaces every "@" of a chunk with the text.
std::string With(std::string chunk, const std::string& text)
{
    // The search goes on behind the inserted text, so an "@" inside the text itself is not
    // replaced again and the loop ends.
    for (size_t at = chunk.find('@'); at != std::string::npos; at = chunk.find('@', at + text.size()))
        chunk.replace(at, 1, text);
    return chunk;
}

// Polls the transfers into v until the record of the key is finished.
const char* const s_WaitTransfer =
    "local function wait(c, key) local v = netapi.rzFileInfoVector() "
    "for i = 1, 800 do c:GetAllFilesInfoVector(v) "
    "for j = 0, v:size() - 1 do local r = v[j] "
    "if r.m_strName == key and r.m_eStatus >= netapi.rzJobTransferFileStatus_COMPLETED then return r end end "
    "sleep(5) end end ";

// The members are destroyed in reverse order: the Lua state goes first, while the peer still
// serves and the log still records.
struct HttpFixture : public ::testing::Test
{
    void SetUp() override
    {
        lua_register(m_State.L(), "sleep", &LuaSleep);
        // The chunks name targets below "download", so that folder is made before a transfer needs
        // it.
        fs::create_directories(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "download"));
    }
    tfRecordingLog m_Log;
    HttpPeer m_Peer;
    netapiTestState m_State;
};

// The first call cannot have the answer yet, so the chunk calls again while it gets RZCURL_LATER,
// up to 800 times with 5 ms between, about four seconds in all.
TEST_F(HttpFixture, FeedIsPolledUntilItAnswers)
{
    // The first three values belong to the first call: its code 2 and a vector cut from three
    // strings to one empty one. The last three belong to the answer: code 1 and one string holding
    // the feed.
    EXPECT_EQ("2,1,\"\",1,1,\"<rss>town news</rss>\"",
              m_State.Run(With("local c = netapi.rzCurl() local v = netapi.StringVector(3) "
                               "local first = c:GetRssFeed('@/feed', v) local n, e = v:size(), v[0] local r "
                               "for i = 1, 800 do r = c:GetRssFeed('@/feed', v) "
                               "if r ~= netapi.RZCURL_LATER then break end sleep(5) end "
                               "return first, n, e, r, v:size(), v[0]",
                               m_Peer.Base())));
}

// Covers a finished download, a 404 and the rule that a finished record is handed out once. In the
// last case wait has already fetched that record, so the next GetAllFilesInfoVector leaves none,
// even though its vector started with two elements.
TEST_F(HttpFixture, TransfersEndWithTheirRecords)
{
    // The expected text lists the chunk's return values in order. For the 404 that is status 5,
    // curl code 22, which is libcurl's code for an HTTP error answer, and the HTTP code itself.
    struct Case
    {
        const char* m_pWhat;
        const char* m_pChunk;
        const char* m_pExpected;
    } cases[] = {
        {"completed",
         "local c = netapi.rzCurl() local q = c:TransferFile('@/bytes/3000', 'download/got.bin', 3000, "
         "netapi.rzCurlTransferType_PATCH_DOWNLOAD) local r = wait(c, 'got.bin') "
         "return q, r.m_eStatus, r.m_eTransferType, r.m_nBytesTransferred, r.m_nTotalSize, r.m_fProgress, "
         "r.m_CURLcode, r.m_HTTPcode",
         "2,3,8,3000,3000,1,0,200"},
        {"not found",
         "local c = netapi.rzCurl() c:TransferFile('@/gone', 'download/gone.bin', 10, "
         "netapi.rzCurlTransferType_AVATAR_DOWNLOAD) local r = wait(c, 'gone.bin') "
         "return r.m_eStatus, r.m_CURLcode, r.m_HTTPcode",
         "5,22,404"},
        {"reported once",
         "local c = netapi.rzCurl() c:TransferFile('@/bytes/10', 'download/once.bin', 10, 4) wait(c, 'once.bin') "
         "local v = netapi.rzFileInfoVector(2) c:GetAllFilesInfoVector(v) return v:size()",
         "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        // The helper is put in front so that its local function wait is in scope for the chunk. If
        // wait gives up it returns nil, indexing that raises a Lua error, and the comparison fails
        // instead of hanging.
        EXPECT_EQ(c.m_pExpected, m_State.Run(s_WaitTransfer + With(c.m_pChunk, m_Peer.Base())));
    }
    // The record only counts bytes; this compares the file on disk with what the peer generated.
    EXPECT_EQ(Pattern(3000),
              tfReadBytes(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "download/got.bin")));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "CURL download, error = 22"));
}

// A scratch installation folder: the process's working directory for the test.
struct InstallFixture : public ::testing::Test
{
    // The order matters: the folder must exist before it becomes the working directory, and the
    // installation folder is asked for only after the change, so that a first use in this process
    // settles on m_Root.
    void SetUp() override
    {
        m_Root = fs::path(tfTestTempRoot()) / "install";
        fs::create_directories(m_Root / "src");
        m_Old = fs::current_path();
        fs::current_path(m_Root);
        // The installation folder is fixed at its first use in a process.
        if (oxUniFileFunc::GetInstallFolderUtf8() != m_Root.string())
        {
            fs::current_path(m_Old);
            // TearDown runs after a skipped SetUp too; the flag tells it that the working
            // directory is already back.
            m_bSkipped = true;
            GTEST_SKIP() << "the installation folder was fixed earlier in this process";
        }
    }
    void TearDown() override
    {
        if (!m_bSkipped)
            fs::current_path(m_Old);
    }
    // The name is relative to m_Root, and an existing file is replaced. Binary mode keeps every
    // byte as given, and the temporary stream closes at the end of its statement, so a following
    // read sees the whole file.
    void Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories((m_Root / name).parent_path());
        std::ofstream(m_Root / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) { return tfReadBytes((m_Root / name).string()); }

    tfRecordingLog m_Log;
    netapiTestState m_State;
    fs::path m_Root;
    fs::path m_Old;
    bool m_bSkipped = false;
};

// The pack is written through the Lua binding, read back by the core in C++, and then opened from
// Lua again for its header and digest.
TEST_F(InstallFixture, PackWrittenFromLuaReadsBackByteForByte)
{
    Write("src/a.txt", "first entry");
    Write("src/b.bin", Pattern(5000));
    // One entry is added without the second argument and one with true; both must come back equal
    // to their sources.
    EXPECT_EQ("true,true,true,true",
              m_State.Run("local p = netapi.oxPack() local o = p:Open('out/test.pak', 'w') "
                          "p:SetGameVersion(7) local a = p:AddFile('src/a.txt') local b = p:AddFile('src/b.bin', true) "
                          "return o, a, b, p:Close()"));

    // Reading with the core class keeps this check independent of the binding's own reading
    // functions.
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString("out/test.pak"), oxString("rb")));
    ASSERT_EQ(2u, pack.GetFileTable().size());
    for (const auto& it : pack.GetFileTable())
    {
        SCOPED_TRACE(it.second.m_strFilename.c_str());
        oxStreamBin content;
        ASSERT_TRUE(pack.ExtractFile(it.first, content));
        const std::string source = Read(it.second.m_strFilename.c_str());
        // Fatal on a mismatch, because the next line takes source.size() bytes from the extracted
        // buffer.
        ASSERT_EQ(source.size(), it.second.m_Info.m_UncompressedSize);
        EXPECT_EQ(source, std::string(reinterpret_cast<const char*>(content.GetBuffer()), source.size()));
    }
    pack.Close();

    // The header seen from Lua, and its digest against GetSHA1 of the bytes it covers.
    const std::string bytes = Read("out/test.pak");
    // The header's digest covers everything from byte 48 on, so that tail goes into a file of its
    // own for GetSHA1 to read.
    Write("tail.bin", bytes.substr(48));
    // The last value folds two checks into one number: 2 when a header object can be made and the
    // file list has the expected type, otherwise 0.
    EXPECT_EQ("\"OXPK\",true,true,true,2",
              m_State.Run("local p = netapi.oxPack() local o = p:Open('out/test.pak', 'r') local h = p:GetHeader() "
                          "local e = netapi.oxPackHeaderStd() e.m_uGameVersion = h.m_uGameVersion "
                          "e.m_nEntries = h.m_nEntries "
                          "return h.m_Signature, o, p:CheckValidity(), "
                          "netapi.SHA1toStr(h.m_Hash) == netapi.GetSHA1('tail.bin'), "
                          "netapi.new_oxPackHeaderStd() ~= nil and swig_type(p:GetFileInfoList()) == "
                          "'_p_std__vectorToxFileInfoStd_t' and 2 or 0"));
    u8 digest[E_OX_SHA1_SIZE];
    oxSHA1::Compute(bytes.data() + 48, bytes.size() - 48, digest);
    // Run puts quotes around a string result; substr(1, 40) skips the opening one and takes the 40
    // hex digits of a 20-byte SHA-1.
    EXPECT_EQ(oxSHA1::ToString(digest).c_str(),
              m_State
                  .Run("local p = netapi.Open('out/test.pak', 'rb') local s = netapi.SHA1toStr(p:GetHeader().m_Hash) "
                       "netapi.delete_oxPack(p) return s")
                  .substr(1, 40));
}

// The first digest is the well-known SHA-1 of "abc". An empty file gives "0" just like a missing
// one, not the SHA-1 of empty input, so a caller cannot tell these two apart.
TEST_F(InstallFixture, DigestsOfFiles)
{
    Write("known.txt", "abc");
    Write("empty.txt", "");
    EXPECT_EQ("\"A9993E364706816ABA3E25717850C26C9CD0D89D\",\"0\",\"0\"",
              m_State.Run("return netapi.GetSHA1('known.txt'), netapi.GetSHA1('empty.txt'), "
                          "netapi.GetSHA1('missing.txt')"));
}

// Both ways of opening for writing are tried on a file that is no pack: the method returns false,
// the module function nil. The third result shows that an existing pack, new.pak, may be opened
// for writing again.
TEST_F(InstallFixture, WritingNeverReplacesAFileThatIsNotAPack)
{
    Write("save.city", "a city, not a pack");
    EXPECT_EQ(
        "false,nil,true",
        m_State.Run("local p = netapi.oxPack() local a = p:Open('save.city', 'w') local b = netapi.Open('save.city', "
                    "'wb') local q = netapi.oxPack() q:Open('new.pak', 'w') q:Close() "
                    "return a, b, q:Open('new.pak', 'w')"));
    EXPECT_EQ("a city, not a pack", Read("save.city"));
    // A count of 1 for both texts needs whole messages to be matched: the "Open:" text is also the
    // tail of the "oxPack_Open:" one and would otherwise count twice.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "oxPack_Open: <save.city> is not a pack and is not replaced"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Open: <save.city> is not a pack and is not replaced"));
}

// Builds a pack of one stored entry through the binding.
std::string MakePackChunk(const std::string& pack, const std::string& entry)
{
    // Each assert turns a failed step into a Lua error, so the chunk yields 1 only if opening,
    // adding and closing all worked. The names land between single quotes in Lua source, so they
    // must hold no quote or backslash.
    return "local p = netapi.oxPack() assert(p:Open('" + pack + "', 'w')) assert(p:AddFile('" + entry +
           "')) assert(p:Close()) return 1";
}

// One intact and two damaged packs lie in the same folder. The damaged ones must be left out
// without keeping the intact one from being registered.
TEST_F(InstallFixture, RegisterPackSkipsDamagedPacks)
{
    Write("src/good.txt", "good content");
    Write("src/bad.txt", "bad content!");
    Write("src/forged.txt", "forged text!");
    ASSERT_EQ("1", m_State.Run(MakePackChunk("Paks/good.patch", "src/good.txt")));
    ASSERT_EQ("1", m_State.Run(MakePackChunk("Paks/bad.patch", "src/bad.txt")));
    ASSERT_EQ("1", m_State.Run(MakePackChunk("Paks/forged.pak", "src/forged.txt")));
    // bad.patch: a byte of its entry changed. forged.pak: the same, with the
    // table digest of the header recomputed, so only the entry's digest tells.
    for (const char* name : {"Paks/bad.patch", "Paks/forged.pak"})
    {
        std::string bytes = Read(name);
        // Finds the space inside the entry's text: " content!" occurs in bad.patch, " text!" in
        // forged.pak. Overwriting that one byte turns "bad content!" into "bad_content!" and
        // leaves every size and offset as it was.
        const size_t at = bytes.find(" content!") != std::string::npos ? bytes.find(" content!") : bytes.find(" text!");
        ASSERT_NE(std::string::npos, at);
        bytes[at] = '_';
        // The digest is stored from byte 12 and covers only the bytes from 48 on, so writing it
        // back does not change its own input.
        if (std::string(name).find("forged") != std::string::npos)
            oxSHA1::Compute(bytes.data() + 48, bytes.size() - 48, reinterpret_cast<u8*>(&bytes[12]));
        Write(name, bytes);
    }
    // With the loose source files gone, FileExist can find these names only through a registered
    // pack.
    for (const char* name : {"src/good.txt", "src/bad.txt", "src/forged.txt"})
        fs::remove(m_Root / name);

    // The result is false because packs were skipped, although good.patch is in use afterwards.
    EXPECT_EQ("false", m_State.Run("return netapi.RegisterPack('Paks/')"));
    EXPECT_TRUE(oxFileFunc::FileExist(oxString("src/good.txt"), 0));
    EXPECT_FALSE(oxFileFunc::FileExist(oxString("src/bad.txt"), 0));
    EXPECT_FALSE(oxFileFunc::FileExist(oxString("src/forged.txt"), 0));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "forged.pak> does not match its digests and is skipped"));
}

// Runs each of the 11 calls with each of the 7 paths, 77 combinations. Every one must return its
// function's failure value and log exactly one error that names the function and the path.
TEST_F(InstallFixture, HostilePathsAreRefused)
{
    // The rows that add this file first need it to exist; otherwise that step could log an error
    // of its own and spoil the count.
    Write("src/a.txt", "x");
    struct Case
    {
        const char* m_pCall; // '@' stands for the path
        const char* m_pFunction;
        const char* m_pResult;
    } calls[] = {
        {"local p = netapi.oxPack() return p:Open('@', 'w')", "oxPack_Open", "false"},
        {"return netapi.Open('@', 'wb')", "Open", "nil"},
        {"local p = netapi.oxPack() p:Open('ok.pak', 'w') p:AddFile('src/a.txt') return p:AddFile('@')",
         "oxPack_AddFile", "false"},
        {"local p = netapi.oxPack() p:Open('ok.pak', 'w') p:AddFile('src/a.txt') return p:AddFile('@', true)",
         "oxPack_AddFile", "false"},
        {"local p = netapi.oxPack() p:Open('ok.pak', 'w') p:AddFile('src/a.txt') return select('#', "
         "p:SetRootDirectory('@', 0))",
         "oxPack_SetRootDirectory", "0"},
        {"return netapi.GetSHA1('@')", "GetSHA1", "\"0\""},
        {"return netapi.MkDir('@', 3)", "MkDir", "false"},
        {"return select('#', netapi.LoadLogConfigXML('@'))", "LoadLogConfigXML", "0"},
        {"return netapi.oxLocInterface():LoadFile('@')", "oxLocInterface_LoadFile", "false"},
        {"return netapi.oxLocInterface():LoadFileFromHardDisk('@')", "oxLocInterface_LoadFileFromHardDisk", "false"},
        {"return netapi.RegisterPack('@')", "RegisterPack", "false"},
    };
    // The columns differ where Lua unescapes: four backslashes here are two in the Lua source and
    // one in the path. For the name with a zero byte the report shows only the part before it.
    struct Path
    {
        const char* m_pLua;   // as written in the chunk
        const char* m_pShown; // as the report shows it
    } paths[] = {
        {"../escaped", "../escaped"},
        {"src/../../escaped", "src/../../escaped"},
        {"/tmp/escaped", "/tmp/escaped"},
        {"\\\\escaped", "\\escaped"},
        {"C:escaped", "C:escaped"},
        {"src\\\\..\\\\..\\\\escaped", "src\\..\\..\\escaped"},
        {"a\\0b", "a"},
    };
    for (const Case& c : calls)
    {
        for (const Path& path : paths)
        {
            SCOPED_TRACE(std::string(c.m_pFunction) + " " + path.m_pShown);
            // Together with the total checked after the call, this shows that the refusal is the
            // only error the chunk caused.
            const size_t before = m_Log.Count(oxLogType_ERROR);
            EXPECT_EQ(c.m_pResult, m_State.Run(With(c.m_pCall, path.m_pLua)));
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                                      std::string(c.m_pFunction) + ": refused path <" + path.m_pShown + ">"));
            EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR));
            // Two rows share the name oxPack_AddFile and so give the same message for a path;
            // without clearing, the second would count 2.
            m_Log.Clear();
        }
    }
    // The folder name is fine here, so only the path type can be the reason for the refusal.
    EXPECT_EQ("false,false", m_State.Run("return netapi.MkDir('fine', 6), netapi.MkDir('fine', -1)"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "MkDir: refused path type 6"));
    EXPECT_FALSE(fs::exists(m_Root / "fine"));
    // Nothing was made beside the installation folder or at the file system's root.
    EXPECT_FALSE(fs::exists(m_Root.parent_path() / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/escaped"));
    // Valid requests still work: type 0 makes nested folders below the installation folder, type 3
    // one below the local application data.
    EXPECT_EQ("true,true", m_State.Run("return netapi.MkDir('made/inner', 0), netapi.MkDir('made2', 3)"));
    EXPECT_TRUE(fs::is_directory(m_Root / "made/inner"));
    EXPECT_TRUE(fs::is_directory(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "made2")));
}

TEST(netapiCoreLib, StoreDirNameTakesOneFolderLevel)
{
    tfRecordingLog log;
    netapiTestState state;
    // The user folder name is shared by the whole process, so it is remembered here and put back
    // at the end for later tests.
    const oxString saved = oxUniFileFunc::GetUserDirName();
    const char* refused[] = {"a/b", "a\\\\b", "..", "up..", "a\\0b"};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        // Each round stores a good name and then a bad one; reading back "Keep" proves that the
        // bad one changed nothing.
        EXPECT_EQ("\"Keep\"", state.Run(std::string("netapi.StoreDirName('Keep') netapi.StoreDirName('") + name +
                                        "') return netapi.GetUserDirName()"));
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, "StoreDirName: refused folder name <"));
        log.Clear();
    }
    // A name with a space is accepted. The empty name leaves the stored one in place and, as the
    // next check shows, is not reported as an error.
    EXPECT_EQ("\"Town Test\"", state.Run("netapi.StoreDirName('Town Test') netapi.StoreDirName('') "
                                         "return netapi.GetUserDirName()"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    oxUniFileFunc::StoreDirName(saved);
}

// Pushes a new byte vector of the module (scripts cannot make one).
int NewByteVector(lua_State* L)
{
    // The module keeps its type records in this registry table under their mangled names. The two
    // lookups leave table and record on the stack, and both are popped once the pointer has been
    // read.
    lua_getfield(L, LUA_REGISTRYINDEX, "swig_runtime_data_type_pointer3");
    lua_getfield(L, -1, "_p_std__vectorTunsigned_char_t");
    const netapiType* type = static_cast<const netapiType*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    netapiPushHandle(L, new oxVector<u8>(), type, true);
    return 1;
}

// The bytes of a byte vector, as a Lua string.
int ByteVectorText(lua_State* L)
{
    // The handle's type is not checked, so the chunk must pass a byte vector and nothing else.
    netapiHandle* h = netapiGetHandle(L, 1);
    const oxVector<u8>& v = *static_cast<const oxVector<u8>*>(h->m_pPtr);
    // The explicit length keeps zero bytes in the string, which the expected text of the test
    // below relies on.
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    return 1;
}

// A missing key returns false but still fills the vector with the key, two bytes per character
// with the low byte first: "ab" becomes a, 0, b, 0. A nil object gives false too.
TEST(netapiCoreLib, LocalisedTextOfAMissingKeyIsTheKey)
{
    tfRecordingLog log;
    netapiTestState state;
    lua_register(state.L(), "bytes", &NewByteVector);
    lua_register(state.L(), "text", &ByteVectorText);
    EXPECT_EQ("false,\"a\\0b\\0\",false",
              state.Run("local v = bytes() local l = netapi.oxLocInterface() local ok = l:GetText('ab', v) "
                        "return ok, text(v), netapi.oxLocInterface_GetText(nil, 'ab', v)"));
    // The method's object counts as argument 1, so the vector of the wrong type is reported as
    // argument 3.
    EXPECT_EQ("error: Error in oxLocInterface_GetText, expected a std::vector<unsigned char > * at argument number 3\n",
              state.Run("return netapi.oxLocInterface():GetText('ab', netapi.IntVector())"));
}

// A nil argument writes no report, while an object of an unrelated type writes one that says so in
// its text.
TEST(netapiCoreLib, MiniDumpNamesItsRequest)
{
    tfRecordingLog log;
    netapiTestState state;
    EXPECT_EQ("0", state.Run("return select('#', netapi.MiniDumpWriteDump(nil))"));
    const fs::path home = getenv("HOME");
    // The folder tree is scanned afresh on each call, so the results before and after show what
    // the Lua call in between wrote.
    auto reports = [&] {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(home))
            if (e.path().string().find("BugReport.dmp") != std::string::npos)
                out.push_back(e.path());
        return out;
    };
    // This also checks the starting point: a report left by an earlier run would fail here and not
    // blur the count below.
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ("0", state.Run("return select('#', netapi.MiniDumpWriteDump(netapi.IntVector(2)))"));
    const std::vector<fs::path> written = reports();
    ASSERT_EQ(1u, written.size());
    EXPECT_NE(std::string::npos, tfReadBytes(written[0].string()).find("not exception information"));
}
} // namespace
