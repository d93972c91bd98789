#pragma once
// The rules' per-turn traces are kept as golden text files: a run's trace must
// equal its file byte for byte. With TF_UPDATE_GOLDEN set the file is written
// again from the run instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// True when the file was written again (the caller then skips the rest of its
// checks); otherwise the trace has been compared with the file.
inline bool pesRewriteOrCompareTrace(const char* path, const std::string& trace)
{
    if (std::getenv("TF_UPDATE_GOLDEN"))
    {
        std::ofstream(path, std::ios::binary) << trace;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), trace);
    return false;
}
