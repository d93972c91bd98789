// Writes the sample street furniture below a data folder:
//   Gfx/Furniture/Sample/f_bench.sgbin  a bench of two levels, f_bench_L1 (a seat and a back) and
//                                       f_bench_L2 (one box)
//   Gfx/Furniture/Sample/f_board.sgbin  an advertising board whose mesh is named "ad~$~f_board",
//                                       so that it shows "Commercials/ad.png"
//   Gfx/Furniture/Sample/f_lamp.sgbin   a street lamp (a post) with the dummy
//                                       "ps+streetlights+lamp" at its top (in f_lamp.sgdummies)
//   Commercials/sample.png and Commercials/ad.png   a 64 x 32 advertising picture (two colours)
//     ggMakeSampleFurniture <relative data folder>
// Runs on the engine's headless back end; the models are saved through the graph engine's model
// writer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ggSampleBoxMesh.h"
#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "mgTriMeshData.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shdStdmat.h"
#include "tfDirectXTex.h"

namespace
{
bool WritePicture(const std::string& path)
{
    const u32 width = 64, height = 32;
    std::vector<u8> pixels((size_t)width * height * 4);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            u8* p = &pixels[((size_t)y * width + x) * 4];
            const bool left = x < width / 2;
            p[0] = left ? 230 : 40;
            p[1] = left ? 180 : 90;
            p[2] = left ? 30 : 200;
            p[3] = 255;
        }
    DirectX::Image image{width,        height, DXGI_FORMAT_R8G8B8A8_UNORM, width * 4, (size_t)width * height * 4,
                         pixels.data()};
    DirectX::Blob blob;
    if (FAILED(DirectX::SaveToWICMemory(image, DirectX::WIC_FLAGS_NONE, DirectX::GetWICCodec(DirectX::WIC_CODEC_PNG),
                                        blob)))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(blob.GetBufferPointer()), (std::streamsize)blob.GetBufferSize());
    return (bool)out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !oxIsConfinedPath(argv[1]))
    {
        std::fprintf(stderr, "usage: ggMakeSampleFurniture <relative data folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeSampleFurniture", 16, 16, nullptr, &started);
    int result = started ? 0 : 1;
    if (started)
    {
        sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
        const P4f wood(0.55f, 0.35f, 0.2f, 1.f), grey(0.5f, 0.5f, 0.5f, 1.f), white(1.f, 1.f, 1.f, 1.f);
        const std::string folder = root + "/Gfx/Furniture/Sample/";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::filesystem::create_directories(root + "/Commercials", error);

        sgNodePtr bench = sgNode::s_Create();
        bench->SetName("f_bench");
        bool built = AddMesh(*bench, "f_bench_L1", P3f(1.8f, 0.5f, 0.45f), P3f(0.f, 0.f, 0.f), wood) &&
                     AddMesh(*bench, "f_bench_L2", P3f(1.8f, 0.6f, 0.9f), P3f(0.f, 0.f, 0.f), wood);
        sgNodePtr board = sgNode::s_Create();
        board->SetName("f_board");
        built = built && AddMesh(*board, "ad~$~f_board", P3f(2.f, 0.2f, 1.f), P3f(0.f, 0.f, 1.5f), white) &&
                AddMesh(*board, "f_board_post", P3f(0.15f, 0.15f, 1.5f), P3f(0.f, 0.f, 0.f), grey);
        sgNodePtr lamp = sgNode::s_Create();
        lamp->SetName("f_lamp");
        const sgMeshPtr post =
            built ? AddMesh(*lamp, "f_lamp", P3f(0.2f, 0.2f, 5.f), P3f(0.f, 0.f, 0.f), grey) : sgMeshPtr();
        built = post != nullptr;
        if (built)
        {
            sgDummyPtr light = sgDummy::s_Create();
            light->SetName("ps+streetlights+lamp");
            mmMatrix44 top(true);
            top.SetTranslation(P3f(0.f, 0.f, 5.2f));
            light->SetLocalMatrix(top);
            // Effect dummies live under their mesh (the model writer keeps them in its side file).
            post->AddChild(sgNodePtr(light));
        }
        struct Model
        {
            const char* m_szFile;
            sgNodePtr m_pNode;
        };
        for (const Model& model :
             {Model{"f_bench.sgbin", bench}, Model{"f_board.sgbin", board}, Model{"f_lamp.sgbin", lamp}})
        {
            const std::string path = folder + model.m_szFile;
            if (!built || !graph->SaveGraph(oxString(path.c_str()), model.m_pNode))
            {
                std::fprintf(stderr, "ggMakeSampleFurniture: %s could not be written\n", path.c_str());
                result = 1;
                break;
            }
            std::printf("ggMakeSampleFurniture: wrote %s\n", path.c_str());
        }
        for (const char* picture : {"/Commercials/sample.png", "/Commercials/ad.png"})
            if (result == 0 && !WritePicture(root + picture))
            {
                std::fprintf(stderr, "ggMakeSampleFurniture: %s%s could not be written\n", root.c_str(), picture);
                result = 1;
            }
    }
    OX_DELETE(engine);
    return result;
}
