// The city manager's readers. The first byte picks one: 0 Sim.cfg (the rest is
// the file), 1 the per-richness records, 2 the reputation bonus, 3 the city
// chunk of a new city's twelve managers, 4 a BUDGETAGENT chunk, 5 a BUDGETAGENT
// design element. The rest is the input.
#include <memory>
#include <string>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "pesSimParams.h"
#include "sbSimManagerLinks.h"
#include "scBonus.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "scPsBudgetAgent.h"
#include "tfFuzzProperties.h"
#include "tfFuzzSupport.h"

// Hands the input to one of six readers and looks only for crashes, as no result is compared. The
// file and the design element take the bytes as text and return early; the other four share a read
// stream and a save prepared below them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    tfFuzzKeepPropertyManager(false);
    const u8 reader = data[0] % 6;
    if (reader == 0)
    {
        tfFuzzWriteFile("fuzz_sim.cfg", data + 1, size - 1);
        pesSimParams params;
        params.SetConfigFile("fuzz_sim.cfg");
        params.Ignite(cmIgniteContext());
        params.Stop();
        return 0;
    }
    if (reader == 5)
    {
        // The input has no terminating zero, so it is copied into a string that adds one before
        // the parser sees it.
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        oxXML document;
        if (document.ParseText(text.c_str()))
        {
            scPsBudgetAgent section;
            section.Create(&document, document.GetFirstChild());
        }
        return 0;
    }
    // Static settings, put back for each input so that the outcome does not depend on the one
    // before.
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto stream = std::make_shared<oxStreamBin>();
    // With the selector byte alone, the stream stays empty and the reader meets its end at once.
    if (size > 1)
        stream->CopyFromBuffer(data + 1, (u32)(size - 1));
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    cmRegistrySet registries;
    cbSave save(37, 0);
    save.SetStream(stream);
    if (reader == 1)
    {
        scCityInfos infos;
        infos.SetCultureCountFunction([] { return 4u; });
        infos.Serialize(*stream, &save);
    }
    else if (reader == 2)
    {
        scBonus bonus;
        bonus.Serialize(*stream, &save);
    }
    else if (reader == 4)
    {
        scPsBudgetAgent section;
        section.Serialize(*stream);
    }
    else
    {
        // Declared before the city, which holds its address, and so outlives it.
        sbSimManagerLinks links;
        scCityManager city(&links);
        city.Init();
        city.SceneSerialize(*stream, save);
        // References are resolved while the city and its managers still exist, ahead of Reset and
        // Exit.
        save.ResolvePointers(true);
        city.Reset(0);
        city.Exit();
    }
    return 0;
}
