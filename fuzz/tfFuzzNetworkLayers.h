#pragma once
// The layer world of the network layer harness and its seeds: the four computation
// layers, two service layers and two diffusion layers, the transport layer manager
// started over them with slots assigned.
#include <memory>

#include "slaLayerTransportManager.h"
#include "tfFuzzLayers.h"

inline const char* tfFuzzNetworkLayersConfig()
{
    return "<Layers><Layer>TLayerComp0<Type>TRANSPORT</Type></Layer><Layer>TLayerComp1<Type>TRANSPORT</Type></Layer>"
           "<Layer>TPreviewComp<Type>TRANSPORT</Type></Layer><Layer>TLayerTrafic<Type>TRANSPORT</Type></Layer>"
           "<Layer>PoliceServices<Type>TRANSPORT</Type><Mode>MAX</Mode></Layer><Layer>Health_1<Type>TRANSPORT"
           "</Type></Layer><Layer>Greenery<Type>TRANSPORTDIFFUSION</Type></Layer><Layer>Environment<Type>"
           "TRANSPORTDIFFUSION</Type></Layer></Layers>";
}

inline std::unique_ptr<slaLayerManager> tfFuzzNetworkLayerManager()
{
    std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(tfFuzzNetworkLayersConfig());
    cmIgniteContext context;
    layers->GetTransportLayerManager()->Ignite(context);
    layers->GetTransportLayerManager()->AssignSlots();
    return layers;
}
