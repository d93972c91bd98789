#pragma once
// The transport chunks of the transport harness and its seeds. An input is two bytes
// and the save: the first byte picks the reader (byte % 21) and its options (byte / 21),
// the second the chunk layout (bit 0: the old tagged layout) and the save version
// (1 + (byte >> 1) % 37). The save starts with the ids of the objects its chunk may
// point at, in the order tfFuzzTransportSerialize registers them.
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "ceEntity.h"
#include "ceComponent.h"
#include "oxStreamIO.h"
#include "sclTransportLineShape.h"
#include "stCoHub.h"
#include "stHubManager.h"
#include "stCoPath.h"
#include "stCoTransportJunction.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stConnectorLine.h"
#include "stInterpolator.h"
#include "stJunctionLimit.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTransportSection.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"
#include "strTrackTypes.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"

enum tfFuzzTransportReader : u8
{
    tfFuzzTransport_LINE,            // the line component chunk
    tfFuzzTransport_SECTION,         // one or two sections (options: see the reader)
    tfFuzzTransport_INTERPOLATOR,    // a straight, curved or broken centre line (options % 3)
    tfFuzzTransport_SHAPE,           // the line's collision shape
    tfFuzzTransport_PATH,            // one path
    tfFuzzTransport_PATHCOMPONENT,   // a path component
    tfFuzzTransport_PATHLIST,        // the path finder's list of path components
    tfFuzzTransport_LIMITS,          // a junction limit list
    tfFuzzTransport_JUNCTION,        // the junction component chunk
    tfFuzzTransport_BUILDING,        // a building connector chunk
    tfFuzzTransport_HUB,             // the hub component chunk
    tfFuzzTransport_HUBLIST,         // the hub manager's list of hubs
    tfFuzzTransport_TRACKPATTERNS,   // the track manager's pattern chunk (versions 0 to 2)
    tfFuzzTransport_TRACKCONNECTORS, // the track manager's connector list
    tfFuzzTransport_STOP,            // one route stop
    tfFuzzTransport_ROUTE,           // the line component chunk
    tfFuzzTransport_ROUTEMANAGER,    // the transport route manager's lists and stops
    tfFuzzTransport_MANAGER,         // the transport manager's lists and its sub-managers' chunks
    tfFuzzTransport_COMPANY,         // a company with its account and members
    tfFuzzTransport_GEMMANAGER,      // a gem manager's companies and headquarters
    tfFuzzTransport_CITYGEMS,        // the city gems manager with its gem and city companies
    tfFuzzTransport_COUNT,
};

// The second byte of an input written today: the inline layout and save version 37.
constexpr u8 tfFuzzTransportCurrentVersionByte = 36 << 1;

inline void tfFuzzTransportVersions(u8 selector, u32& chunkFileVersion, s32& saveVersion)
{
    chunkFileVersion = (selector & 1) ? 20 : 21;
    saveVersion = 1 + (s32)((selector >> 1) % 37);
}

class tfFuzzTransportOther : public ceComponent
{};

// The bus gem of the gem readers.
class tfFuzzTransportGem : public sgmGemManager
{
public:
    tfFuzzTransportGem()
    {
        m_sName = "pesGemBusManager";
        m_GemName = "GemBus";
    }
};

// The pools the components bind to, made once and kept for the whole run.
inline void tfFuzzTransportPools()
{
    static ceTestWorld* s_pWorld = nullptr;
    if (s_pWorld)
        return;
    s_pWorld = new ceTestWorld();
    s_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
    s_pWorld->AddPool<stCoPath>("STCOPATH", 3);
    s_pWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
    s_pWorld->AddPool<stCoHub>("STCOHUB", stCoHub::E_COMPONENT_TYPE);
    s_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
    s_pWorld->AddPool<stCoTransportRoutePortal>("STCOTRANSPORTROUTEPORTAL", stCoTransportRoutePortal::E_COMPONENT_TYPE);
    s_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING",
                                                  stCoTransportRouteBuilding::E_COMPONENT_TYPE);
    s_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    s_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
}

// Everything one reading or writing works on: the chunk's objects and those its
// pointers may name.
struct tfFuzzTransportSet
{
    tfFuzzTransportSet()
    {
        tfFuzzTransportPools();
        line = std::make_unique<stCoTransportLine>();
        line->OnCreate(nullptr, nullptr);
        junction = std::make_unique<stCoTransportJunction>();
        junction->OnCreate(nullptr, nullptr);
        templateSection.SetStart(P3f(4.0f, 5.0f, 6.0f));
        templateSection.SetDirection(P2f(0.0f, 1.0f));
        templateSection.SetBorder(P2f(-1.0f, 0.0f));
        templateSection.SetBorderScale(1.0f);
        templateSection.SetLength(8.0f);
        building.Init(&other);
        company.CreateAccount();
        cityGems.RegisterGemManager(&gem);
    }
    ~tfFuzzTransportSet()
    {
        company.DetachAll();
        company.DestroyAccount();
        cityGems.Reset(0);
        cityGems.UnregisterGemManager(&gem);
        gem.Reset(0);
        // The transport manager uses the set's sub-managers; it lets go of them first.
        if (transport)
            transport->Exit();
        transport.reset();
        tracks.GetConnectors().clear();
        routeManager.Reset(0);
        stop.DetachMetaJunctions();
        component.ClearPaths();
        building.Exit();
        // The junction may hold the line's plugs: it goes first.
        junction->OnDestroy();
        line->OnDestroy();
    }

    std::unique_ptr<stCoTransportLine> line;
    std::unique_ptr<stCoTransportJunction> junction;
    strTrackPattern pattern;
    stConnectorLine connectors[2];
    stCoPath listed[2];
    tfFuzzTransportOther other;
    stTransportSection sections[2];
    stTransportSection templateSection;
    stLinearInterpolator linear;
    stCurveInterpolator curve;
    stPolylineInterpolator polyline;
    stPath path;
    stCoPath component;
    stPathfinder finder;
    oxVector<stJunctionLimit> limits;
    stConnectorBuilding building;
    stCoHub hubs[2];
    stCoHub hub;
    ceEntity entity;
    stHubManager hubManager;
    strTrackManager tracks;
    stCoTransportRoute route;
    stCoTransportRoutePortal portal;
    stCoTransportRouteBuilding routeBuilding;
    stRouteStop stops[2];
    stRouteStop stop;
    stTransportRouteManager routeManager;
    // Made on the first use, with the set's sub-managers as its own.
    std::unique_ptr<stTransportManager> transport;
    sgmCoCompanyAgent agents[2];
    sgmCoCompany coCompany;
    sgmCompany company{nullptr};
    tfFuzzTransportGem gem;
    sgmCityGemsManager cityGems;
};

// The objects a gem chunk may name: two agents, a company component and a
// component of another kind.
inline void tfFuzzTransportRegisterGemObjects(tfFuzzTransportSet& set, cbSave& save)
{
    save.RegisterObject(static_cast<ceComponent*>(&set.agents[0]), ceSaveTag::E_COMPONENT);
    save.RegisterObject(static_cast<ceComponent*>(&set.coCompany), ceSaveTag::E_COMPONENT);
    save.RegisterObject(static_cast<ceComponent*>(&set.other), ceSaveTag::E_COMPONENT);
    save.RegisterObject(static_cast<ceComponent*>(&set.agents[1]), ceSaveTag::E_COMPONENT);
}

// Registers the objects the chunk may point at, then reads or writes the chunk
// (the stream's mode). Pointers are left to the caller's ResolvePointers.
inline bool tfFuzzTransportSerialize(tfFuzzTransportSet& set, u8 reader, u8 options, oxStreamIO& stream, cbSave& save)
{
    switch (reader)
    {
    case tfFuzzTransport_LINE:
        save.RegisterObject(static_cast<ceComponent*>(set.line.get()));
        save.RegisterObject(&set.pattern, strESaveTag_PATTERN);
        return set.line->Serialize(stream, &save);
    case tfFuzzTransport_SECTION:
    {
        save.RegisterObject(set.line.get());
        save.RegisterObject(&set.pattern, strESaveTag_PATTERN);
        // Options: 1 the compact record, 2 a second section, 4 a template for the last
        // one (compact only), 8 the second owns its markers (else it finds the first's),
        // 16 the first finds its markers instead of owning them.
        const bool compact = (options & 1) != 0;
        const u32 count = (options & 2) ? 2 : 1;
        for (u32 i = 0; i < count; ++i)
        {
            stTransportSection& s = set.sections[i];
            const bool own = i == 0 ? !(options & 16) : (options & 8) != 0;
            const stTransportSection* model =
                compact && (options & 4) && i + 1 == count ? &set.templateSection : nullptr;
            const bool ok = compact ? s.SerializeCompact(stream, save, own, model) : s.Serialize(stream, save, own);
            if (!ok)
                return false;
        }
        return true;
    }
    case tfFuzzTransport_INTERPOLATOR:
    {
        stInterpolator* shapes[3] = {&set.linear, &set.curve, &set.polyline};
        return shapes[options % 3]->Serialize(stream, save);
    }
    case tfFuzzTransport_SHAPE:
        return set.line->GetShape()->Serialize(save, nullptr);
    case tfFuzzTransport_PATH:
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.connectors[1], strESaveTag_CONNECTOR);
        return set.path.Serialize(stream, save);
    case tfFuzzTransport_PATHCOMPONENT:
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.connectors[1], strESaveTag_CONNECTOR);
        return set.component.Serialize(stream, &save);
    case tfFuzzTransport_PATHLIST:
        save.RegisterObject(static_cast<ceComponent*>(&set.listed[0]), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.other), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.listed[1]), ceSaveTag::E_COMPONENT);
        return set.finder.SceneSerialize(stream, save);
    case tfFuzzTransport_LIMITS:
        return stJunctionLimit::SerializeList(stream, set.limits);
    case tfFuzzTransport_JUNCTION:
        save.RegisterObject(static_cast<ceComponent*>(set.junction.get()));
        save.RegisterObject(&set.pattern, strESaveTag_PATTERN);
        return set.junction->Serialize(stream, &save);
    case tfFuzzTransport_BUILDING:
        save.RegisterObject(static_cast<ceComponent*>(&set.other));
        save.RegisterObject(&set.pattern, strESaveTag_PATTERN);
        return set.building.Serialize(stream, save);
    case tfFuzzTransport_HUB:
        save.RegisterObject(&set.hubs[0], stCoHub::E_SAVE_TAG);
        save.RegisterObject(&set.hubs[1], stCoHub::E_SAVE_TAG);
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.entity);
        return set.hub.Serialize(stream, &save);
    case tfFuzzTransport_HUBLIST:
        // A hub, an object of another kind, then the other hub.
        save.RegisterObject(&set.hubs[0], stCoHub::E_SAVE_TAG);
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.hubs[1], stCoHub::E_SAVE_TAG);
        return set.hubManager.SceneSerialize(stream, save);
    case tfFuzzTransport_TRACKPATTERNS:
        // The chunk registers what it names itself.
        return set.tracks.Serialize(stream, save);
    case tfFuzzTransport_TRACKCONNECTORS:
        // A connector, then an object of another kind.
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.pattern, strESaveTag_PATTERN);
        return set.tracks.SceneSerialize(stream, save);
    case tfFuzzTransport_STOP:
        // A line, the portal, then an object of another kind.
        save.RegisterObject(static_cast<ceComponent*>(&set.route), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.portal), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.other), ceSaveTag::E_COMPONENT);
        return set.stop.Serialize(stream, save);
    case tfFuzzTransport_ROUTE:
        save.RegisterObject(&set.stops[0], stRouteStop::E_SAVE_TAG);
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(&set.stops[1], stRouteStop::E_SAVE_TAG);
        return set.route.Serialize(stream, &save);
    case tfFuzzTransport_ROUTEMANAGER:
        save.RegisterObject(static_cast<ceComponent*>(&set.route), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.routeBuilding), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.portal), ceSaveTag::E_COMPONENT);
        save.RegisterObject(&set.entity);
        return set.routeManager.SceneSerialize(stream, save);
    case tfFuzzTransport_MANAGER:
        if (!set.transport)
        {
            set.transport = std::make_unique<stTransportManager>(nullptr);
            set.transport->Init();
        }
        // A junction, an object of another kind and a line; then what the
        // sub-managers' chunks may name.
        save.RegisterObject(static_cast<ceComponent*>(set.junction.get()), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&set.other), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(set.line.get()), ceSaveTag::E_COMPONENT);
        save.RegisterObject(&set.hubs[0], stCoHub::E_SAVE_TAG);
        save.RegisterObject(&set.hubs[1], stCoHub::E_SAVE_TAG);
        save.RegisterObject(&set.connectors[0], strESaveTag_CONNECTOR);
        save.RegisterObject(static_cast<ceComponent*>(&set.listed[0]), ceSaveTag::E_COMPONENT);
        return set.transport->SceneSerialize(stream, save);
    case tfFuzzTransport_COMPANY:
        tfFuzzTransportRegisterGemObjects(set, save);
        return set.company.Serialize(stream, save);
    case tfFuzzTransport_GEMMANAGER:
        tfFuzzTransportRegisterGemObjects(set, save);
        return set.gem.SceneSerialize(stream, save);
    case tfFuzzTransport_CITYGEMS:
        tfFuzzTransportRegisterGemObjects(set, save);
        return set.cityGems.SceneSerialize(stream, save);
    default:
        return false;
    }
}
