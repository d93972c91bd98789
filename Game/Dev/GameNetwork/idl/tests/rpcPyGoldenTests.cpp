// Every login, chat, backup and simulation message against its golden file,
// written by two independent writers: the generated C++ client and the Python
// peer's encoder (tests/netpeer_py). Each file holds the arguments it encodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "rpcTestSupport.h"
#include "vkBackupAnticheatService.h"
#include "vkChatService.h"
#include "vkLoginService.h"
#include "vkSimService.h"

namespace
{
// Finds the service's client through its id and casts it down to the generated class. C and id
// must name the same service, because a pointer dynamic_cast to an unrelated type gives null and
// the result is dereferenced at once. Only the pairing in each row's lambda keeps the two in step.
template <class C>
C& Client(RpcConnection& c, const phmServiceId& id)
{
    return *dynamic_cast<C*>(c.Bundle(id).GetClient());
}

// One message: where its golden bytes are, which arguments they encode and how to send it through
// the generated client. The args text and the values in the lambda are kept equal by hand, since
// nothing here parses args, so a changed value must be changed in both and in the file.
struct PyGoldenRow
{
    // A bare name with no folder. It is joined to the data folder for reading, is the key into the
    // peer's encodings, and without its extension becomes the test's name, so two rows must not
    // share it. The part before the first dot is what the per-service count looks at.
    const char* file;
    // Compared with the file's line as plain text, so spacing, key order and the way a number is
    // written all count. A message without arguments has [] here, not an empty string.
    const char* args; // as the file gives them
    // Makes a single client call on the connection it is given, and the test then collects the
    // bytes from that connection. The lambdas capture nothing, so they stay valid for as long as
    // the table does.
    std::function<void(RpcConnection&)> write;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// PyGoldenRow. Without it a failing test would show the row as a dump of its raw bytes, since a
// std::function has no printed form.
void PrintTo(const PyGoldenRow& r, std::ostream* os) { *os << r.file; }

// The file's "args" line and its bytes.
struct PyGoldenFile
{
    // Text after the "args " prefix. It stays empty if the file has no such line, which then fails
    // against every row, as even a call without arguments has [].
    std::string args;
    // Uppercase byte pairs with one space between them, the same form SpacedHex gives, so the two
    // can be compared as strings.
    std::string hex;
};

// Reads a golden file line by line and keeps only the args and hex lines; lines with another start
// are skipped. Bytes may be spread over several hex lines, while a second args line would replace
// the first. A file that can't be opened gives two empty strings and no error, so callers have to
// notice the empty hex themselves.
PyGoldenFile ReadGolden(const std::string& name)
{
    PyGoldenFile g;
    std::ifstream in(std::string(TF_TEST_DATA_DIR) + "/" + name);
    std::string line;
    // If the open failed, the first getline fails too and the loop body never runs.
    while (std::getline(in, line))
    {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test that doesn't search the rest. The substr offsets are the prefix lengths, 5 for
        // "args " and 4 for "hex ". Hex lines are joined by one space: "hex 82 21" followed by
        // "hex 00" gives "82 21 00".
        if (line.rfind("args ", 0) == 0)
            g.args = line.substr(5);
        else if (line.rfind("hex ", 0) == 0)
            g.hex += (g.hex.empty() ? "" : " ") + line.substr(4);
    }
    return g;
}

// Turns raw bytes into the text form of the golden files, so a mismatch prints as readable hex.
// The bytes 0x0E and 0x00 become "0E 00", and empty input gives an empty string.
std::string SpacedHex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned. Where char is signed, a byte such as 0xC8 would be
    // negative, and the shift below would give a negative index into digits.
    for (unsigned char b : bytes)
    {
        // The space goes before each byte but the first, so none is left at the end to upset the
        // exact comparison.
        if (!out.empty())
            out += ' ';
        // High half first, then low: 0xC8 gives index 12, 'C', then index 8, '8'.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The table that drives both parameterized tests, the peer's batch and the file check. A new
// message needs a row here, a golden file of the same name and a higher count in
// EveryFileHasARowAndEveryMessageAFile.
const std::vector<PyGoldenRow>& PyGoldenRows()
{
    // Built on the first call, so it doesn't depend on the order in which static objects of
    // different files are set up. The service ids are read when a lambda runs, not while the table
    // is built. The reference returned stays valid until the program ends.
    static const std::vector<PyGoldenRow> rows = {
        {"vkBackupAnticheatService.GetCitySaveInfo.hex", R"([1])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).GetCitySaveInfo(1);
         }},
        {"vkBackupAnticheatService.IsFileUpToDate.hex", R"(["a", -2, ""])",
         [](RpcConnection& c) {
             // A negative number between a short and an empty string. Integers are zigzagged
             // before they are written, so -2 becomes 3 and stays one byte long instead of filling
             // the whole width.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).IsFileUpToDate("a", -2, "");
         }},
        {"vkBackupAnticheatService.SetStatusSaving.hex", R"(["city-7"])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).SetStatusSaving("city-7");
         }},
        {"vkBackupAnticheatService.SetStatusSaved.hex", R"(["zoë", "k9", 300, "hello world"])",
         [](RpcConnection& c) {
             // "zoë" has three letters but takes four bytes in UTF-8, so a writer that puts
             // characters rather than bytes in the length prefix fails here. 300 zigzags to 600,
             // which is over 127 and so needs a second varint byte.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .SetStatusSaved("zoë", "k9", 300, "hello world");
         }},
        {"vkBackupAnticheatService.SetStatusUploading.hex", R"(["xxxxxxxxxxxxxxxxxxxx"])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .SetStatusUploading("xxxxxxxxxxxxxxxxxxxx");
         }},
        {"vkBackupAnticheatService.SetStatusUploaded.hex", R"(["sha1:ab12"])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).SetStatusUploaded("sha1:ab12");
         }},
        {"vkBackupAnticheatService.SetStatusTransfer.hex", R"(["a", 70000, 2147483647])",
         [](RpcConnection& c) {
             // 2147483647 is the top of the int32 range and zigzags to 4294967294, which fills
             // five varint bytes. 70000 becomes 140000 and takes three.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .SetStatusTransfer("a", 70000, 2147483647);
         }},
        {"vkBackupAnticheatService.RequestDownloadAuthorisation.hex", R"(["", -2147483648])",
         [](RpcConnection& c) {
             // 2147483648 doesn't fit in an int32_t, so the minus is applied to a long long and
             // the result, which does fit, is narrowed. It zigzags to 4294967295, the largest
             // 32-bit value there is.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .RequestDownloadAuthorisation("", static_cast<int32_t>(-2147483648LL));
         }},
        {"vkBackupAnticheatService.RequestUploadAuthorisation.hex", R"(["city-7", 15, 16, "zoë", "k9"])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .RequestUploadAuthorisation("city-7", 15, 16, "zoë", "k9");
         }},
        {"vkBackupAnticheatService.WouldLikeToSaveCity.hex", R"([0])",
         [](RpcConnection& c) {
             // Zero zigzags to zero, so the value's byte is the same 00 that ends a message. A
             // reader or writer must tell them apart by position.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).WouldLikeToSaveCity(0);
         }},
        {"vkBackupAnticheatService.ListCitySaveUploadsNeeded.hex", R"([])",
         [](RpcConnection& c) {
             // With no arguments only the message start, the name and the closing 00 are left.
             // HandCheckedRows spells out this whole message.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).ListCitySaveUploadsNeeded();
         }},
        {"vkBackupAnticheatService.NotifyLocalSave.hex", R"(["hello world", -1])",
         [](RpcConnection& c) {
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).NotifyLocalSave("hello world", -1);
         }},
        {"vkBackupAnticheatService.NotifyUploadCitySave.hex", R"([64, "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a", ""])",
         [](RpcConnection& c) {
             // 64 is the smallest positive number that needs two varint bytes, as it zigzags to
             // 128. The four strings have the same type, so swapping two of them would still
             // compile; their different values make the bytes show it.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .NotifyUploadCitySave(64, "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a", "");
         }},
        {"vkBackupAnticheatService.NotifyIsFileUpToDate.hex", R"(["city-7", 1000000])",
         [](RpcConnection& c) {
             // 1000000 zigzags to 2000000, just below the 2097152 at which a fourth varint byte
             // begins.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).NotifyIsFileUpToDate("city-7", 1000000);
         }},
        {"vkBackupAnticheatService.NotifyGetCitySaveInfo.hex",
         R"([{"m_nCode": 1, "m_strMsg": "zoë"}, -2, {"m_strFileName": "k9", "m_strFileHash": "hello world", "m_FileSize": 300, "m_iDate": 70000, "m_Status": 2147483647}, {"m_strFileName": "xxxxxxxxxxxxxxxxxxxx", "m_strFileHash": "sha1:ab12", "m_FileSize": -2147483648, "m_iDate": 15, "m_Status": 16}])",
         [](RpcConnection& c) {
             // The locals are numbered by argument position. There is no a2 because the second
             // argument is the plain -2 passed in the call, and the same numbering holds in the
             // other rows that build structs.
             bacError a1;
             a1.m_nCode = 1;
             a1.m_strMsg = "zoë";
             bacCitySaveInfo a3;
             a3.m_strFileName = "k9";
             a3.m_strFileHash = "hello world";
             a3.m_FileSize = 300;
             a3.m_iDate = 70000;
             a3.m_Status = 2147483647;
             // A second struct of the same type with other values, so that swapping a3 and a4
             // would change the bytes.
             bacCitySaveInfo a4;
             a4.m_strFileName = "xxxxxxxxxxxxxxxxxxxx";
             a4.m_strFileHash = "sha1:ab12";
             a4.m_FileSize = static_cast<int32_t>(-2147483648LL);
             a4.m_iDate = 15;
             a4.m_Status = 16;
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).NotifyGetCitySaveInfo(a1, -2, a3, a4);
         }},
        {"vkBackupAnticheatService.NotifyDownloadAuthorisation.hex",
         R"([{"m_nCode": 0, "m_strMsg": "a"}, "", "city-7", -1, 64])",
         [](RpcConnection& c) {
             bacError a1;
             a1.m_nCode = 0;
             a1.m_strMsg = "a";
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .NotifyDownloadAuthorisation(a1, "", "city-7", -1, 64);
         }},
        {"vkBackupAnticheatService.NotifyUploadAuthorisation.hex",
         R"([{"m_nCode": 1000000, "m_strMsg": "zoë"}, "k9", "hello world", "xxxxxxxxxxxxxxxxxxxx", 1, -2])",
         [](RpcConnection& c) {
             bacError a1;
             a1.m_nCode = 1000000;
             a1.m_strMsg = "zoë";
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .NotifyUploadAuthorisation(a1, "k9", "hello world", "xxxxxxxxxxxxxxxxxxxx", 1, -2);
         }},
        {"vkBackupAnticheatService.NotifyListCitySaveUploadsNeeded.hex",
         R"([{"m_nCode": 300, "m_strMsg": "sha1:ab12"}, [{"m_iCityId": 70000, "m_strFilename": "a", "m_strFilehash": "", "m_iFileSize": 2147483647, "m_strScreenhash": "city-7"}, {"m_iCityId": -2147483648, "m_strFilename": "zoë", "m_strFilehash": "k9", "m_iFileSize": 15, "m_strScreenhash": "hello world"}]])",
         [](RpcConnection& c) {
             // Each service has its own error struct, bacError, logError or simError, with the
             // same two members. A row must use the one that belongs to its service, even though
             // the fields look alike.
             bacError a1;
             a1.m_nCode = 300;
             a1.m_strMsg = "sha1:ab12";
             // List elements are named after the argument and their index, so a2_0 is the first
             // element of the second argument. push_back stores a copy, so an element has to be
             // filled before it is added, and the order of the calls is the order in the message.
             std::vector<bacCitySaveT> a2;
             bacCitySaveT a2_0;
             a2_0.m_iCityId = 70000;
             a2_0.m_strFilename = "a";
             a2_0.m_strFilehash = "";
             a2_0.m_iFileSize = 2147483647;
             a2_0.m_strScreenhash = "city-7";
             a2.push_back(a2_0);
             bacCitySaveT a2_1;
             a2_1.m_iCityId = static_cast<int32_t>(-2147483648LL);
             a2_1.m_strFilename = "zoë";
             a2_1.m_strFilehash = "k9";
             a2_1.m_iFileSize = 15;
             a2_1.m_strScreenhash = "hello world";
             a2.push_back(a2_1);
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT).NotifyListCitySaveUploadsNeeded(a1, a2);
         }},
        {"vkBackupAnticheatService.NotifyUploadCitySaveForUploadManager.hex",
         R"([16, "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a", "", 0])",
         [](RpcConnection& c) {
             // Same leading arguments as NotifyUploadCitySave, a number and four strings, plus one
             // more number at the end. The first value and the trailing zero differ from that row
             // as well as the message name.
             Client<vkBackupAnticheatServiceClient>(c, gServId_BACKUPANTICHEAT)
                 .NotifyUploadCitySaveForUploadManager(16, "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a", "", 0);
         }},
        {"vkLoginService.Ping.hex", R"([7])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).Ping(7); }},
        {"vkLoginService.GetServerKey.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).GetServerKey(); }},
        {"vkLoginService.Login.hex", R"(["city-7", "zoë", "k9"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).Login("city-7", "zoë", "k9"); }},
        {"vkLoginService.Login2.hex", R"(["hello world", "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a"])",
         [](RpcConnection& c) {
             // Login2 takes one string more than Login. All four are different, so a dropped or
             // swapped argument can't go unseen.
             Client<vkLoginServiceClient>(c, gServId_LOGIN)
                 .Login2("hello world", "xxxxxxxxxxxxxxxxxxxx", "sha1:ab12", "a");
         }},
        {"vkLoginService.ReLogin.hex", R"(["", "city-7", "zoë"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).ReLogin("", "city-7", "zoë"); }},
        {"vkLoginService.Logout.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).Logout(); }},
        {"vkLoginService.GetMyNickname.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).GetMyNickname(); }},
        {"vkLoginService.GetMyProfile.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).GetMyProfile(); }},
        {"vkLoginService.GetAvatar.hex", R"(["k9"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).GetAvatar("k9"); }},
        {"vkLoginService.SetAvatar.hex", R"(["hello world", "xxxxxxxxxxxxxxxxxxxx"])",
         [](RpcConnection& c) {
             Client<vkLoginServiceClient>(c, gServId_LOGIN).SetAvatar("hello world", "xxxxxxxxxxxxxxxxxxxx");
         }},
        {"vkLoginService.SetPublicKey.hex", R"(["sha1:ab12", "a"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).SetPublicKey("sha1:ab12", "a"); }},
        {"vkLoginService.ListFriends.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).ListFriends(); }},
        {"vkLoginService.AddFriend.hex", R"(["", "city-7"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).AddFriend("", "city-7"); }},
        {"vkLoginService.DelFriend.hex", R"(["zoë", "k9"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).DelFriend("zoë", "k9"); }},
        {"vkLoginService.SendPrivateMessage.hex", R"(["hello world", "xxxxxxxxxxxxxxxxxxxx"])",
         [](RpcConnection& c) {
             Client<vkLoginServiceClient>(c, gServId_LOGIN).SendPrivateMessage("hello world", "xxxxxxxxxxxxxxxxxxxx");
         }},
        {"vkLoginService.RetrievePrivateMessage.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).RetrievePrivateMessage(); }},
        {"vkLoginService.GetAssetList.hex", R"([])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).GetAssetList(); }},
        {"vkLoginService.NotifyPing.hex", R"([-1])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyPing(-1); }},
        {"vkLoginService.NotifyLogin.hex", R"([{"m_nCode": 64, "m_strMsg": "sha1:ab12"}, "a"])",
         [](RpcConnection& c) {
             // The error comes first here, with the string after it. Argument order isn't the same
             // in all notifications: those that return a list in the login and simulation services
             // put the error last.
             logError a1;
             a1.m_nCode = 64;
             a1.m_strMsg = "sha1:ab12";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyLogin(a1, "a");
         }},
        {"vkLoginService.NotifyLogout.hex", R"([{"m_nCode": 1000000, "m_strMsg": ""}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 1000000;
             a1.m_strMsg = "";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyLogout(a1);
         }},
        {"vkLoginService.NotifyPlayerLoginAction.hex", R"(["city-7", 1])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyPlayerLoginAction("city-7", 1); }},
        {"vkLoginService.NotifyServerKey.hex", R"(["zoë", "k9"])",
         [](RpcConnection& c) { Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyServerKey("zoë", "k9"); }},
        {"vkLoginService.NotifyGetMyNickname.hex",
         R"([{"m_nCode": -2, "m_strMsg": "hello world"}, "xxxxxxxxxxxxxxxxxxxx"])",
         [](RpcConnection& c) {
             // A negative code inside a struct takes the same zigzag path as a plain argument, so
             // -2 is written as 3.
             logError a1;
             a1.m_nCode = -2;
             a1.m_strMsg = "hello world";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyGetMyNickname(a1, "xxxxxxxxxxxxxxxxxxxx");
         }},
        {"vkLoginService.NotifyGetMyProfile.hex",
         R"([{"m_nCode": 300, "m_strMsg": "sha1:ab12"}, {"m_strNickname": "a", "m_uPOExpirationDate": 70000, "m_uCredits": 2147483647, "m_uPendingMessages": -2147483648, "m_strCountry": ""}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 300;
             a1.m_strMsg = "sha1:ab12";
             logPlayerProfile a2;
             a2.m_strNickname = "a";
             a2.m_uPOExpirationDate = 70000;
             a2.m_uCredits = 2147483647;
             // The u in the member's name doesn't make it unsigned on the wire: the args text
             // gives -2147483648, and the peer must write the same negative number.
             a2.m_uPendingMessages = static_cast<int32_t>(-2147483648LL);
             a2.m_strCountry = "";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyGetMyProfile(a1, a2);
         }},
        {"vkLoginService.NotifyGetAvatar.hex", R"([{"m_nCode": 15, "m_strMsg": "city-7"}, "zoë", "k9", "hello world"])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 15;
             a1.m_strMsg = "city-7";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyGetAvatar(a1, "zoë", "k9", "hello world");
         }},
        {"vkLoginService.NotifySetAvatar.hex", R"([{"m_nCode": 16, "m_strMsg": "xxxxxxxxxxxxxxxxxxxx"}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 16;
             a1.m_strMsg = "xxxxxxxxxxxxxxxxxxxx";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifySetAvatar(a1);
         }},
        {"vkLoginService.NotifyListFriends.hex",
         R"([[{"m_Id": 0, "m_Name": "sha1:ab12"}, {"m_Id": -1, "m_Name": "a"}], {"m_nCode": 64, "m_strMsg": ""}])",
         [](RpcConnection& c) {
             // The list is the first argument and the error the second, the reverse of
             // NotifyListCitySaveUploadsNeeded. a1 and a2 follow the order of the call.
             std::vector<logFriend> a1;
             logFriend a1_0;
             a1_0.m_Id = 0;
             a1_0.m_Name = "sha1:ab12";
             a1.push_back(a1_0);
             logFriend a1_1;
             a1_1.m_Id = -1;
             // One-letter and ten-letter names in the two elements give them different lengths, so
             // an encoder can't reuse the first element's length for the second.
             a1_1.m_Name = "a";
             a1.push_back(a1_1);
             logError a2;
             a2.m_nCode = 64;
             a2.m_strMsg = "";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyListFriends(a1, a2);
         }},
        {"vkLoginService.NotifyAddFriend.hex", R"([{"m_nCode": 1000000, "m_strMsg": "city-7"}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 1000000;
             a1.m_strMsg = "city-7";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyAddFriend(a1);
         }},
        {"vkLoginService.NotifySendPrivateMessage.hex", R"([{"m_nCode": 1, "m_strMsg": "zoë"}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 1;
             a1.m_strMsg = "zoë";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifySendPrivateMessage(a1);
         }},
        {"vkLoginService.NotifyReceivePrivateMessages.hex",
         R"([[{"m_From": "k9", "m_Message": "hello world"}, {"m_From": "xxxxxxxxxxxxxxxxxxxx", "m_Message": "sha1:ab12"}], {"m_nCode": -2, "m_strMsg": "a"}])",
         [](RpcConnection& c) {
             std::vector<logPM> a1;
             logPM a1_0;
             a1_0.m_From = "k9";
             a1_0.m_Message = "hello world";
             a1.push_back(a1_0);
             logPM a1_1;
             a1_1.m_From = "xxxxxxxxxxxxxxxxxxxx";
             a1_1.m_Message = "sha1:ab12";
             a1.push_back(a1_1);
             logError a2;
             a2.m_nCode = -2;
             a2.m_strMsg = "a";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyReceivePrivateMessages(a1, a2);
         }},
        {"vkLoginService.NotifySetPublicKey.hex", R"([{"m_nCode": 300, "m_strMsg": ""}])",
         [](RpcConnection& c) {
             logError a1;
             a1.m_nCode = 300;
             a1.m_strMsg = "";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifySetPublicKey(a1);
         }},
        {"vkLoginService.NotifyGetAssetList.hex",
         R"([[{"m_Id": 70000, "m_Name": "city-7", "m_Description": "zoë", "m_URL": "k9", "m_Price": 2147483647, "m_Expiration": "hello world"}, {"m_Id": -2147483648, "m_Name": "xxxxxxxxxxxxxxxxxxxx", "m_Description": "sha1:ab12", "m_URL": "a", "m_Price": 15, "m_Expiration": ""}], {"m_nCode": 16, "m_strMsg": "city-7"}])",
         [](RpcConnection& c) {
             // The widest list element in the login rows, with numbers and strings mixed. The
             // first element holds the int32 maximum and the second the minimum, so both ends of
             // the range are also written inside a list.
             std::vector<logThriftAsset> a1;
             logThriftAsset a1_0;
             a1_0.m_Id = 70000;
             a1_0.m_Name = "city-7";
             a1_0.m_Description = "zoë";
             a1_0.m_URL = "k9";
             a1_0.m_Price = 2147483647;
             a1_0.m_Expiration = "hello world";
             a1.push_back(a1_0);
             logThriftAsset a1_1;
             a1_1.m_Id = static_cast<int32_t>(-2147483648LL);
             a1_1.m_Name = "xxxxxxxxxxxxxxxxxxxx";
             a1_1.m_Description = "sha1:ab12";
             a1_1.m_URL = "a";
             a1_1.m_Price = 15;
             a1_1.m_Expiration = "";
             a1.push_back(a1_1);
             logError a2;
             a2.m_nCode = 16;
             a2.m_strMsg = "city-7";
             Client<vkLoginServiceClient>(c, gServId_LOGIN).NotifyGetAssetList(a1, a2);
         }},
        {"vkChatService.Chat.hex", R"(["zoë"])",
         [](RpcConnection& c) { Client<vkChatServiceClient>(c, gServId_CHAT).Chat("zoë"); }},
        {"vkChatService.Who.hex", R"([])",
         [](RpcConnection& c) { Client<vkChatServiceClient>(c, gServId_CHAT).Who(); }},
        {"vkChatService.Report.hex", R"([2, "bob", "spam"])",
         [](RpcConnection& c) { Client<vkChatServiceClient>(c, gServId_CHAT).Report(2, "bob", "spam"); }},
        {"vkChatService.NotifyChat.hex", R"([3, "ann", "hi", 200])",
         [](RpcConnection& c) {
             // The parameter is a signed byte, whose top value is 127, so 200 is cast and becomes
             // -56, which has the same bit pattern, C8. The args text keeps the unsigned form 200,
             // and HandCheckedRows looks for C8 in the bytes. A byte is not zigzagged, unlike the
             // wider integers.
             Client<vkChatServiceClient>(c, gServId_CHAT).NotifyChat(3, "ann", "hi", static_cast<int8_t>(200));
         }},
        {"vkChatService.NotifyChatChannel.hex", R"([0, "k9", "hello world", 200])",
         [](RpcConnection& c) {
             Client<vkChatServiceClient>(c, gServId_CHAT)
                 .NotifyChatChannel(0, "k9", "hello world", static_cast<int8_t>(200));
         }},
        {"vkChatService.NotifyReport.hex", R"([true, "ok"])",
         [](RpcConnection& c) { Client<vkChatServiceClient>(c, gServId_CHAT).NotifyReport(true, "ok"); }},
        {"vkChatService.NotifyUnknownName.hex", R"(["xxxxxxxxxxxxxxxxxxxx"])",
         [](RpcConnection& c) {
             Client<vkChatServiceClient>(c, gServId_CHAT).NotifyUnknownName("xxxxxxxxxxxxxxxxxxxx");
         }},
        {"vkChatService.NotifyWho.hex", R"([["a", "bc"]])",
         [](RpcConnection& c) {
             // Strings of one and two letters, so each element must carry its own length: the
             // hand-checked tail has 01 61 for "a" and 02 62 63 for "bc".
             std::vector<std::string> a1;
             a1.push_back("a");
             a1.push_back("bc");
             Client<vkChatServiceClient>(c, gServId_CHAT).NotifyWho(a1);
         }},
        {"vkSimService.InitMulti.hex", R"([])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).InitMulti(); }},
        {"vkSimService.NotifyInitMulti.hex",
         R"([[{"m_iId": -1, "m_strAlias": "sha1:ab12", "m_iTokenId": 64}, {"m_iId": 1000000, "m_strAlias": "a", "m_iTokenId": 1}], {"m_nCode": -2, "m_strMsg": ""}])",
         [](RpcConnection& c) {
             // Both elements have the id below or above the one-byte varint range in turn: -1
             // zigzags to 1 and takes one byte, 1000000 takes three.
             std::vector<simMultinational> a1;
             simMultinational a1_0;
             a1_0.m_iId = -1;
             a1_0.m_strAlias = "sha1:ab12";
             a1_0.m_iTokenId = 64;
             a1.push_back(a1_0);
             simMultinational a1_1;
             a1_1.m_iId = 1000000;
             a1_1.m_strAlias = "a";
             a1_1.m_iTokenId = 1;
             a1.push_back(a1_1);
             simError a2;
             a2.m_nCode = -2;
             a2.m_strMsg = "";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyInitMulti(a1, a2);
         }},
        {"vkSimService.PrepareBuildMulti.hex", R"([300, 70000])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).PrepareBuildMulti(300, 70000); }},
        {"vkSimService.NotifyPrepareBuildMulti.hex", R"([{"m_nCode": 2147483647, "m_strMsg": "city-7"}])",
         [](RpcConnection& c) {
             simError a1;
             a1.m_nCode = 2147483647;
             a1.m_strMsg = "city-7";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyPrepareBuildMulti(a1);
         }},
        {"vkSimService.BuildMulti.hex", R"([-2147483648, 15])",
         [](RpcConnection& c) {
             // Needs the cast for the same reason as RequestDownloadAuthorisation, this time with
             // the minimum as the first argument and a small number after it.
             Client<vkSimServiceClient>(c, gServId_SIM).BuildMulti(static_cast<int32_t>(-2147483648LL), 15);
         }},
        {"vkSimService.NotifyBuildMulti.hex", R"([{"m_nCode": 16, "m_strMsg": "zoë"}])",
         [](RpcConnection& c) {
             simError a1;
             a1.m_nCode = 16;
             a1.m_strMsg = "zoë";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyBuildMulti(a1);
         }},
        {"vkSimService.GetMultiProgress.hex", R"([0])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).GetMultiProgress(0); }},
        {"vkSimService.NotifyMultiProgress.hex",
         R"([-1, [{"m_iMultiId": 64, "m_iProgress": 1000000}, {"m_iMultiId": 1, "m_iProgress": -2}], {"m_nCode": 300, "m_strMsg": "k9"}])",
         [](RpcConnection& c) {
             // Numbering starts at a2 because the first argument is the plain -1 in the call. Here
             // the list stands between a number and the error.
             std::vector<simMultiUnlockProgress> a2;
             simMultiUnlockProgress a2_0;
             a2_0.m_iMultiId = 64;
             a2_0.m_iProgress = 1000000;
             a2.push_back(a2_0);
             simMultiUnlockProgress a2_1;
             a2_1.m_iMultiId = 1;
             a2_1.m_iProgress = -2;
             a2.push_back(a2_1);
             simError a3;
             a3.m_nCode = 300;
             a3.m_strMsg = "k9";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyMultiProgress(-1, a2, a3);
         }},
        {"vkSimService.InitAchievements.hex", R"([])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).InitAchievements(); }},
        {"vkSimService.NotifyInitAchievements.hex",
         R"([[{"m_iId": 70000, "m_strAlias": "hello world"}, {"m_iId": 2147483647, "m_strAlias": "xxxxxxxxxxxxxxxxxxxx"}], {"m_nCode": -2147483648, "m_strMsg": "sha1:ab12"}])",
         [](RpcConnection& c) {
             std::vector<simAchievement> a1;
             simAchievement a1_0;
             a1_0.m_iId = 70000;
             a1_0.m_strAlias = "hello world";
             a1.push_back(a1_0);
             simAchievement a1_1;
             a1_1.m_iId = 2147483647;
             a1_1.m_strAlias = "xxxxxxxxxxxxxxxxxxxx";
             a1.push_back(a1_1);
             simError a2;
             // The int32 minimum as an error code, after a list whose last id is the int32
             // maximum.
             a2.m_nCode = static_cast<int32_t>(-2147483648LL);
             a2.m_strMsg = "sha1:ab12";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyInitAchievements(a1, a2);
         }},
        {"vkSimService.CheckAchievement.hex", R"([5, 17])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).CheckAchievement(5, 17); }},
        {"vkSimService.NotifyAchievement.hex", R"([{"m_nCode": 15, "m_strMsg": "a"}, 16, 0])",
         [](RpcConnection& c) {
             simError a1;
             a1.m_nCode = 15;
             a1.m_strMsg = "a";
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyAchievement(a1, 16, 0);
         }},
        {"vkSimService.GetPlayerAchievements.hex", R"([])",
         [](RpcConnection& c) { Client<vkSimServiceClient>(c, gServId_SIM).GetPlayerAchievements(); }},
        {"vkSimService.NotifyPlayerAchievements.hex", R"([[-1, 64]])",
         [](RpcConnection& c) {
             // A list of bare integers with no struct around them. The elements are zigzagged too:
             // -1 becomes 1 in one byte, 64 becomes 128 in two.
             std::vector<int32_t> a1;
             a1.push_back(-1);
             a1.push_back(64);
             Client<vkSimServiceClient>(c, gServId_SIM).NotifyPlayerAchievements(a1);
         }},
    };
    return rows;
}

// The peer's encoder runs once for all files.
const std::map<std::string, std::string>& PeerEncodings()
{
    // The lambda is called on the spot and its result initializes the static, so the work is done
    // by the first test that asks and later tests in the same process reuse the map. Running the
    // encoder for each row would repeat its start-up 73 times.
    static const std::map<std::string, std::string> encoded = [] {
        std::vector<std::string> files;
        for (const PyGoldenRow& r : PyGoldenRows())
        {
            // The folder joined at compile time: GCC 12 warns falsely on a runtime join here.
            std::string path(TF_TEST_DATA_DIR "/");
            // Files are handed over with their folder, but PeerEncoderWritesTheFile looks results
            // up by r.file alone, so the returned keys have to be bare names.
            path += r.file;
            files.push_back(path);
        }
        return PeerEncodeFiles(files);
    }();
    return encoded;
}

// Holds no state of its own; it only gives each test its row through GetParam. With two TEST_P
// bodies and 73 rows this makes 146 tests.
class PyGoldenMessages : public ::testing::TestWithParam<PyGoldenRow>
{};
} // namespace

// The client's half of the comparison. Together with PeerEncoderWritesTheFile it shows that both
// writers give the same bytes, as each is held against the same file.
TEST_P(PyGoldenMessages, GeneratedClientWritesTheFile)
{
    const PyGoldenFile g = ReadGolden(GetParam().file);
    // ReadGolden doesn't report a file it can't open, so this does. Stopping here also keeps an
    // empty output from matching an empty golden text.
    ASSERT_FALSE(g.hex.empty()) << "no bytes in " << GetParam().file;
    // An EXPECT, so the bytes are still compared when the arguments differ. This check is what
    // ties the row's lambda to the arguments the file claims to encode.
    EXPECT_EQ(g.args, GetParam().args);
    // A new connection for each row, so the output taken below holds this call's bytes and nothing
    // from another row.
    RpcConnection c;
    GetParam().write(c);
    EXPECT_EQ(SpacedHex(c.TakeOutput()), g.hex);
}

// The peer's half. It uses no part of the row but the file name: the generated client isn't called
// here, so a failure in this test alone points to the peer or the file.
TEST_P(PyGoldenMessages, PeerEncoderWritesTheFile)
{
    const PyGoldenFile g = ReadGolden(GetParam().file);
    const auto& encoded = PeerEncodings();
    const auto it = encoded.find(GetParam().file);
    // Has to be an ASSERT, because the next line reads through the iterator, which must not be
    // done at end().
    ASSERT_NE(it, encoded.end()) << "the peer gave nothing for " << GetParam().file;
    // The peer's answer is compared as text with no conversion, so it must use uppercase pairs and
    // single spaces as the files do.
    EXPECT_EQ(it->second, g.hex);
}

INSTANTIATE_TEST_SUITE_P(PyGolden, PyGoldenMessages, ::testing::ValuesIn(PyGoldenRows()),
                         [](const ::testing::TestParamInfo<PyGoldenRow>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dots must go. "vkLoginService.Ping.hex" is first cut at its last
                             // dot to "vkLoginService.Ping" and then becomes
                             // "vkLoginService_Ping". In the reverse order there would be no dot
                             // left to cut at, and the name would end in "_hex".
                             std::string n = info.param.file;
                             n = n.substr(0, n.rfind('.'));
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// Every golden file of the four services has its row, and the rows cover every
// message of their interfaces.
TEST(PyGoldenFiles, EveryFileHasARowAndEveryMessageAFile)
{
    // Only .hex files directly in the folder are taken, by file name, to match the form of the
    // rows. Such a file that belongs to no row fails the test, whatever its purpose.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(TF_TEST_DATA_DIR))
        if (e.path().extension() == ".hex")
            files.push_back(e.path().filename().string());
    std::vector<std::string> rows;
    for (const PyGoldenRow& r : PyGoldenRows())
        rows.push_back(r.file);
    // A directory is listed in no fixed order and the rows follow the table's, so both are sorted
    // before they are compared. A name used by two rows fails as well, since the folder can hold
    // it only once.
    std::sort(files.begin(), files.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(files, rows);
    // backup 19, login 32 (30 plus the public-key pair), chat 8, simulation 14
    const std::map<std::string, size_t> perService = {
        {"vkBackupAnticheatService", 19}, {"vkLoginService", 32}, {"vkChatService", 8}, {"vkSimService", 14}};
    // The fixed counts catch what the comparison above can't: a row and its file removed together.
    // The dot added to the service name keeps a longer name with the same start from being
    // counted. count_if returns a signed number, hence the cast to match count.
    for (const auto& [service, count] : perService)
        EXPECT_EQ((size_t)std::count_if(rows.begin(), rows.end(),
                                        [&](const std::string& f) { return f.rfind(service + ".", 0) == 0; }),
                  count)
            << service;
}

// Rows checked by hand against the compact protocol's rules.
TEST(PyGoldenFiles, HandCheckedRows)
{
    // These bytes come from neither writer, so they would show a mistake that the client, the peer
    // and the golden file all share.
    struct Check
    {
        const char* file;
        const char* hex; // the whole message, or a part of it
        // True compares the full message. False compares only its end, which leaves out the
        // message start and the name and looks at the last fields and the closing 00.
        bool whole;
    };
    // The numbers can be followed by hand: Ping's 7 zigzags to 14, written 0E, and
    // CheckAchievement's 5 becomes 10, written 0A. In hex the second argument's 22 is 34, twice
    // 17.
    const Check checks[] = {
        {"vkLoginService.Ping.hex", "82 21 00 04 50 69 6E 67 15 0E 00", true},
        {"vkChatService.Report.hex", "82 21 00 06 52 65 70 6F 72 74 15 04 18 03 62 6F 62 18 04 73 70 61 6D 00", true},
        {"vkChatService.NotifyChat.hex", "18 02 68 69 13 C8 00", false},
        {"vkChatService.NotifyWho.hex", "19 28 01 61 02 62 63 00", false},
        {"vkChatService.NotifyReport.hex", "11 18 02 6F 6B 00", false},
        {"vkBackupAnticheatService.ListCitySaveUploadsNeeded.hex",
         "82 21 00 19 4C 69 73 74 43 69 74 79 53 61 76 65 55 70 6C 6F 61 64 73 4E 65 65 64 65 64 00", true},
        // field 2 as i32 (header 15), 17 zigzagged to 22
        {"vkSimService.CheckAchievement.hex", "15 0A 15 22 00", false},
    };
    for (const Check& c : checks)
    {
        // An unreadable file gives empty text here, which fails both kinds of comparison because
        // no check has an empty hex.
        const std::string hex = ReadGolden(c.file).hex;
        // The tail is cut to the length of the expected text: seven bytes are 20 characters, so
        // the last 20 are compared. The min matters when the file's text is shorter than that, as
        // the unsigned subtraction would otherwise wrap round and substr would throw instead of
        // the test reporting a mismatch.
        if (c.whole)
            EXPECT_EQ(hex, c.hex) << c.file;
        else
            EXPECT_EQ(hex.substr(hex.size() - std::min(hex.size(), std::string(c.hex).size())), c.hex) << c.file;
    }
    // the bytes the older single-message files hold
    const std::pair<const char*, const char*> older[] = {
        {"vkLoginService.Ping.hex", "Ping_7.bin"},
        {"vkChatService.Report.hex", "Report_2_bob_spam.bin"},
        {"vkChatService.NotifyChat.hex", "NotifyChat_3_ann_hi_200.bin"},
        {"vkSimService.CheckAchievement.hex", "CheckAchievement_5_17.bin"}};
    // The .bin files hold raw bytes, so they go through SpacedHex to get the form of the golden
    // text. The arguments in their names match those of the rows, for example 5 and 17 for
    // CheckAchievement.
    for (const auto& [hexFile, binFile] : older)
        EXPECT_EQ(ReadGolden(hexFile).hex, SpacedHex(ReadDataFile(binFile))) << hexFile;
}
