// tf_save_diff FIRST.sav SECOND.sav: prints where two city saves first differ (the
// chunk chain and bytes around it), or that they hold the same scene. Exit 0 when
// the same, 1 when they differ, 2 when a file is no save.
// tf_save_diff --scene SAVE.sav OUT.bin: writes the save's inflated scene stream.
// A debugging aid of the save code, not part of the game.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "amaSaveCompare.h"

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--scene") == 0)
    {
        const amaSaveContents save = amaReadSaveContents(argv[2]);
        if (!save.m_bRead)
        {
            std::fprintf(stderr, "%s\n", save.m_sError.c_str());
            return 2;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(save.m_vScene.data()), (std::streamsize)save.m_vScene.size());
        return out ? 0 : 2;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tf_save_diff FIRST.sav SECOND.sav | --scene SAVE.sav OUT.bin\n");
        return 2;
    }
    if (!amaReadSaveContents(argv[1]).m_bRead || !amaReadSaveContents(argv[2]).m_bRead)
    {
        std::fprintf(stderr, "%s\n", amaFirstSaveDifference(argv[1], argv[2]).c_str());
        return 2;
    }
    const std::string difference = amaFirstSaveDifference(argv[1], argv[2]);
    std::printf("%s\n", difference.empty() ? "the same scene" : difference.c_str());
    return difference.empty() ? 0 : 1;
}
