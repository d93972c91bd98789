// How notifications are read: missing, mistyped, unknown and repeated fields.
#include <gtest/gtest.h>

#include <functional>

#include "rpcTestSupport.h"
#include "vkBackupAnticheatServiceRecords.h"
#include "vkChatServiceRecords.h"
#include "vkLoginServiceRecords.h"
#include "vkSimServiceRecords.h"

using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;

namespace
{
struct ReadCase
{
    const char* name;
    const phmServiceId* service;
    std::function<std::string()> message;
    std::function<void(RpcConnection&)> check;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTable : public ::testing::TestWithParam<ReadCase>
{};

void ExpectCitySaveInfoDefault(const bacCitySaveInfo& s)
{
    EXPECT_EQ(s.m_strFileName, "");
    EXPECT_EQ(s.m_strFileHash, "");
    EXPECT_EQ(s.m_FileSize, 0);
    EXPECT_EQ(s.m_iDate, 0);
    EXPECT_EQ(s.m_Status, 0);
    EXPECT_FALSE(s.__isset.m_strFileName || s.__isset.m_strFileHash || s.__isset.m_FileSize || s.__isset.m_iDate ||
                 s.__isset.m_Status);
}

WireWriter& CitySaveT(WireWriter& w, int32_t city, const std::string& name, bool screen)
{
    w.ElemStructBegin().I32(1, city).Str(2, name).Str(3, "h" + name).I32(4, 100 + city);
    if (screen)
        w.Str(5, "s" + name);
    return w.ElemStructEnd();
}

const ReadCase s_Cases[] = {
    {"MissingStructKeepsDefaults", &gServId_BACKUPANTICHEAT,
     [] {
         return WireWriter()
             .Begin("NotifyGetCitySaveInfo")
             .StructBegin(1)
             .I32(1, 12)
             .Str(2, "ok")
             .StructEnd()
             .I32(2, 77)
             .StructBegin(3)
             .Str(1, "city.sav")
             .Str(2, "abc")
             .I32(3, 2048)
             .I32(4, 9)
             .I32(5, 6)
             .StructEnd()
             .End()
             .Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkBackupAnticheatService_NotifyGetCitySaveInfo_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_rError.m_nCode, 12);
         EXPECT_EQ(r->m_CityId, 77);
         EXPECT_EQ(r->m_CitySaveUploaded.m_strFileName, "city.sav");
         EXPECT_EQ(r->m_CitySaveUploaded.m_FileSize, 2048);
         EXPECT_EQ(r->m_CitySaveUploaded.m_Status, 6);
         EXPECT_TRUE(r->m_CitySaveUploaded.__isset.m_Status);
         ExpectCitySaveInfoDefault(r->m_CitySaveLocal);
     }},
    {"StatusAsStringSkipped", &gServId_BACKUPANTICHEAT,
     [] {
         return WireWriter()
             .Begin("NotifyGetCitySaveInfo")
             .StructBegin(4)
             .Str(5, "UPLOAD_DONE")
             .Str(1, "local.sav")
             .I32(3, 5)
             .StructEnd()
             .End()
             .Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkBackupAnticheatService_NotifyGetCitySaveInfo_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_CitySaveLocal.m_Status, 0);
         EXPECT_FALSE(r->m_CitySaveLocal.__isset.m_Status);
         EXPECT_EQ(r->m_CitySaveLocal.m_strFileName, "local.sav");
         EXPECT_EQ(r->m_CitySaveLocal.m_FileSize, 5);
     }},
    {"UpToDateAsBoolSkipped", &gServId_BACKUPANTICHEAT,
     [] { return WireWriter().Begin("NotifyIsFileUpToDate").Bool(2, true).Str(1, "f.sav").End().Bytes(); },
     [](RpcConnection& c) {
         auto r = c.Pop<vkBackupAnticheatService_NotifyIsFileUpToDate_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_bIsUpToDate, 0);
         EXPECT_EQ(r->m_strLocalFilename, "f.sav");
     }},
    {"UnknownIdSkipped", &gServId_LOGIN,
     [] { return WireWriter().Begin("NotifyPing").Str(9, "extra").I32(7, 5).I32(1, 1234).End().Bytes(); },
     [](RpcConnection& c) {
         auto r = c.Pop<vkLoginService_NotifyPing_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_EmitDate, 1234);
     }},
    {"ListSentTwiceKeepsTheSecond", &gServId_CHAT,
     [] {
         return WireWriter()
             .Begin("NotifyWho")
             .ListBegin(1, T_STRING, 2)
             .ElemStr("a")
             .ElemStr("b")
             .ListEnd()
             .ListBegin(1, T_STRING, 1)
             .ElemStr("c")
             .ListEnd()
             .End()
             .Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkChatService_NotifyWho_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_UserList, std::vector<std::string>{"c"});
     }},
    {"ThreeCitySavesInOrder", &gServId_BACKUPANTICHEAT,
     [] {
         WireWriter w;
         w.Begin("NotifyListCitySaveUploadsNeeded").StructBegin(1).I32(1, 12).StructEnd().ListBegin(2, T_STRUCT, 3);
         CitySaveT(w, 1, "one", true);
         CitySaveT(w, 2, "two", false);
         CitySaveT(w, 3, "three", true);
         return w.ListEnd().End().Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_Error.m_nCode, 12);
         ASSERT_EQ(r->m_rvCitySave.size(), 3u);
         EXPECT_EQ(r->m_rvCitySave[0].m_iCityId, 1);
         EXPECT_EQ(r->m_rvCitySave[0].m_strScreenhash, "sone");
         EXPECT_EQ(r->m_rvCitySave[1].m_strFilename, "two");
         EXPECT_EQ(r->m_rvCitySave[1].m_strScreenhash, "");
         EXPECT_FALSE(r->m_rvCitySave[1].__isset.m_strScreenhash);
         EXPECT_EQ(r->m_rvCitySave[2].m_strFilehash, "hthree");
         EXPECT_EQ(r->m_rvCitySave[2].m_iFileSize, 103);
     }},
    {"ChatFlagIsASignedByte", &gServId_CHAT, [] { return ReadDataFile("NotifyChat_3_ann_hi_200.bin"); },
     [](RpcConnection& c) {
         auto r = c.Pop<vkChatService_NotifyChat_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_iType, 3);
         EXPECT_EQ(r->m_strFrom, "ann");
         EXPECT_EQ(r->m_strMsg, "hi");
         EXPECT_EQ(r->m_eFlag, -56);
     }},
    {"ReportStatusAsI32Skipped", &gServId_CHAT,
     [] { return WireWriter().Begin("NotifyReport").I32(1, 1).Str(2, "no such player").End().Bytes(); },
     [](RpcConnection& c) {
         auto r = c.Pop<vkChatService_NotifyReport_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_FALSE(r->m_Status);
         EXPECT_EQ(r->m_ErrorMessage, "no such player");
     }},
    {"LoginWithoutErrorHasCodeZero", &gServId_LOGIN,
     [] { return WireWriter().Begin("NotifyLogin").Str(2, "cookie").End().Bytes(); },
     [](RpcConnection& c) {
         auto r = c.Pop<vkLoginService_NotifyLogin_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_Error.m_nCode, 0);
         EXPECT_EQ(r->m_Error.m_strMsg, "");
         EXPECT_FALSE(r->m_Error.__isset.m_nCode || r->m_Error.__isset.m_strMsg);
         EXPECT_EQ(r->m_strCookie, "cookie");
     }},
    {"ListBeforeErrorInFriends", &gServId_LOGIN,
     [] {
         return WireWriter()
             .Begin("NotifyListFriends")
             .ListBegin(1, T_STRUCT, 2)
             .ElemStructBegin()
             .I32(1, 4)
             .Str(2, "zoe")
             .ElemStructEnd()
             .ElemStructBegin()
             .I32(1, 9)
             .ElemStructEnd()
             .ListEnd()
             .StructBegin(2)
             .I32(1, 5)
             .StructEnd()
             .End()
             .Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkLoginService_NotifyListFriends_data_t>();
         ASSERT_NE(r, nullptr);
         ASSERT_EQ(r->m_Friends.size(), 2u);
         EXPECT_EQ(r->m_Friends[0].m_Name, "zoe");
         EXPECT_EQ(r->m_Friends[1].m_Id, 9);
         EXPECT_FALSE(r->m_Friends[1].__isset.m_Name);
         EXPECT_EQ(r->m_Error.m_nCode, 5);
     }},
    {"AchievementsInWireOrder", &gServId_SIM,
     [] {
         return WireWriter()
             .Begin("NotifyPlayerAchievements")
             .ListBegin(1, T_I32, 3)
             .ElemI32(30)
             .ElemI32(-1)
             .ElemI32(7)
             .ListEnd()
             .End()
             .Bytes();
     },
     [](RpcConnection& c) {
         auto r = c.Pop<vkSimService_NotifyPlayerAchievements_data_t>();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->m_vAchievements, (std::vector<int32_t>{30, -1, 7}));
     }},
};
} // namespace

TEST_P(ReadTable, NotificationBecomesTheExpectedRecord)
{
    RpcConnection c;
    EXPECT_TRUE(c.Feed(*GetParam().service, GetParam().message()));
    ASSERT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 1u);
    GetParam().check(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTable, ::testing::ValuesIn(s_Cases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
