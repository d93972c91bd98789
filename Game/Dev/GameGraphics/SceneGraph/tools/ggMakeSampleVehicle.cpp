// Writes the sample vehicle below a data folder:
//   Gfx/Vehicles/Sample/v_car.sgbin  a car of two levels, v_car_L1 and v_car_L2 (boxes 4 long,
//                                    1.8 wide, 1.5 high standing on the origin), its front
//                                    towards +x; under its finest level two head lights
//                                    "ps+carlights+WhitePoint" at the front and two brake lights
//                                    "ps+carlights+RedPoint" at the back (in v_car.sgdummies)
//     ggMakeSampleVehicle <relative data folder>
// Runs on the engine's headless back end; the model is saved through the graph engine's model
// writer.
#include <cstdio>
#include <filesystem>
#include <string>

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

int main(int argc, char** argv)
{
    if (argc != 2 || !oxIsConfinedPath(argv[1]))
    {
        std::fprintf(stderr, "usage: ggMakeSampleVehicle <relative data folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeSampleVehicle", 16, 16, nullptr, &started);
    int result = started ? 0 : 1;
    if (started)
    {
        sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
        const P4f paint(0.7f, 0.15f, 0.1f, 1.f), dark(0.35f, 0.1f, 0.08f, 1.f);
        const std::string folder = root + "/Gfx/Vehicles/Sample/";
        std::error_code error;
        std::filesystem::create_directories(folder, error);

        sgNodePtr car = sgNode::s_Create();
        car->SetName("v_car");
        // Both levels are boxes of the car's size: the finest painted, the coarse one darker.
        const sgMeshPtr body = AddMesh(*car, "v_car_L1", P3f(4.f, 1.8f, 1.5f), P3f(0.f, 0.f, 0.f), paint);
        bool built = body && AddMesh(*car, "v_car_L2", P3f(4.f, 1.8f, 1.5f), P3f(0.f, 0.f, 0.f), dark);
        struct Light
        {
            const char* m_szName;
            P3f m_At;
        };
        const Light lights[] = {{"ps+carlights+WhitePoint", P3f(2.f, 0.6f, 0.6f)},
                                {"ps+carlights+WhitePoint", P3f(2.f, -0.6f, 0.6f)},
                                {"ps+carlights+RedPoint", P3f(-2.f, 0.6f, 0.7f)},
                                {"ps+carlights+RedPoint", P3f(-2.f, -0.6f, 0.7f)}};
        for (const Light& light : lights)
        {
            if (!built)
                break;
            sgDummyPtr dummy = sgDummy::s_Create();
            dummy->SetName(light.m_szName);
            mmMatrix44 at(true);
            at.SetTranslation(light.m_At);
            dummy->SetLocalMatrix(at);
            // Effect dummies live under their mesh (the model writer keeps them in its side file).
            body->AddChild(sgNodePtr(dummy));
        }
        const std::string path = folder + "v_car.sgbin";
        if (!built || !graph->SaveGraph(oxString(path.c_str()), car))
        {
            std::fprintf(stderr, "ggMakeSampleVehicle: %s could not be written\n", path.c_str());
            result = 1;
        }
        else
            std::printf("ggMakeSampleVehicle: wrote %s\n", path.c_str());
    }
    OX_DELETE(engine);
    return result;
}
