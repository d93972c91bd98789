// Every byte of a small city save changed in turn, the save loaded through the scene
// file as the game streams it (a deflated pack read in pieces, so its length is never
// known): each damaged save is refused, or loads, within twice the memory the good save
// takes and with a few Error lines, never one per element. The offsets are swept in
// chunks, one test each, so that the chunks run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfPeakMemory.h"
#include "amaSceneFileTestSupport.h"

namespace
{
// A save part laid out as the game's readers lay theirs: chunks within chunks, each
// holding lists whose stored count is checked only against the bytes the stream has left.
class amaCountedSavePart : public cmBaseManager
{
public:
    bool Serialize(oxStreamIO& stream, cbSave&) override { return Part(stream, m_vData); }
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override { return Part(stream, m_vScene); }
    bool Reset(s32) override { return true; }

    std::vector<std::vector<u32>> m_vData;
    std::vector<std::vector<u32>> m_vScene;

private:
    static bool Counted(oxStreamIO& stream, u32& count, u32 leastBytes)
    {
        if (stream.SerializeU32(count) != 1)
            return false;
        if (!stream.IsLoading())
            return true;
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * leastBytes > left)
        {
            OX_ERROR("SweepTest", "%u records cannot fit in %u bytes", count, left);
            return false;
        }
        return true;
    }
    static bool Part(oxStreamIO& stream, std::vector<std::vector<u32>>& lists)
    {
        cbSerializeTag tag(stream, 1);
        if (!tag.IsValid())
            return false;
        u32 count = (u32)lists.size();
        if (!Counted(stream, count, 4))
            return false;
        if (stream.IsLoading())
            lists.assign(count, std::vector<u32>());
        for (std::vector<u32>& list : lists)
        {
            cbSerializeTag inner(stream, 2);
            if (!inner.IsValid())
                return false;
            u32 words = (u32)list.size();
            if (!Counted(stream, words, 4))
                return false;
            if (stream.IsLoading())
                list.assign(words, 0);
            for (u32& word : list)
                if (stream.SerializeU32(word) != 1)
                    return false;
        }
        return true;
    }
};

// The memory a load may take is measured in whole pages of the resident size and in the
// allocator's figures; below this the measure is noise, so the good load counts as this.
constexpr size_t kLeastMeasuredRise = size_t(1) << 20;
constexpr size_t kOffsetsPerChunk = 400;
constexpr size_t kChunkCount = 8;
constexpr size_t kMostErrorsPerLoad = 12;

class SceneFileSweep : public amaSceneFileFixture, public ::testing::WithParamInterface<size_t>
{
protected:
    void SetUp() override
    {
        amaSceneFileFixture::SetUp();
        for (u32 i = 0; i < 6; ++i)
        {
            m_oCity.m_vData.push_back(amaTestCityWords(10 + i, 3 + i));
            m_oCity.m_vScene.push_back(amaTestCityWords(20 + i, 12 + 5 * i));
        }
        m_oFile.GetHooks().m_pWorld = &m_oCity;
    }

    amaCountedSavePart m_oCity;
};

TEST_P(SceneFileSweep, EachChangedByteIsRefusedOrLoadsWithinTwiceTheGoodSavesMemory)
{
    m_vItems = {7};
    ASSERT_TRUE(m_oFile.SaveScene("good.sav", 0, true, nullptr, E_KIND));
    const std::string good = tfReadBytes(DiskPath("good.sav"));
    ASSERT_GT(good.size(), 64u);
    // The chunks cover the whole save.
    ASSERT_LE(good.size(), kOffsetsPerChunk * kChunkCount);

    const auto saved = m_oCity.m_vScene;
    tfPeakMemory peak;
    peak.Start();
    ASSERT_TRUE(m_oFile.LoadScene("good.sav", 0, E_KIND)) << LogText();
    const size_t goodRise = std::max(peak.Rise(), kLeastMeasuredRise);
    ASSERT_EQ(saved, m_oCity.m_vScene);
    ASSERT_EQ(0u, m_oLog.Count(oxLogType_ERROR)) << LogText();

    const size_t first = GetParam() * kOffsetsPerChunk;
    const size_t last = std::min(good.size(), first + kOffsetsPerChunk);
    for (size_t offset = first; offset < last; ++offset)
    {
        std::string damaged = good;
        damaged[offset] = (char)(damaged[offset] ^ 0xFF);
        tfWriteBytes(DiskPath("damaged.sav"), damaged);
        m_oLog.m_Records.clear();
        peak.Start();
        const bool loaded = m_oFile.LoadScene("damaged.sav", 0, E_KIND);
        const size_t rise = peak.Rise();
        EXPECT_LE(rise, 2 * goodRise) << "offset " << offset << (loaded ? " loaded" : " refused") << "\n" << LogText();
        EXPECT_LE(m_oLog.Count(oxLogType_ERROR), kMostErrorsPerLoad) << "offset " << offset << "\n" << LogText();
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD)) << "offset " << offset << "\n" << LogText();
        if (!loaded)
        {
            EXPECT_GT(m_oLog.Count(oxLogType_ERROR), 0u) << "offset " << offset << " refused without an Error";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, SceneFileSweep, ::testing::Range(size_t(0), kChunkCount));
} // namespace
