#pragma once
// The layer world of the layer harness and its seeds: the string table, a save
// version with inline chunks, and a manager made afresh from one configuration.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "slaLayerManager.h"
#include "tfFuzzSupport.h"

// One layer of every kind, small grids.
inline const char* tfFuzzLayersConfig()
{
    return "<Layers><Layer>Heightmap<Type>HEIGHTMAP</Type></Layer><Layer>Soilmap<Type>SOILMAP</Type></Layer>"
           "<Layer>Noise<Range><max>50</max></Range></Layer><Layer>Grid<Type>ARRAY</Type><Display><Width>4</Width>"
           "<Height>4</Height><ParentLayer>Noise</ParentLayer></Display></Layer><Layer>TLayerComp0<Type>TRANSPORT"
           "</Type></Layer><Layer>Blend<Type>COMBINATION</Type></Layer><Layer>Relief<Type>BITMAP</Type></Layer>"
           "<Layer>Drift<Type>TRANSPORTDIFFUSION</Type></Layer></Layers>";
}

// A manager holding the layers of a configuration text (Init done, layers loaded).
inline std::unique_ptr<slaLayerManager> tfFuzzLayerManager(const char* config)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto layers = std::make_unique<slaLayerManager>(nullptr);
    layers->Init();
    oxXML document;
    if (document.Parse(config))
        layers->LoadLayers(&document);
    return layers;
}

inline void tfFuzzLayersEnd(std::unique_ptr<slaLayerManager>& layers)
{
    layers->Stop();
    layers->Exit();
    layers.reset();
}

inline std::shared_ptr<oxStreamBin> tfFuzzLayersStream(const void* data, size_t size, bool reading)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (reading && size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(reading ? oxStreamIO::E_IO_READ : oxStreamIO::E_IO_WRITE);
    return stream;
}

// What a reader took: written, read back, and written again by the reader (or by a
// second object that read it): the same bytes both times.
inline void tfFuzzLayersRewrite(const std::function<bool(oxStreamIO&)>& write,
                                const std::function<bool(oxStreamIO&)>& read,
                                const std::function<bool(oxStreamIO&)>& writeAgain)
{
    auto bytesOf = [](oxStreamBin& stream) {
        const u8* p = static_cast<const u8*>(stream.GetBuffer());
        return std::vector<u8>(p, p + stream.GetSize());
    };
    auto out = tfFuzzLayersStream(nullptr, 0, false);
    TF_FUZZ_CHECK(write(*out));
    const std::vector<u8> first = bytesOf(*out);
    auto back = tfFuzzLayersStream(first.data(), first.size(), true);
    TF_FUZZ_CHECK(read(*back));
    auto second = tfFuzzLayersStream(nullptr, 0, false);
    writeAgain(*second);
    TF_FUZZ_CHECK(bytesOf(*second) == first);
}
