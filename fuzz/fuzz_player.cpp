// The player manager's part of a city and the player profile files. The first byte
// picks the reader: 0 the city chunk, 1 "PlayerName.txt", 2 "Player.xml", 3 a stored
// condition list, 4 a stored CONDITIONS section. What reads is written again and reads
// back to the same bytes or the same values.
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "splCondition.h"
#include "splPlayer.h"
#include "splPlayerManager.h"
#include "splPsMenuCondition.h"
#include "tfFuzzSupport.h"

namespace
{
constexpr oxEPathType kFuzzProfileType = oxPathTypeValues::E_LOCAL_APPDATA;
const char* const kFuzzFolder = "live/PlayerProfile/Fuzz";

// For empty input the copy is skipped, so data is never touched and may point past the end. Seek
// puts the position at byte 0 whatever the copy left, and the mode is what makes the later
// Serialize calls read instead of write.
std::shared_ptr<oxStreamBin> ReaderOfBytes(const u8* data, size_t size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

std::shared_ptr<oxStreamBin> NewWriter()
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return stream;
}

std::vector<u8> BytesOf(oxStreamBin& stream)
{
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The save object is given the same stream that SceneSerialize reads. ResolvePointers runs after a
// failed read too, while players and save are both alive; the read's own result is returned
// afterwards.
bool ChunkRead(splPlayerManager& players, const std::shared_ptr<oxStreamBin>& in)
{
    cbSave save(30, 0);
    save.SetStream(in);
    const bool ok = players.SceneSerialize(*in, save);
    save.ResolvePointers(true);
    return ok;
}

// Passes the same cbSave arguments as ChunkRead, so the bytes written here are read back under
// equal settings.
std::vector<u8> ChunkWrite(splPlayerManager& players)
{
    auto out = NewWriter();
    cbSave save(30, 0);
    save.SetStream(out);
    TF_FUZZ_CHECK(players.SceneSerialize(*out, save));
    return BytesOf(*out);
}

void CityChunk(const u8* data, size_t size)
{
    splPlayerManager players;
    if (!ChunkRead(players, ReaderOfBytes(data, size)))
        return;
    // From here on the bytes are the writer's own, so a failure is an error and no longer a
    // refused input. The two written forms are compared, not the input, which may hold bytes the
    // writer would not produce.
    const std::vector<u8> written = ChunkWrite(players);
    splPlayerManager again;
    TF_FUZZ_CHECK(ChunkRead(again, ReaderOfBytes(written.data(), written.size())));
    TF_FUZZ_CHECK(ChunkWrite(again) == written);
}

// A failed open returns silently, and ProfileFile then loads from a folder without the file. Empty
// input still opens and closes the file but skips the write.
void WriteProfileFile(const char* name, const u8* data, size_t size)
{
    oxFileFunc::CreateDirectory(kFuzzFolder, kFuzzProfileType);
    oxHDFile file;
    const std::string path = std::string(kFuzzFolder) + "/" + name;
    if (!file.Open(path.c_str(), "wb", kFuzzProfileType))
        return;
    if (size)
        file.Write(data, 1, (u32)size);
    file.Close();
}

void ProfileFile(const char* name, const u8* data, size_t size)
{
    // The folder outlives a run: without this, a Player.xml input could be loaded together with
    // files left by an earlier PlayerName.txt input.
    oxFileFunc::DeleteDirectoryTree(kFuzzFolder, kFuzzProfileType);
    WriteProfileFile(name, data, size);
    splPlayer player;
    player.SetFolderAndLoad(kFuzzFolder);
    TF_FUZZ_CHECK(!player.GetName().IsEmpty());
    player.Save();
    splPlayer again;
    again.SetFolderAndLoad(kFuzzFolder);
    TF_FUZZ_CHECK(again.GetName() == player.GetName());
    // Saving and loading may drop tags but must not add any: 3 tags may come back as 3 or 2, not
    // as 4.
    TF_FUZZ_CHECK(again.GetProfileConditionTags().size() <= player.GetProfileConditionTags().size());
}

// T needs a default constructor and one Serialize for both directions, which takes its direction
// from the stream's mode. Only the first read may fail; second starts fresh, so a value lost in
// writing shows up as differing bytes.
template <class T>
void Stored(const u8* data, size_t size)
{
    T first;
    auto in = ReaderOfBytes(data, size);
    if (!first.Serialize(*in))
        return;
    auto out = NewWriter();
    TF_FUZZ_CHECK(first.Serialize(*out));
    const std::vector<u8> written = BytesOf(*out);
    T second;
    auto back = ReaderOfBytes(written.data(), written.size());
    TF_FUZZ_CHECK(second.Serialize(*back));
    auto again = NewWriter();
    TF_FUZZ_CHECK(second.Serialize(*again));
    TF_FUZZ_CHECK(BytesOf(*again) == written);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // The fuzzer calls this function many times in one process, so the directory name is stored on
    // the first call only.
    static bool s_bFolders = false;
    if (!s_bFolders)
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        s_bFolders = true;
    }
    cbSave::s_uCurrentVersion = 30;
    if (size == 0)
        return 0;
    // The selector byte is removed before the reader sees the rest: a first byte of 7 gives 7 % 5
    // = 2, and the remaining bytes become Player.xml.
    const u8 kind = data[0];
    ++data;
    --size;
    switch (kind % 5)
    {
    case 0:
        CityChunk(data, size);
        break;
    case 1:
        ProfileFile("PlayerName.txt", data, size);
        break;
    case 2:
        ProfileFile("Player.xml", data, size);
        break;
    case 3:
        Stored<splCondition>(data, size);
        break;
    default:
        Stored<splPsMenuCondition>(data, size);
        break;
    }
    return 0;
}
