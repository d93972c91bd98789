// The named icon atlas file: the input written as the atlas file and loaded. A load that
// succeeds has columns x rows cells with coordinates in [0, 1], and every name of "IconNames"
// that reads back gives the position of its piece; a refused file leaves no cell.
#include <cstdint>
#include <string>
#include <unistd.h>

#include "taNamedAtlas.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static const std::string s_Path = "/tmp/fuzz_iconatlas_" + std::to_string((long)getpid()) + ".xml";
    tfFuzzWriteFile(s_Path.c_str(), data, size);
    taNamedAtlas atlas;
    if (!atlas.Load(s_Path.c_str()))
    {
        TF_FUZZ_CHECK(atlas.GetTextureRectCount() == 0 && atlas.GetNamedCount() == 0);
        return 0;
    }
    TF_FUZZ_CHECK(atlas.GetColumns() > 0 && atlas.GetRows() > 0);
    TF_FUZZ_CHECK(atlas.GetTextureRectCount() == (uint64_t)atlas.GetColumns() * atlas.GetRows());
    for (uint32_t i = 0; i < atlas.GetTextureRectCount(); ++i)
    {
        const taTextureRect rect = atlas.GetTextureRect((s32)i);
        TF_FUZZ_CHECK(rect.m_fLeft >= 0.f && rect.m_fRight <= 1.f && rect.m_fLeft <= rect.m_fRight);
        TF_FUZZ_CHECK(rect.m_fTop >= 0.f && rect.m_fBottom <= 1.f && rect.m_fTop <= rect.m_fBottom);
    }
    // Every piece's first word maps to that piece's index or a later piece's (a repeat).
    const std::string names = atlas.GetIconNames().c_str();
    size_t start = 0;
    s32 index = 0;
    size_t named = 0;
    for (;;)
    {
        const size_t end = names.find(';', start);
        const std::string piece = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = piece.find_first_not_of(" \t\r\n");
        if (first != std::string::npos)
        {
            const std::string word = piece.substr(first, piece.find_first_of(" \t\r\n", first) - first);
            TF_FUZZ_CHECK(atlas.GetIconIndex(word.c_str()) >= index);
            ++named;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
        ++index;
    }
    TF_FUZZ_CHECK(atlas.GetNamedCount() <= named);
    return 0;
}
