#pragma once
// Golden save chunks: the bytes a writer must produce, kept in a tests/data
// folder. With TF_WRITE_GOLDEN set in the environment a missing golden file is
// written from the bytes at hand (then checked by hand and committed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "oxTypes.h"

// The tests/data folder of a sub-folder of this library's layer folder
// (TF_TEST_DATA_DIR is <layer>/<first sub-folder>/tests/data).
inline std::string sbGoldenPath(const char* subFolder, const char* file)
{
    // Folded without the file system: the first sub-folder need not have a data folder.
    const std::filesystem::path path = std::filesystem::path(TF_TEST_DATA_DIR) / ".." / ".." / ".." / subFolder /
                                       "tests" / "data" / file;
    return path.lexically_normal().string();
}

inline bool sbReadGolden(const std::string& path, std::vector<u8>& bytes)
{
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    u8 buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

inline void sbExpectGolden(const std::string& path, const std::vector<u8>& bytes)
{
    std::vector<u8> golden;
    if (!sbReadGolden(path, golden) && std::getenv("TF_WRITE_GOLDEN"))
    {
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        sbReadGolden(path, golden);
    }
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    EXPECT_EQ(golden, bytes) << path;
}
