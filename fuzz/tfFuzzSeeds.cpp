// Writes the starting corpus of every harness with the project's own writers:
//   tf_fuzz_seeds <folder>   makes <folder>/<harness>/seed-N files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Loc/lcFileL.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"
#include "mpSerializeBinary.h"
#include "mpXMLSerializer.h"
#include "oxBuffer.h"
#include "oxFileZipDir.h"
#include "oxFilePack.h"
#include "oxIniEditable.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "oxVector.h"
#include "rzsPacketHeader.h"
#include "sdpPlayList.h"
#include "TestSupport/tfSoundFiles.h"
#include "EffectFactory.h"
#include "cbSave.h"
#include "ctTagContainer.h"
#include "ctTagSearch.h"
#include "tfFuzzTags.h"
#include "tfD3DCompiler.h"
#include "tfDirectXTex.h"
#include "oxXML.h"
#include "tfFuzzProperties.h"
#include "tfFuzzEntities.h"
#include "tfFuzzCitySave.h"

namespace fs = std::filesystem;

void tfFuzzLandscapeFileSeeds(void (*seed)(const char* harness, int number, const std::string& bytes), int first);
void tfFuzzPlayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzTransportSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzBudgetSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzBudgetAgentSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzFirmStatsSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzCultureSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzPolygonSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzCityManagerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzResourceSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzLightSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzSceneNodeSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzSgbinSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzMotionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzSigraphSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzMegaTileSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzMeshSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzStarsSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzMovieSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzFontSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzParticleSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzLayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzNetworkLayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzCitizenSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzConstructionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzFoundationSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzGroundSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzCityBonusSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzLayoutSaveSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzSectionLayoutSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzVertexBufferSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzSurfaceOperationSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzExpandSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzHistorySeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzGemHistorySeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzTourismSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzGemSectionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzViewSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzLiveSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));
void tfFuzzChatSeeds(void (*seed)(const char* harness, int number, const std::string& bytes));

namespace
{
fs::path g_Root;

void Seed(const char* harness, int number, const std::string& bytes)
{
    const fs::path folder = g_Root / harness;
    fs::create_directories(folder);
    tfFuzzWriteFile((folder / ("seed-" + std::to_string(number))).c_str(), bytes.data(), bytes.size());
}

std::string Bytes(oxStreamBin& stream) { return std::string((const char*)stream.GetBuffer(), stream.GetSize()); }

void XmlSeeds()
{
    const char* texts[] = {
        "<City Name=\"Harbour\"><District Id=\"1\">North<Street>Main</Street></District>"
        "<Budget Tax=\"12\"/><![CDATA[<raw>]]></City>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ELEMENT R ANY>]>\n<R><A>&lt;1&gt;</A><B/></R>",
    };
    int n = 0;
    for (const char* text : texts)
    {
        oxXML xml;
        oxString written;
        if (xml.Parse(text) && xml.WriteToString(written, false))
            Seed("fuzz_xml", n++, written.c_str());
    }
    Seed("fuzz_xml", n++, "<r><include file=\"part\"/></r>####<part>text</part>");
}

void IniSeeds()
{
    tfFuzzWriteFile("seed.ini", "", 0);
    oxIniEditable ini;
    ini.Init(oxString("seed.ini"));
    ini.SetString("Display", "Width", "1024");
    ini.SetBool("Display", "FullScreen", true);
    ini.SetS32("Game", "Speed", -3);
    ini.SetF32("Game", "Zoom", 1.5f);
    ini.Save(false);
    const std::string text = tfFuzzReadFile("seed.ini");
    Seed("fuzz_ini", 0, text);
    std::string scrambled = text;
    oxINI::Scramble(scrambled);
    Seed("fuzz_ini", 1, scrambled);
}

void LocSeeds()
{
    lcFileL file(oxString("seed"), oxString("txt"), oxString("."));
    file.SetText("Menu_Title", oxUniString(u"Townforge"));
    file.SetText("Menu_Help", oxUniString(u"First line\r\n  second line \u20ac"));
    file.SetText("Quote", oxUniString(u"Press &Menu_Title. now"));
    Seed("fuzz_loc", 0, file.BuildFileBytes());
    Seed("fuzz_loc", 1,
         std::string("FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nTEXT=\"x<BR>y\"\r\nLAST_MODIFIED=\"1\"\r\n"));
}

void WideTextSeeds()
{
    using namespace std::string_literals;
    Seed("fuzz_widetext", 0,
         "\xFF\xFE"
         "T\0o\0w\0n\0\xAC\x20"s);
    Seed("fuzz_widetext", 1,
         "\xFE\xFF"
         "\0T\0o\0\0\0w"s);
    Seed("fuzz_widetext", 2, "plain text, one byte a character");
}

void FillTree(mpPropertyTree& tree)
{
    tree.CreateRoot();
    tree.AddVariable("Application/ScreenWidth", (u32*)nullptr, mpEFlag_SAVABLE, "Width");
    tree.AddVariable("Application/Name", (oxString*)nullptr, mpEFlag_SAVABLE);
    tree.AddVariable("Timer/Limit", (f32*)nullptr, 0);
    tree.AddVariable("Lists/Values", (oxVector<s32>*)nullptr, mpEFlag_SAVABLE);
}

void PropertySeeds()
{
    mpPropertyTree tree;
    FillTree(tree);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    mpSerializePropertySet(tree, stream, 3);
    Seed("fuzz_propbin", 0, Bytes(stream));

    oxXML document;
    mpSerializeXML(*tree.GetRoot(), &document, 3, nullptr);
    oxString text;
    document.WriteToString(text, false);
    Seed("fuzz_propxml", 0, text.c_str());
    Seed("fuzz_propxml", 1, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/GlobalSettings.cfg"));
    Seed("fuzz_propxml", 2,
         "<Level Type=\"s32\" Restriction=\"Limit_s32\" Min=\"0\" Max=\"10\">4</Level>"
         "<Mode Type=\"oxString\" Restriction=\"Enum\" Vals=\"Fast|Slow\">Slow</Mode>");
}

void SaveSeeds()
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        oxSerializeTag tag(stream, 2);
        const char block[] = "saved block of bytes";
        oxBuffer buffer(block, sizeof(block));
        buffer.Serialize(stream);
        oxVector<u32> words = {1, 2, 3, 0xFFFFFFFFu};
        words.Serialize(stream);
        oxVString texts;
        texts.push_back(oxString("first"));
        texts.push_back(oxString(""));
        texts.Serialize(stream);
        oxString text("last");
        text.SerializeStr(stream);
    }
    Seed("fuzz_save", 0, Bytes(stream));
}

void ZipSeeds()
{
    const char* modes[] = {"w", "wpk"};
    int n = 0;
    for (const char* mode : modes)
    {
        {
            oxFileZipDir zip;
            zip.Open(oxString("seed.zip"), oxString(mode));
            const std::string content(600, 'z');
            oxStreamBin source;
            source.CopyFromBuffer(content.data(), (u32)content.size());
            zip.AddFile(oxString("Textures/Stone.dds"), source, (u32)content.size(), false);
            oxStreamBin small;
            small.CopyFromBuffer("stored", 6);
            zip.AddFile(oxString("Config/stored.cfg"), small, 6, true);
            zip.Close();
        }
        Seed("fuzz_zip", n++, tfFuzzReadFile("seed.zip"));
    }
}

void PackSeeds()
{
    {
        oxFilePack pack;
        pack.Open(oxString("seed.pak"), oxString("wb"));
        const std::string content(700, 'p');
        oxStreamBin big;
        big.CopyFromBuffer(content.data(), (u32)content.size());
        pack.AddFile(oxString("data/big.bin"), &big, (u32)content.size(), false);
        oxStreamBin small;
        small.CopyFromBuffer("stored", 6);
        pack.AddFile(oxString("data/small.txt"), &small, 6, true);
        pack.Close();
    }
    Seed("fuzz_pack", 0, tfFuzzReadFile("seed.pak"));
}

// Programs of script table calls (fuzz_script_api): a function pick of two bytes, the object,
// the arguments' shape, then two bytes a value.
void ScriptApiSeeds()
{
    Seed("fuzz_script_api", 0, std::string("\x00\x01\x03\x02\x03\x00\x03\x01", 8));
    Seed("fuzz_script_api", 1, std::string(96, '\x03'));
    std::string all;
    for (int f = 0; f < 256; f += 7)
        all += std::string(1, char(f >> 1)) + std::string(1, char(f)) + "\x03\x02\x01\x05\x02\x04\x00\x03";
    Seed("fuzz_script_api", 2, all);
}

// Programs of netapi calls (fuzz_netapi): function picks, argument counts and
// arguments; the same bytes also exercise the slots and collections.
void NetapiSeeds()
{
    Seed("fuzz_netapi", 0, std::string("\x00\x10\x02\x05\x00\x02\x07\x01\x30\x01\x05\x02", 12));
    Seed("fuzz_netapi", 1,
         std::string("\x01\x20\x03\x05\x02\x03\x03"
                     "abc"
                     "\x02\x02\xff\x00\x40\x01\x05\x02",
                     17));
    Seed("fuzz_netapi", 2, std::string(64, '\x05'));
}

// Word lists, which also pass as decimal and hexadecimal key texts (fuzz_wordfilter).
void WordFilterSeeds()
{
    Seed("fuzz_wordfilter", 0, "# list\r\nDarn\n  free credits \n\nzut\n");
    Seed("fuzz_wordfilter", 1, "10983866365595156255732294372457862455473076627250211955248068652889623971437935929");
    Seed("fuzz_wordfilter", 2, "0aFFzz1g3");
}

void LogConfigSeeds() { Seed("fuzz_logcfg", 0, tfFuzzReadFile(TF_SOURCE_DIR "/LogConfig.cfg")); }
// The shipped settings file, and one whose values do not read as their settings' types.
void SettingsFileSeeds()
{
    Seed("fuzz_settingsfile", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/GlobalSettings.cfg"));
    Seed("fuzz_settingsfile", 1,
         "<Platform><QuitAfterTurns Type=\"u32\">abc</QuitAfterTurns></Platform><Application><UseThreading "
         "Type=\"oxBool\">maybe</UseThreading><ScreenWidth>-1</ScreenWidth></Application><Render><DisplayMode>"
         "NOSUCH</DisplayMode></Render>");
}
// The FileSystem table's text files: the first byte picks the reader (even: UTF-16, odd: 8-bit).
// A UTF-16 file with its little-endian mark and two lines, one in big-endian order, and an
// 8-bit file with CR LF line ends.
void TxtLinesSeeds()
{
    Seed("fuzz_txtlines", 0,
         std::string("\x00\xff\xfe"
                     "a\0b\0\n\0c\0",
                     11));
    Seed("fuzz_txtlines", 1,
         std::string("\x02\xfe\xff"
                     "\0x\0\n\0\xe9",
                     9));
    Seed("fuzz_txtlines", 2, "\x01first line\r\nsecond\r\n\nlast");
}
// Packets as the transport writes them: one whole message, then a message in two fragments.
void PacketSeeds()
{
    const u32 headerSize = rzsPacketHeader::s_GetSize();
    auto packet = [&](u8 type, u32 requestId, u8 count, u8 number, const std::string& payload) {
        rzsPacketHeader header;
        header.m_ServiceId = gServId_LOGIN;
        header.SetPacketType(type);
        header.SetRequestId(requestId);
        header.SetPartCount(count);
        header.SetPartNumber(number);
        header.SetPayloadLength((u32)payload.size());
        std::string out(headerSize, '\0');
        header.ToBuffer(reinterpret_cast<u8*>(out.data()), headerSize);
        return out + payload;
    };
    Seed("fuzz_packet", 0, packet(1, 7, 1, 1, "one whole message"));
    Seed("fuzz_packet", 1, packet(3, 8, 2, 1, "first half, ") + packet(3, 8, 2, 2, "second half"));
}

// The bytes of the "hex" lines of a golden file.
std::string GoldenBytes(const fs::path& file)
{
    std::istringstream in(tfFuzzReadFile(file.c_str()));
    std::string line, bytes;
    while (std::getline(in, line))
    {
        if (line.rfind("hex ", 0) != 0)
            continue;
        std::istringstream hex(line.substr(4));
        unsigned value = 0;
        while (hex >> std::hex >> value)
            bytes += static_cast<char>(value);
    }
    return bytes;
}

// The service messages of the wire tests, each addressed to every service (first
// byte), and the golden messages of the main-menu (69, index 3), trading (37,
// index 4), city-update (3, index 5) and client-update (7, index 6) services
// addressed to their service.
void RpcSeeds()
{
    int number = 0;
    for (const auto& entry : fs::directory_iterator(TF_SOURCE_DIR "/Game/Dev/GameNetwork/idl/tests/data"))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string message = tfFuzzReadFile(entry.path().c_str());
        for (char service = 0; service < 8; ++service)
            Seed("fuzz_rpc", number++, std::string(1, service) + message);
    }
    const std::pair<const char*, char> folders[] = {{"mnu/msg", '\x03'}, {"tra/msg", '\x04'}};
    for (const auto& [folder, service] : folders)
    {
        std::vector<fs::path> files;
        for (const auto& entry :
             fs::directory_iterator(fs::path(TF_SOURCE_DIR "/Game/Dev/GameNetwork/idl/tests/data") / folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            Seed("fuzz_rpc", number++, std::string(1, service) + GoldenBytes(file));
    }
    // The city-update (index 5) and client-update (index 6) messages share one folder.
    std::vector<fs::path> updates;
    for (const auto& entry : fs::directory_iterator(TF_SOURCE_DIR "/Game/Dev/GameNetwork/idl/tests/data/upd/msg"))
        updates.push_back(entry.path());
    std::sort(updates.begin(), updates.end());
    for (const fs::path& file : updates)
    {
        const bool city = file.filename().string().rfind("vkUpdateCityService.", 0) == 0;
        Seed("fuzz_rpc", number++, std::string(1, city ? '\x05' : '\x06') + GoldenBytes(file));
    }
}

// The value records' golden files, each offered to every record type (first byte).
void RecordSeeds()
{
    int number = 0;
    std::vector<fs::path> files;
    for (const char* folder : {"mnu", "tra", "upc"})
        for (const auto& entry :
             fs::directory_iterator(fs::path(TF_SOURCE_DIR "/Game/Dev/GameNetwork/idl/tests/data") / folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const std::string bytes = GoldenBytes(file);
        // One seed per reader of fuzz_records (its first byte picks the reader).
        for (char type = 0; type < 45; ++type)
            Seed("fuzz_records", number++, std::string(1, type) + bytes);
    }
}

// Update-item texts as the items write them, each offered to every item (first byte).
void BatchItemSeeds()
{
    const std::string texts[] = {"pl1",     "12;3;Ann;Big Town;L3", "12",   std::string("10;20;300;\x02", 10),
                                 "12;4500", "12;3;;city1;",         "-1;5", "1;2;70000;A"};
    int number = 0;
    for (const std::string& text : texts)
        for (char item = 0; item < 5; ++item)
            Seed("fuzz_batchitems", number++, std::string(1, item) + text);
}

// A small picture with a gradient, written as DDS and as TGA.
void ImageSeeds()
{
    using namespace DirectX;
    ScratchImage image;
    if (FAILED(image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 4, 1, 1)))
        return;
    for (size_t i = 0; i < image.GetPixelsSize(); ++i)
        image.GetPixels()[i] = (uint8_t)(i * 7);
    Blob dds;
    if (SUCCEEDED(SaveToDDSMemory(image.GetImages(), image.GetImageCount(), image.GetMetadata(), DDS_FLAGS_NONE, dds)))
        Seed("fuzz_image", 0, std::string((const char*)dds.GetBufferPointer(), dds.GetBufferSize()));
    Blob tga;
    if (SUCCEEDED(SaveToTGAMemory(*image.GetImage(0, 0, 0), tga)))
        Seed("fuzz_image", 1, std::string((const char*)tga.GetBufferPointer(), tga.GetBufferSize()));
    // A small volume of four slices.
    ScratchImage volume;
    if (FAILED(volume.Initialize3D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 4, 1)))
        return;
    for (size_t i = 0; i < volume.GetPixelsSize(); ++i)
        volume.GetPixels()[i] = (uint8_t)(i * 5);
    Blob volumeDds;
    if (SUCCEEDED(SaveToDDSMemory(volume.GetImages(), volume.GetImageCount(), volume.GetMetadata(), DDS_FLAGS_NONE,
                                  volumeDds)))
        Seed("fuzz_image", 2, std::string((const char*)volumeDds.GetBufferPointer(), volumeDds.GetBufferSize()));
}
// Play lists as the game saves them, and the same text with Windows line ends.
void M3uSeeds()
{
    sdpPlayList list;
    list.AddTrack("Theme", "\\music\\theme.ogg", 180, true);
    list.AddTrack("", "plain.ogg", 0, true);
    list.AddTrack("Rain, heavy", "Data/Sound/rain.ogg", -1, true);
    const std::string text = list.WriteText();
    Seed("fuzz_m3u", 0, text);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Seed("fuzz_m3u", 1, crlf);
}

// WAV images of the sound tests (16-bit stereo, 8-bit mono) and a short Ogg file.
void WavSeeds()
{
    const std::vector<uint8_t> stereo = tfSound::Wav(22050, 2, 64);
    Seed("fuzz_wav", 0, std::string(stereo.begin(), stereo.end()));
    const std::vector<uint8_t> mono = tfSound::Wav(8000, 1, 100, 0.25f, 8);
    Seed("fuzz_wav", 1, std::string(mono.begin(), mono.end()));
    if (tfSound::WriteOgg("seed.ogg", 8000, 1, 400))
        Seed("fuzz_wav", 2, tfFuzzReadFile("seed.ogg"));
}

void TagSeeds()
{
    ctTagManager tags;
    tfFuzzDeclareTags(tags);
    ctTagSearch search;
    search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true);
    search.AddRequest("A", ctTagRequest::ctETagMode_OPTIONAL, false);
    search.AddRequest("B", ctTagRequest::ctETagMode_EXCLUDE, true);
    oxStreamBin searchStream;
    searchStream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    search.Serialize(searchStream);
    Seed("fuzz_tagsearch", 0, Bytes(searchStream));

    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto saved = std::make_shared<oxStreamBin>();
    saved->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave save(30, 0);
        save.SetStream(saved);
        tags.Serialize(*saved, save);
        ctTagContainer container;
        container.SetTagsFromText("A1 A2 B");
        container.SerializeTags(*saved, save);
    }
    Seed("fuzz_tagmanager", 0, Bytes(*saved));
    tags.Stop();
}
} // namespace

// A vertex and a pixel shader with buffers, a nested struct, a texture and semantics.
void ShaderSeeds()
{
    const char* const sources[] = {
        R"(
struct Light { float3 dir; float power; };
cbuffer Frame : register(b1) { float4x4 view; Light light; float weights[3]; };
struct VIn { float3 pos : POSITION; float2 uv : TEXCOORD0; float3 n : NORMAL; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float3 n : NORMAL; };
VOut main(VIn v)
{
    VOut o;
    o.pos = mul(float4(v.pos, 1), view);
    o.uv = v.uv;
    o.n = v.n * light.power * weights[1];
    return o;
}
)",
        R"(
Texture2D tex : register(t0);
SamplerState smp : register(s0);
cbuffer Tint : register(b0) { float4 tint; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
float4 main(VOut i) : SV_Target { return tex.Sample(smp, i.uv) * tint; }
)"};
    const char* const targets[] = {"vs_5_0", "ps_5_0"};
    for (int n = 0; n < 2; ++n)
    {
        ID3DBlob* code = nullptr;
        ID3DBlob* errors = nullptr;
        if (SUCCEEDED(D3DCompile(sources[n], strlen(sources[n]), "seed.hlsl", nullptr, nullptr, "main", targets[n], 0,
                                 0, &code, &errors)) &&
            code)
            Seed("fuzz_shader", n, std::string((const char*)code->GetBufferPointer(), code->GetBufferSize()));
        else
            fprintf(stderr, "shader seed %d: %s\n", n,
                    errors ? (const char*)errors->GetBufferPointer() : "no compiler output");
        if (code)
            code->Release();
        if (errors)
            errors->Release();
    }
}

// An effect source (first byte 0) and the container it compiles to (first byte 1).
void EffectSeeds()
{
    const std::string source = R"(
float4x4 WorldViewProj < string UIName = "wvp"; >;
float Alpha = 0.5f;
int OmniCount = 2;
Texture2D DiffTex;
SamplerState DiffSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
#define SCALE(x) ((x) * 2)
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos = mul(float4(p, 1), WorldViewProj);
    o.uv = uv;
    return o;
}
float4 PS(VOut i) : SV_Target { return DiffTex.Sample(DiffSampler, i.uv) * Alpha * SCALE(OmniCount); }
technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND VS();
        SetPixelShader(CompileShader(ps_5_0, PS()));
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
)";
    Seed("fuzz_fx", 0, std::string(1, '\0') + source);
    const D3D_SHADER_MACRO macros[] = {{"VS_COMPILE_COMMAND", "VertexShader = compile vs_5_0"}, {nullptr, nullptr}};
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    if (SUCCEEDED(D3DCompile(source.data(), source.size(), "seed.fx", macros, nullptr, nullptr, "fx_5_0", 0x1000, 0,
                             &code, &errors)) &&
        code)
        Seed("fuzz_fx", 1,
             std::string(1, '\1') + std::string((const char*)code->GetBufferPointer(), code->GetBufferSize()));
    else
        fprintf(stderr, "effect seed: %s\n", errors ? (const char*)errors->GetBufferPointer() : "no compiler output");
    if (code)
        code->Release();
    if (errors)
        errors->Release();
    // A real compiled effect with one byte changed (the harness's own effect, mode 2).
    Seed("fuzz_fx", 2, std::string("\2\0\x10\x07", 4));
    // A cache file of a few compiled bytes that depends on one include.
    oxVString dependencies;
    dependencies.push_back(oxString("inc.fxh"));
    dependencies.push_back(oxString("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    Seed("fuzz_fx", 3, std::string(1, '\3') + WrapperDx11::EffectFactory::MakeCacheBytes("DXBC", dependencies));
}

// Annotation lists of the test effect of the game's parameters: names and values by lines.
void ShaderParamSeeds()
{
    Seed("fuzz_shaderparams", 0, "Default\n255,0,0");
    Seed("fuzz_shaderparams", 1, "Format\nDXT5\nDefault\n10;20;30,40");
    Seed("fuzz_shaderparams", 2, "Default\n300,0,999\nOdd");
}

// The program's preloading list, and lines of every kind the reader meets.
void PreloadingSeeds()
{
    Seed("fuzz_preloading", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/Preloading.txt"));
    Seed("fuzz_preloading", 1, "a.png.l8\r\n../b.png\n/c.png\nd.sgbin\ne.sgbin.l8\n\n  f.PNG  \nC:g.png\nh.dds");
}

// Environment files: every element of the form, a key list shorter than the day's, and
// values the reader refuses.
void IconAtlasSeeds()
{
    Seed("fuzz_iconatlas", 0,
         "<Atlas><TextureWidth>256</TextureWidth><TextureHeight>128</TextureHeight><IconMaxCountWidth>4"
         "</IconMaxCountWidth><IconMaxCountHeight>2</IconMaxCountHeight><IconNames>house;shop;;factory; park  x"
         "</IconNames></Atlas>");
    Seed("fuzz_iconatlas", 1,
         "<Atlas><TextureWidth>64</TextureWidth><TextureHeight>64</TextureHeight><IconMaxCountWidth>0"
         "</IconMaxCountWidth><IconMaxCountHeight>2</IconMaxCountHeight><IconNames>a</IconNames></Atlas>");
    Seed("fuzz_iconatlas", 2,
         "<Atlas><TextureWidth>3</TextureWidth><TextureHeight>5</TextureHeight><IconMaxCountWidth>7"
         "</IconMaxCountWidth><IconMaxCountHeight>1</IconMaxCountHeight><IconNames>;;\t\n;a;a</IconNames></Atlas>");
}

void EnvironmentSeeds()
{
    Seed("fuzz_environment", 0,
         "<Environment><Sequence><Track><Start>0</Start><End>1</End><Keys><Key><Multiplier>1.2</Multiplier>"
         "<SunColor>1 0.5 0.75 1</SunColor><HGg>0.9</HGg><HazeColor>1 1 1 1</HazeColor><SunSize>0.00001</SunSize>"
         "<AmbientCubemap>Data/Engine/rnl_cross.dds // day</AmbientCubemap><BlurPass>3</BlurPass>"
         "<TreesBlurPass>-1</TreesBlurPass><ReflectionMap>Data/Engine/DefaultCubemap.dds</ReflectionMap>"
         "<MoonBlending>0.5</MoonBlending><StarsBrightness>1</StarsBrightness></Key><Key/><Key/><Key/><Key/>"
         "<Key/><Key/><Key/><Key/><Key/><Key/></Keys></Track></Sequence>"
         "<SunCourse><RiseAngle>10</RiseAngle><Elevation>40</Elevation><IsInSouthHemisphere>true"
         "</IsInSouthHemisphere></SunCourse><MoonCourse><RiseAngle>90</RiseAngle><Elevation>0</Elevation>"
         "</MoonCourse><Weather><Wind>1 1 0</Wind></Weather></Environment>");
    Seed("fuzz_environment", 1,
         "<E><sequence><track><start>0.5</start><end>0.5</end><keys><k/><k/></keys></track></sequence></E>");
    Seed("fuzz_environment", 2,
         "<E><Sequence><Track><Keys><K><Multiplier>nan</Multiplier><BlurPass>2.5</BlurPass></K></Keys></Track>"
         "</Sequence><Weather><Wind>1 2</Wind></Weather><SunCourse><IsInSouthHemisphere>maybe"
         "</IsInSouthHemisphere></SunCourse></E>");
}

// Cube-map listings: a whole environment in both slash forms, a duplicate, unmarked names and
// names leaving the sky's folder.
void SkyEnvironmentSeeds()
{
    Seed("fuzz_skyenv", 0,
         "Data/Gfx/Sky/Cubemaps/Clear_day.dds\nData\\Gfx\\Sky\\Cubemaps\\Clear_sunset.dds\n"
         "data/gfx/sky/cubemaps/Clear_NIGHT.dds\nData/Gfx/Sky/Cubemaps/Clear_sunrise.dds\n"
         "Data/Gfx/Sky/Cubemaps/Clear_env.xml\nData/Gfx/Sky/Cubemaps/clear_day.dds");
    Seed("fuzz_skyenv", 1,
         "Data/Gfx/Sky/Cubemaps/readme.txt\nData/Gfx/Sky/Cubemaps/_day.\n_night.\n"
         "Data/Gfx/Sky/Cubemaps/../../../Config/Evil_day.dds\n/etc/x_env.xml\nData/Gfx/Other/Far_day.dds");
}

// Tree models behind their reader byte (0, then the size byte 255: the model's own size) and
// wind settings behind theirs (1).
void SptSeeds()
{
    const char* trees[] = {TF_SOURCE_DIR "/Data/Gfx/Trees/Sample/oak.spt",
                           TF_SOURCE_DIR "/Data/Gfx/Trees/Sample/b_bush.spt",
                           TF_SOURCE_DIR "/Game/Dev/GameGraphics/SpeedTree/tests/data/two_strips.spt",
                           TF_SOURCE_DIR "/Game/Dev/GameGraphics/SpeedTree/tests/data/broken.spt"};
    int n = 0;
    for (const char* tree : trees)
        Seed("fuzz_spt", n++, std::string("\0\xff", 2) + tfFuzzReadFile(tree));
    Seed("fuzz_spt", n++,
         std::string("\0\x08", 2) + "SPT 1\nleafmesh 1 1 0 0 1 1\nleaves 1024\nbranch 32 32 4\nfrond 64\n");
    Seed("fuzz_spt", n++, "\x01" + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Engine/Trees/SpeedWind.ini"));
    Seed("fuzz_spt", n++, "\x01NumWindMatrices = 40\nDirection = 0 0 0\n");
}

// The interface tests' movie descriptions.
void MovieSeeds()
{
    Seed("fuzz_movie", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Core/CoreInterface/tests/data/main.txt"));
    Seed("fuzz_movie", 1, tfFuzzReadFile(TF_SOURCE_DIR "/Platform/Compat/GFx/tests/data/panel.txt"));
    Seed("fuzz_movie", 2,
         tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Appli/AppliGame/tests/data/clickpanel.txt"));
}

// Connector and lane-graph chunks as the tests' writers saved them, behind
// the byte that picks their reader.
void ConnectorSeeds()
{
    const char* files[4] = {
        TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTransport/tests/data/connector_junction_v1.bin",
        TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTransport/tests/data/connector_line_v2.bin",
        TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTransport/tests/data/connector_plug_v5.bin",
        TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTrack/tests/data/lane_graph_save37.bin",
    };
    for (int i = 0; i < 4; ++i)
        Seed("fuzz_connector", i, std::string(1, (char)i) + tfFuzzReadFile(files[i]));
}

// Simulation save chunks as the tests' writers saved them, behind the byte that
// picks their reader.
void SimChunkSeeds()
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "Sim/SimAlert/tests/data/alert_v0.bin"},
        {1, "Sim/SimAlert/tests/data/alert_component_v0.bin"},
        {2, "Sim/SimAlert/tests/data/alert_manager_v0.bin"},
        {3, "Sim/SimBase/tests/data/grid_manager_v0.bin"},
        {3, "Sim/SimBase/tests/data/grid_manager_v1.bin"},
        {3, "Sim/SimBase/tests/data/grid_manager_v2.bin"},
        {4, "Sim/SimTrack/tests/data/track_params_v1.bin"},
        {5, "Sim/SimTrack/tests/data/track_pattern_v0.bin"},
        {10, "Sim/SimTourist/tests/data/stoStay_v1.bin"},
        {11, "Sim/SimTourist/tests/data/stoTouristProfile_v0.bin"},
        {12, "PluginEngine/PluginEngineSim/tests/data/main_chunk_v4.bin"},
        {19, "Sim/DodIvod/tests/data/timer_v5.bin"},
        {19, "Sim/DodIvod/tests/data/timer_v4.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/") + f.file;
        Seed("fuzz_simchunks", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // The level chunks follow the id of the level component, as the save registered it.
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto ids = std::make_shared<oxStreamBin>();
    ids->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    save.SetStream(ids);
    int component = 0;
    save.RegisterObject(&component);
    for (const char* file : {"level_v0.bin", "level_v1.bin", "level_v2.bin"})
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimLevel/tests/data/") + file;
        Seed("fuzz_simchunks", n++, std::string(1, (char)6) + Bytes(*ids) + tfFuzzReadFile(path.c_str()));
    }
    // The plug-in's lists follow the ids of the components their reader registers.
    const struct
    {
        char reader;
        u32 ids;
        const char* file;
    } lists[] = {
        {7, 2, "gem_tourist_list_v0.bin"},
        {8, 2, "gem_tourism_building_list_v0.bin"},
        {9, 3, "ski_transport_lists_v1.bin"},
    };
    for (const auto& list : lists)
    {
        std::string seed(1, list.reader);
        for (u32 id = 1; id <= list.ids; ++id)
            seed.append((const char*)&id, 4);
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + list.file;
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile(path.c_str()));
    }
    // Gem tourists, behind the ids of a tourism building and another tourist.
    for (const char* file : {"gem_tourist_v3.bin", "gem_tourist_v2.bin", "gem_tourist_v1.bin"})
    {
        std::string seed(1, (char)14);
        for (u32 id = 1; id <= 2; ++id)
            seed.append((const char*)&id, 4);
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + file;
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile(path.c_str()));
    }
    // Tourism buildings, behind the ids of a tourist and another building.
    for (const char* file : {"gem_building_v3.bin", "gem_building_v2.bin", "gem_building_v1.bin"})
    {
        std::string seed(1, (char)15);
        for (u32 id = 1; id <= 2; ++id)
            seed.append((const char*)&id, 4);
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + file;
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile(path.c_str()));
    }
    // An older stay, behind the ids of no hotel and no entrance.
    Seed("fuzz_simchunks", n++,
         std::string(1, (char)10) + std::string(8, '\0') +
             tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTourist/tests/data/stoStay_v0.bin"));
    // A ski line behind the ids of a tourist, a building and another line; a ski
    // section behind the id of another line; a ski slope.
    const struct
    {
        char reader;
        u32 ids;
        const char* file;
    } ski[] = {{16, 3, "ski_line_v7.bin"}, {17, 1, "ski_section_v2.bin"}, {18, 0, "ski_slope_v0.bin"}};
    for (const auto& chunk : ski)
    {
        std::string seed(1, chunk.reader);
        for (u32 id = 1; id <= chunk.ids; ++id)
            seed.append((const char*)&id, 4);
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + chunk.file;
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile(path.c_str()));
    }
    // Ski path contexts of every version, and gauge steps.
    for (const char* file : {"ski_path_context_v0.bin", "ski_path_context_v1.bin", "ski_path_context_v2_steps_v0.bin",
                             "ski_path_context_v2_steps_v1.bin", "ski_path_context_v3.bin", "ski_path_context_v4.bin"})
        Seed("fuzz_simchunks", n++,
             std::string(1, (char)20) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + file)
                         .c_str()));
    for (const char* file : {"ski_gauge_step_v0.bin", "ski_gauge_step_v1.bin", "ski_gauge_step_v2.bin"})
        Seed("fuzz_simchunks", n++,
             std::string(1, (char)21) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + file)
                         .c_str()));
    // Tourism set chunks of every version behind the ids of a hotel and a park
    // entrance; the golden files start with the ids their tests register (11 words,
    // hotel 4 and entrance 5; version 10: 9 words, hotel 3 and entrance 4).
    for (u32 version = 1; version <= 10; ++version)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTourist/tests/data/") +
                                 "stoTouristSet_v" + std::to_string(version) + ".bin";
        const std::string file = tfFuzzReadFile(path.c_str());
        const u32 registered = version == 10 ? 9u : 11u;
        const u32 ids[2] = {version == 10 ? 3u : 4u, version == 10 ? 4u : 5u};
        if (file.size() < registered * 4u)
            continue;
        Seed("fuzz_simchunks", n++,
             std::string(1, (char)22) + std::string((const char*)ids, sizeof(ids)) + file.substr(registered * 4u));
    }
    // Ski domain manager chunks behind the ids of a building (the golden's hotel) and a tourist.
    for (u32 version = 1; version <= 7; ++version)
    {
        std::string seed(1, (char)23);
        for (u32 id : {1u, 3u})
            seed.append((const char*)&id, 4);
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/"
                                      "ski_domain_v") +
            std::to_string(version) + ".bin";
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile(path.c_str()));
    }
    // A domain resource record, and domain paths of every version after the id of one connector.
    const std::string domainData = TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/";
    Seed("fuzz_simchunks", n++,
         std::string(1, (char)24) + tfFuzzReadFile((domainData + "ski_domain_resource_v1.bin").c_str()));
    for (const char* file : {"ski_domain_path_v0.bin", "ski_domain_path_v1.bin", "ski_domain_path_v2.bin"})
    {
        const u32 id = 1;
        Seed("fuzz_simchunks", n++,
             std::string(1, (char)25) + std::string((const char*)&id, 4) + tfFuzzReadFile((domainData + file).c_str()));
    }
    // The tourism rules' chunks of every version behind the ids of a tourist, a
    // hotel and an activity; their records; the beach gem's chunks.
    for (u32 version = 1; version <= 6; ++version)
    {
        std::string seed(1, (char)27);
        for (u32 id = 1; id <= 3; ++id)
            seed.append((const char*)&id, 4);
        const std::string file = "beach_tourism_chunk_v" + std::to_string(version) + ".bin";
        Seed("fuzz_simchunks", n++, seed + tfFuzzReadFile((domainData + file).c_str()));
    }
    const struct
    {
        char reader;
        const char* file;
    } beach[] = {{28, "beach_tourism_info_v2.bin"},
                 {28, "beach_tourism_info_v1.bin"},
                 {29, "beach_tourism_immigration_info_v1.bin"},
                 {30, "beach_gem_chunk_v1.bin"},
                 {30, "beach_gem_chunk_v0.bin"}};
    for (const auto& chunk : beach)
        Seed("fuzz_simchunks", n++, std::string(1, chunk.reader) + tfFuzzReadFile((domainData + chunk.file).c_str()));
    // The ski gem manager's chunk (version 2), and GEMSKI command records.
    Seed("fuzz_simchunks", n++, std::string(1, (char)31) + tfFuzzReadFile((domainData + "SkiGemChunkV2.bin").c_str()));
    for (const char* record :
         {"<Command>GEMSKI<FrameID>1</FrameID><Plugin>GemSki</Plugin><CommandType>DECCOUNTER</CommandType>"
          "<Mode>Snow</Mode><Value>4294967291</Value></Command>",
          "<Command>GEMSKI<CommandType>99</CommandType><Mode></Mode><Value>-1</Value></Command>"})
        Seed("fuzz_simchunks", n++, std::string(1, (char)32) + record);
    // Skier profiles of a gem parameter file.
    Seed("fuzz_gemcfg", 0,
         "<GemSki><SkierProfiles><SkierProfile>Racer<SkierLevel>Black</SkierLevel><FunRange>10,20</FunRange>"
         "<FatigueRange>0,50</FatigueRange><RiskRange>5,6</RiskRange><DebugColor>1,2,3,4</DebugColor>"
         "</SkierProfile><SkierProfile>Family</SkierProfile><SkierProfile>Racer</SkierProfile>"
         "</SkierProfiles></GemSki>");
    Seed("fuzz_gemcfg", 1, "<GemBeach><SkierProfiles/><Params/></GemBeach>");
    // Tourism settings (first byte 0) and scenario files (first byte 1) of a domain.
    const char* const tourismFiles[2] = {"GemBeachTourism.cfg", "GemBeachTourismScenarii.xml"};
    for (int kind = 0; kind < 2; ++kind)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Data/Config/") + tourismFiles[kind];
        Seed("fuzz_tourismcfg", kind, std::string(1, (char)kind) + tfFuzzReadFile(path.c_str()));
    }
    Seed("fuzz_gemcfg", 2, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/GemSki.cfg"));
    Seed("fuzz_gemcfg", 3, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/GemBeach.cfg"));
    Seed("fuzz_gemcfg", 4,
         "<GemSki><SlopeRange><Green>5,5</Green><Red>nan,1e40</Red></SlopeRange><SkiParams><SkierLevel>7"
         "</SkierLevel><SkierLevel>Revert<Green><Fun>2</Fun></Green></SkierLevel></SkiParams>"
         "<VehicleParams><Ski><Energy>-1</Energy></Ski><Boat/></VehicleParams></GemSki>");
}

// Command files as the command manager's writer recorded them.
void CommandSeeds()
{
    Seed("fuzz_commands", 0,
         tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Appli/AppliGame/tests/data/Commands.xml"));
    Seed("fuzz_commands", 1,
         tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Appli/AppliGame/tests/data/UIMouseClick.Commands.xml"));
    // The replay state check with its debug texts, and the two line commands.
    Seed("fuzz_commands", 2,
         "<Command>SIMSTATE<FrameID>3</FrameID><StepID>2147483647</StepID>"
         "<Hash>0123456789ABCDEF0123456789ABCDEF01234567</Hash><Turn>2</Turn><Step>-3</Step>"
         "<State><![CDATA[<SimState><HistoCity/></SimState>]]></State><Log><![CDATA[a]]>]]></Log></Command>"
         "<Command>BUS<FrameID>4</FrameID><Action>BUSLINEDESTROY</Action><BusLineName>12</BusLineName>"
         "<LineType></LineType></Command><Command>METRO<FrameID>5</FrameID><Action>7</Action>"
         "<MetroLineName>-3</MetroLineName><LineType>Tram</LineType></Command>");
}

// The shipped sample layout files, a derived file whose base is not there and a
// sub-layout that includes the file being read.
void LayoutFileSeeds()
{
    int n = 0;
    for (const char* name : {"SampleHouse_base.layout", "SampleHouse_derived.layout", "SampleHouse_low.layout",
                             "SampleGarden.layout", "SamplePorch.sublayout"})
        Seed("fuzz_layout_file", n++,
             tfFuzzReadFile((std::string(TF_SOURCE_DIR "/Data/Design/Layout/") + name).c_str()));
    Seed("fuzz_layout_file", n++,
         "<Layout><LayoutEntry><ID>Self</ID><Type>SUBLAYOUT</Type><SubLayout><Filename>data/fuzz/input.layout"
         "</Filename></SubLayout><CollisionBox><Type>FROMAABB</Type><Min>-1 -1 0</Min><Max>1 1 1</Max>"
         "</CollisionBox></LayoutEntry></Layout>");
    Seed("fuzz_layout_file", n++,
         "<Layout><BaseFileName>data/design/layout/none.layout</BaseFileName><LayoutEntry><ID>A</ID>"
         "<Type>TRACK</Type><Control>HERIT</Control></LayoutEntry><LayoutEntry><ID>B</ID><Type>PLUG</Type>"
         "<Control>REMOVE</Control></LayoutEntry></Layout>");
}

// The sample conversion file of the layout tests, one action of each converter
// and filter, and an action that names no converter.
void LayoutConversionSeeds()
{
    int n = 0;
    Seed("fuzz_layout_conversion", n++,
         tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimLayout/tests/data/convert_sample.conversion"));
    for (const char* action :
         {"<Action>MOVEREPLACE<Type>TREE</Type><Filter>ONLYEXTERN</Filter><Move>0.5</Move></Action>",
          "<Action>MOVEREPLACE<Type>TREE</Type><Filter>ONLYGROUP</Filter><Scale>1</Scale></Action>",
          "<Action>MOVEREPLACE<Type>LINEAR</Type><To>gfx/new.sgbin</To></Action>",
          "<Action>MOVEREPLACE<Type>FURNITURE</Type><From>#fuzz_a</From><To>#fuzz_b</To></Action>",
          "<Action>MOVEREPLACE<Type>SUBLAYOUT</Type><Move>1</Move></Action>",
          "<Action>DELETE<Type>FURNITURE</Type><From>#FUZZ_B</From></Action>", "<Action>move</Action>"})
        Seed("fuzz_layout_conversion", n++, std::string("<LayoutConversion>") + action + "</LayoutConversion>");
}

// Records of prototypes made from class files, as the prototype database stores them.
void PrototypeRecordSeeds()
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    tfFuzzEntityWorld world;
    size_t count = 0;
    const char* const* texts = tfFuzzPrototypeTexts(count);
    for (size_t i = 0; i < count; ++i)
    {
        oxXML document;
        const std::string name = "#seed" + std::to_string(i);
        ceEntityPrototype* prototype =
            document.Parse(texts[i]) ? world.manager.CreatePrototypeFromXML(name.c_str(), &document) : nullptr;
        if (!prototype)
            continue;
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        prototype->Serialize(name.c_str(), out);
        Seed("fuzz_protorecord", (int)i, Bytes(out));
    }
}

// City saves from the save writer: streamed, one-piece and plain.
void CitySaveSeeds()
{
    tfFuzzCityPart world, live;
    world.m_vData = {1, 2, 3};
    world.m_vScene = {10, 20, 30, 40};
    live.m_vScene = {5};
    amaSceneFile file;
    tfFuzzBindCity(file, world, live);
    int n = 0;
    for (s32 version : {37, 36, 35, 20, 8})
    {
        file.SetSaveVersion(version);
        if (!file.SaveScene("seed.sav", 0, true, nullptr, 0))
            continue;
        Seed("fuzz_citysave", n++, tfFuzzReadFile("seed.sav"));
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_Root = argv[1];
    tfFuzzSetUpProperties(true);
    XmlSeeds();
    SimChunkSeeds();
    CommandSeeds();
    IniSeeds();
    LocSeeds();
    WideTextSeeds();
    PropertySeeds();
    SaveSeeds();
    ZipSeeds();
    PackSeeds();
    LogConfigSeeds();
    SettingsFileSeeds();
    TxtLinesSeeds();
    NetapiSeeds();
    ScriptApiSeeds();
    WordFilterSeeds();
    PacketSeeds();
    RpcSeeds();
    RecordSeeds();
    BatchItemSeeds();
    ImageSeeds();
    M3uSeeds();
    WavSeeds();
    TagSeeds();
    ShaderSeeds();
    EffectSeeds();
    ShaderParamSeeds();
    PreloadingSeeds();
    EnvironmentSeeds();
    SkyEnvironmentSeeds();
    IconAtlasSeeds();
    SptSeeds();
    MovieSeeds();
    ConnectorSeeds();
    tfFuzzTransportSeeds(&Seed);
    tfFuzzPolygonSeeds(&Seed);
    tfFuzzPlayerSeeds(&Seed);
    tfFuzzBudgetSeeds(&Seed);
    tfFuzzBudgetAgentSeeds(&Seed);
    tfFuzzFirmStatsSeeds(&Seed);
    tfFuzzCultureSeeds(&Seed);
    tfFuzzCityManagerSeeds(&Seed);
    tfFuzzResourceSeeds(&Seed);
    tfFuzzLightSeeds(&Seed);
    tfFuzzSceneNodeSeeds(&Seed);
    tfFuzzSgbinSeeds(&Seed);
    tfFuzzMotionSeeds(&Seed);
    tfFuzzSigraphSeeds(&Seed);
    tfFuzzMegaTileSeeds(&Seed);
    tfFuzzMeshSeeds(&Seed);
    tfFuzzFontSeeds(&Seed);
    tfFuzzParticleSeeds(&Seed);
    tfFuzzLayerSeeds(&Seed);
    tfFuzzNetworkLayerSeeds(&Seed);
    tfFuzzCitizenSeeds(&Seed);
    tfFuzzConstructionSeeds(&Seed);
    tfFuzzFoundationSeeds(&Seed);
    tfFuzzGroundSeeds(&Seed);
    tfFuzzCityBonusSeeds(&Seed);
    tfFuzzLayoutSaveSeeds(&Seed);
    tfFuzzSectionLayoutSeeds(&Seed);
    tfFuzzVertexBufferSeeds(&Seed);
    tfFuzzSurfaceOperationSeeds(&Seed);
    tfFuzzExpandSeeds(&Seed);
    tfFuzzHistorySeeds(&Seed);
    tfFuzzTourismSeeds(&Seed);
    tfFuzzGemSectionSeeds(&Seed);
    tfFuzzGemHistorySeeds(&Seed);
    Seed("fuzz_scenecreation", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Level/Sample/City.cfg"));
    // Lines whose stops read, name no entry, repeat one or stand beside a placement.
    Seed("fuzz_scenecreation", 1,
         std::string("<GAME><SceneDimension>100 100 1</SceneDimension><SerializableEntities>"
                     "<XML Id=\"A\" Position=\"1 2\">S.class</XML><XML Id=\"B-2\">S.class</XML>"
                     "<XML Id=\"A\">S.class</XML><XML Stops=\"A B-2\">L.class</XML>"
                     "<XML Stops=\"A,C\">L.class</XML><XML Stops=\"B-2 A B-2\">L.class</XML>"
                     "<XML Stops=\"A B-2\" Position=\"0 0\">L.class</XML></SerializableEntities></GAME>"));
    // The landscape goldens, each behind the selector byte of its reader (0 raw, 1 raw with the
    // samples skipped, 2 difference, 3 offset map, 4 vertex pool, 5 index pool).
    const std::pair<char, const char*> landscape[] = {{0, "heightmap_raw_v1.bin"},        {1, "heightmap_raw_v1.bin"},
                                                      {2, "heightmap_difference_v0.bin"}, {3, "offsetmap_v1.bin"},
                                                      {4, "vertexmanager_v1.bin"},        {5, "indexmanager_v1.bin"}};
    int landscapeSeed = 0;
    for (const auto& [selector, file] : landscape)
        Seed("fuzz_landscape_maps", landscapeSeed++,
             std::string(1, selector) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Landscape/tests/data/") + file).c_str()));
    // The golden terraforming records behind the byte that selects their version (v - 2).
    int terraSeed = 0;
    for (const char version : {2, 3, 4, 5})
        Seed("fuzz_terraforming", terraSeed++,
             std::string(1, (char)(version - 2)) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Landscape/tests/data/terraforming_v") +
                      std::to_string(version) + ".bin")
                         .c_str()));
    // The landscape file goldens behind their first byte (bit 0: the full map kept, bit 1: the
    // textures read into a container).
    int landFileSeed = 0;
    for (const char* file : {"landscape_v2.bin", "landscape_v3.bin", "landscape_v4.bin"})
        for (const char keep : {0, 1, 2, 3})
            Seed("fuzz_landscape_file", landFileSeed++,
                 std::string(1, keep) +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Landscape/tests/data/") + file).c_str()));
    tfFuzzLandscapeFileSeeds(&Seed, landFileSeed);
    // The shipped level-of-detail files joined by 0xFF bytes, and the same with a broken vehicle file.
    {
        std::string files;
        for (const char* name : {"lod_vehicle.xml", "lod_building.xml", "lod_character.xml", "lod_furniture.xml",
                                 "lod_selection_building.xml"})
            files += (files.empty() ? "" : "\xFF") +
                     tfFuzzReadFile((std::string(TF_SOURCE_DIR "/Data/Config/RenderSettings/") + name).c_str());
        Seed("fuzz_lodfiles", 0, files);
        Seed("fuzz_lodfiles", 1, "<LodSettings><Lod><0>0.9</Lod>" + files.substr(files.find('\xFF')));
    }
    // The shipped advertisement list, one with two formats and bad entries, and a broken one.
    {
        const std::string shipped = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Commercials/pdm.xml");
        Seed("fuzz_commercials", 0, shipped);
        Seed("fuzz_commercials", 1,
             "<A><C><Filename>wide_a.jpg</Filename><Part>0.25</Part></C><C><FILENAME>wide_b.jpg</FILENAME>"
             "<part>0.75</part></C><C><Filename>big_c.jpg</Filename><Part>0.5</Part></C><C><Filename>../x_d.jpg"
             "</Filename><Part>1</Part></C><C><Filename>plain.jpg</Filename><Part>1</Part></C><C><Filename>"
             "big_e.jpg</Filename><Part>-1</Part></C></A>");
        Seed("fuzz_commercials", 2, shipped.substr(0, shipped.size() / 2));
    }
    // Camera records: the golden two-key record, a new record's bytes (no key) and the golden
    // one cut in its second key.
    {
        const std::string twoKeys =
            tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameGraphics/VideoRecorder/tests/data/two_keys.camera");
        Seed("fuzz_camera_record", 0, twoKeys);
        Seed("fuzz_camera_record", 1, twoKeys.substr(0, 16).replace(12, 4, std::string(4, '\0')) + twoKeys.substr(104));
        Seed("fuzz_camera_record", 2, twoKeys.substr(0, 80));
    }
    // Planet files: the sample planet, the same with its first record at version 1 (no group
    // number), and the sample cut in its second record.
    {
        const std::string sample = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Planet/Sample/Sample.planet");
        Seed("fuzz_planet", 0, sample);
        std::string v1 = sample;
        if (v1.size() > 20)
        {
            v1[10] = 1;      // the first record's tag, version 1
            v1.erase(16, 4); // without its group number
        }
        Seed("fuzz_planet", 1, v1);
        Seed("fuzz_planet", 2, sample.substr(0, sample.size() / 2));
    }
    // Region maps: the sample planet's, the same cut in its pixels, and a map of one pixel.
    {
        const std::string map = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Planet/Sample/Sample.tga");
        Seed("fuzz_regionmap", 0, map);
        Seed("fuzz_regionmap", 1, map.substr(0, map.size() / 3));
        std::string pixel = map.substr(0, 18);
        if (pixel.size() == 18)
        {
            pixel[12] = 1;
            pixel[13] = 0;
            pixel[14] = 1;
            pixel[15] = 0;
            pixel += std::string("\x00\x07\x00\xff", 4);
        }
        Seed("fuzz_regionmap", 2, pixel);
    }
    // Small star fields of the stars file's writer.
    tfFuzzStarsSeeds(&Seed);
    tfFuzzMovieSeeds(&Seed);
    // Avatar bone records: three values, the wrong count, a short record.
    {
        std::string three(4, '\0');
        three[0] = 3;
        for (float v : {0.25f, -1.f, 2.f})
            three.append((const char*)&v, 4);
        Seed("fuzz_avatar_bones", 0, three);
        std::string two = three;
        two[0] = 2;
        Seed("fuzz_avatar_bones", 1, two);
        Seed("fuzz_avatar_bones", 2, three.substr(0, 9));
    }
    // Avatar bone-constraint documents: the male test file, a bone without constraints, a broken one.
    Seed("fuzz_avatar_constraints", 0,
         tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Avatar/tests/data/MA_Avatar.xml"));
    Seed("fuzz_avatar_constraints", 1, "<R><G><Bone Name=\"Bip01_L_Eye\" Comment=\"Eye_L\"/></G></R>");
    Seed("fuzz_avatar_constraints", 2,
         "<R><G><Bone Name=\"Bip01_L_Hand\"><Constraints><C Type=\"Rotation\"><Min>x</Min>");
    // Avatar streams: the goldens of versions 1 to 3, version 1 as version 0, a newer version.
    for (int version = 1; version <= 3; ++version)
        Seed("fuzz_avatar", version - 1,
             tfFuzzReadFile((std::string(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Avatar/tests/data/avatar_v") +
                             std::to_string(version) + ".avatar")
                                .c_str()));
    {
        std::string v0 = tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Avatar/tests/data/avatar_v1.avatar");
        if (!v0.empty())
            v0[0] = 0;
        Seed("fuzz_avatar", 3, v0);
        std::string v4 = tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Avatar/tests/data/avatar_v3.avatar");
        if (!v4.empty())
            v4[0] = 4;
        Seed("fuzz_avatar", 4, v4);
    }
    // The display's goldens behind their selector byte (0 the scene chunk, 1 the header part, 2 a
    // building display component's chunk, 4 the building display manager's chunk (10: of another
    // scene), 6 the building display container's, 8 the construction display's, 34 an editor display
    // component's chunk).
    const std::pair<char, const char*> display[] = {{0, "display_scene_v0.bin"},
                                                    {0, "display_scene_v1.bin"},
                                                    {0, "display_scene_v3.bin"},
                                                    {0, "display_scene_v4.bin"},
                                                    {0, "display_scene_v5.bin"},
                                                    {1, "display_serialize_v0.bin"},
                                                    {2, "../../../DisplayObject/tests/data/building_display_v1.bin"},
                                                    {4, "building_display_manager_v0.bin"},
                                                    {4, "building_display_manager_v1.bin"},
                                                    {10, "building_display_manager_v1.bin"},
                                                    {6, "building_display_container_v0.bin"},
                                                    {8, "building_construction_v0.bin"},
                                                    {34, "editor_display_v0.bin"}};
    int displaySeed = 0;
    for (const auto& [selector, file] : display)
        Seed("fuzz_displaychunks", displaySeed++,
             std::string(1, selector) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Display/DisplayBase/tests/data/") + file)
                         .c_str()));
    // Road section display set chunks behind their selector 3: the empty version 2, a version 1
    // without a name holding one record, a version 0 with a name, and one whose count is damaged.
    {
        auto chunk = [](u8 version, const std::string& body) {
            const u32 size = (u32)body.size() + 3;
            return std::string(1, '\x03') + std::string(1, (char)version) + (char)(size >> 16) + (char)(size >> 8) +
                   (char)size + body;
        };
        const std::string one("\x01\x00\x00\x00", 4), huge("\x00\x00\x00\x80", 4);
        int setSeed = (int)std::size(display);
        Seed("fuzz_displaychunks", setSeed++, chunk(2, std::string()));
        Seed("fuzz_displaychunks", setSeed++, chunk(1, std::string(1, '\0') + one + std::string(48, 'Z')));
        Seed("fuzz_displaychunks", setSeed++,
             chunk(0, std::string("\x05\x00\x00\x00r_way", 9) + one + std::string(16, 'Z')));
        Seed("fuzz_displaychunks", setSeed++, chunk(1, std::string(1, '\0') + huge));
        // Road line display component chunks behind selector 12: the empty version 1, a version 0
        // holding two empty set chunks, and a version 0 whose set count is damaged.
        auto line = [](u8 version, const std::string& body) {
            const u32 size = (u32)body.size() + 3;
            return std::string(1, '\x0c') + std::string(1, (char)version) + (char)(size >> 16) + (char)(size >> 8) +
                   (char)size + body;
        };
        const std::string emptySet("\x02\x00\x00\x03", 4);
        Seed("fuzz_displaychunks", setSeed++, line(1, std::string()));
        Seed("fuzz_displaychunks", setSeed++, line(0, std::string("\x02\x00\x00\x00", 4) + emptySet + emptySet));
        Seed("fuzz_displaychunks", setSeed++, line(0, huge));
        // Junction display chunks behind selectors 14 (the component: the empty version 4, a
        // version 3 of an empty deck and no pieces, one whose corner count is damaged) and 20 (a
        // deck of three points).
        auto tagged = [](char selector, u8 version, const std::string& body) {
            const u32 size = (u32)body.size() + 3;
            return std::string(1, selector) + std::string(1, (char)version) + (char)(size >> 16) + (char)(size >> 8) +
                   (char)size + body;
        };
        auto bare = [](u8 version, const std::string& body) {
            const u32 size = (u32)body.size() + 3;
            return std::string(1, (char)version) + (char)(size >> 16) + (char)(size >> 8) + (char)size + body;
        };
        const std::string basePart = bare(0, std::string("\x00\x00\x00\x00\x00", 5));
        const std::string emptyDeck =
            bare(2, basePart + std::string(12, '\0') + std::string(4, '\0') + std::string(12, '\0'));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x0e', 4, std::string()));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x0e', 3, emptyDeck + std::string(8, '\0')));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x0e', 3, emptyDeck + huge));
        std::string threePoints = basePart + std::string(12, '\0') + std::string("\x03\x00\x00\x00", 4);
        for (f32 v : {0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f})
            threePoints += std::string(reinterpret_cast<const char*>(&v), 4);
        Seed("fuzz_displaychunks", setSeed++, std::string(1, '\x14') + bare(2, threePoints + std::string(12, '\0')));
        // The forest display manager's goldens behind selector 22 and one whose display count is
        // damaged; the surface display manager's list of two and the empty chunk of older saves
        // behind 24; a forest display component's empty chunk and one holding stray bytes behind 26.
        for (const char* file : {"forest_manager_v0.bin", "forest_manager_v1.bin", "forest_manager_v2.bin"})
            Seed("fuzz_displaychunks", setSeed++,
                 std::string(1, '\x16') +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Display/DisplayLevel/tests/data/") + file)
                             .c_str()));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x16', 2, std::string(4, '\0') + huge));
        Seed("fuzz_displaychunks", setSeed++,
             tagged('\x18', 0, std::string("\x02\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00", 12)));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x18', 0, std::string()));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x18', 0, huge));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x1a', 0, std::string()));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x1a', 0, std::string(9, 'Z')));
        // The layout display manager's empty chunk and one holding the visibility manager's.
        Seed("fuzz_displaychunks", setSeed++, tagged('\x1c', 0, std::string()));
        Seed("fuzz_displaychunks", setSeed++, tagged('\x1c', 0, bare(0, std::string())));
        // The level display manager's goldens behind 30 and the landscape component's behind 32.
        const std::pair<char, const char*> level[] = {
            {'\x1e', "level_manager_v0.bin"}, {'\x1e', "level_manager_v1.bin"}, {'\x1e', "level_manager_v2.bin"},
            {'\x1e', "level_manager_v3.bin"}, {'\x1e', "level_manager_v4.bin"}, {'\x1e', "level_manager_v4_cells.bin"},
            {'\x20', "landscape_v0.bin"},     {'\x20', "landscape_v1.bin"},     {'\x20', "landscape_v2.bin"},
            {'\x20', "landscape_v3.bin"},     {'\x20', "landscape_v4.bin"},     {'\x20', "landscape_v5.bin"},
            {'\x20', "landscape_v6.bin"},     {'\x20', "landscape_v7.bin"}};
        for (const auto& [selector, file] : level)
            Seed("fuzz_displaychunks", setSeed++,
                 std::string(1, selector) +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Display/DisplayLevel/tests/data/") + file)
                             .c_str()));
    }
    // A road mesh instance's chunk of version 1, its version-0 form (points and side vectors
    // only) and a cut-short one.
    {
        const std::string v1 = tfFuzzReadFile(
            TF_SOURCE_DIR "/Game/Dev/GameClient/Display/DisplayTransport/tests/data/road_instance_v1.bin");
        Seed("fuzz_roadinstance", 0, v1);
        if (v1.size() >= 48)
            Seed("fuzz_roadinstance", 1, std::string("\xAA\xAA\x00\x00\x2C\x00\x00\x00", 8) + v1.substr(8, 40));
        Seed("fuzz_roadinstance", 2, v1.substr(0, 30));
    }
    // The water record of the map data: the golden version-1 record, its version-2 form, a cut-short
    // one and one whose normal texture name climbs out of the data folder.
    {
        const std::string v1 =
            tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameGraphics/Water/tests/data/WaterRecordV1.bin");
        Seed("fuzz_water", 0, v1);
        std::string v2 = v1;
        if (!v2.empty())
            v2[0] = 2;
        Seed("fuzz_water", 1, v2);
        Seed("fuzz_water", 2, v1.substr(0, v1.size() / 2));
        std::string climbing = v1;
        const size_t at = climbing.find("Data/Engine");
        if (at != std::string::npos)
            climbing.replace(at, 11, "Data/../../");
        Seed("fuzz_water", 3, climbing);
    }
    // Cursor files of the Display table's tests: a still cursor, two animated ones and a damaged
    // one, and a still cursor cut short.
    {
        const char* const cursors = TF_SOURCE_DIR "/Game/Dev/GameClient/Appli/AppliScript/tests/data/cursors/";
        const std::string arrow = tfFuzzReadFile((std::string(cursors) + "b/Arrow.cur").c_str());
        Seed("fuzz_curfiles", 0, arrow);
        Seed("fuzz_curfiles", 1, tfFuzzReadFile((std::string(cursors) + "b/Pointer.ani").c_str()));
        Seed("fuzz_curfiles", 2, tfFuzzReadFile((std::string(cursors) + "b/hand.ani").c_str()));
        Seed("fuzz_curfiles", 3, tfFuzzReadFile((std::string(cursors) + "broken.cur").c_str()));
        Seed("fuzz_curfiles", 4, arrow.substr(0, arrow.size() / 2));
    }
    tfFuzzViewSeeds(&Seed);
    tfFuzzLiveSeeds(&Seed);
    tfFuzzChatSeeds(&Seed);
    PrototypeRecordSeeds();
    CitySaveSeeds();
    LayoutFileSeeds();
    LayoutConversionSeeds();
    return 0;
}
