#pragma once
// Golden byte files kept in a tests/data folder. With TF_WRITE_GOLDEN set in the
// environment a missing golden file is written from the bytes at hand (then
// checked by hand and committed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The tests/data folder of a sub-folder of the test's layer folder
// (TF_TEST_DATA_DIR is <layer>/<first sub-folder>/tests/data).
inline std::string tfGoldenPath(const char* subFolder, const char* file)
{
    const std::filesystem::path path =
        std::filesystem::path(TF_TEST_DATA_DIR) / ".." / ".." / ".." / subFolder / "tests" / "data" / file;
    return path.lexically_normal().string();
}

inline bool tfReadGolden(const std::string& path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

inline void tfExpectGolden(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> golden;
    if (!tfReadGolden(path, golden) && std::getenv("TF_WRITE_GOLDEN"))
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        tfReadGolden(path, golden);
    }
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    EXPECT_EQ(golden, bytes) << path;
}
