// Transport save chunks, picked by the first byte (see tfFuzzTransport.h): the line
// component, one section, a centre line, the line's collision shape, a path, a path
// component, the path finder's component list, a junction limit list, the junction
// component, a building connector, a hub component, the hub manager's hub list and the
// track manager's pattern and connector chunks, a route stop, a line, the route
// manager's lists with its stops, the transport manager's chunk, a gem company, a gem
// manager and the city gems manager. Once pointers
// are resolved, every pointer read names one of the objects registered ahead of the
// chunk, or is null. A chunk that reads is written today's way; that is read back and
// written again to the same bytes.
#include <memory>
#include <string>

#include "oxStreamBin.h"
#include "scCompanyAccount.h"
#include "stConnectorPlug.h"
#include "strTrackParams.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTransport.h"

namespace
{
// A loaded stop names only lines and holders of their own class.
void CheckStop(tfFuzzTransportSet& set, const stRouteStop& stop)
{
    for (u32 i = 0; i < stop.GetRouteCount(); ++i)
    {
        const stCoTransportRoute* route = stop.GetRouteEntry(i)->m_pRoute;
        TF_FUZZ_CHECK(!route || route == &set.route);
    }
    TF_FUZZ_CHECK(!stop.GetPortal() || stop.GetPortal() == &set.portal || stop.GetPortal() == &set.routeBuilding);
    TF_FUZZ_CHECK(stop.GetTarget().expired());
}

// A loaded company names only the set's agents and its company component.
void CheckCompany(tfFuzzTransportSet& set, const sgmCompany& company)
{
    for (const sgmCoCompanyAgent* member : company.GetMembers())
        TF_FUZZ_CHECK(member == &set.agents[0] || member == &set.agents[1]);
    TF_FUZZ_CHECK(!company.GetCoCompany() || company.GetCoCompany() == &set.coCompany);
    TF_FUZZ_CHECK(!company.GetAccount() || company.GetAccount()->GetCompany() == &company);
}

// Every pointer the chunk read names an object it was allowed to name.
void CheckPointers(tfFuzzTransportSet& set, u8 reader)
{
    auto checkSection = [&set](const stTransportSection& s) {
        TF_FUZZ_CHECK(!s.GetTrackPattern() || s.GetTrackPattern() == &set.pattern);
    };
    auto checkPath = [&set](const stPath& path) {
        for (const stCompressedPathNode& node : path.GetCompressed())
            TF_FUZZ_CHECK(!node.m_pOwner || node.m_pOwner == &set.connectors[0] || node.m_pOwner == &set.connectors[1]);
    };
    switch (reader)
    {
    case tfFuzzTransport_LINE:
        TF_FUZZ_CHECK(set.line->GetLineConnector()->GetOwner() == set.line.get());
        TF_FUZZ_CHECK(!set.line->GetLineConnector()->GetTrackPattern() ||
                      set.line->GetLineConnector()->GetTrackPattern() == &set.pattern);
        for (bool full : {false, true})
            for (const stTransportSection& s : set.line->GetSections(full))
                checkSection(s);
        break;
    case tfFuzzTransport_SECTION:
        checkSection(set.sections[0]);
        checkSection(set.sections[1]);
        break;
    case tfFuzzTransport_PATH:
        checkPath(set.path);
        break;
    case tfFuzzTransport_PATHCOMPONENT:
        for (const stPath* path : set.component.GetPaths())
        {
            TF_FUZZ_CHECK(path->GetOwner() == &set.component);
            checkPath(*path);
        }
        break;
    case tfFuzzTransport_PATHLIST:
        for (const stCoPath* listed : set.finder.GetPathComponents())
            TF_FUZZ_CHECK(listed == &set.listed[0] || listed == &set.listed[1]);
        break;
    case tfFuzzTransport_JUNCTION:
    {
        const stConnectorJunction* connector = set.junction->GetJunctionConnector();
        TF_FUZZ_CHECK(connector && connector->GetOwner() == set.junction.get());
        TF_FUZZ_CHECK(!connector->GetTrackPattern() || connector->GetTrackPattern() == &set.pattern);
        break;
    }
    case tfFuzzTransport_BUILDING:
        TF_FUZZ_CHECK(set.building.GetOwner() == &set.other);
        TF_FUZZ_CHECK(!set.building.GetTrackPattern() || set.building.GetTrackPattern() == &set.pattern);
        for (u32 i = 0; i < set.building.GetPlugCount(); ++i)
            TF_FUZZ_CHECK(set.building.GetPlug(i) && set.building.GetPlug(i)->GetOwner() == &set.building);
        break;
    case tfFuzzTransport_HUB:
    {
        const void* entity = set.hub.GetOwnerEntity();
        for (const stCoHub* linked : set.hub.GetLinkedHubs())
            TF_FUZZ_CHECK(linked == &set.hubs[0] || linked == &set.hubs[1] || linked == &set.hub);
        TF_FUZZ_CHECK(!set.hub.GetOwnerConnector() || set.hub.GetOwnerConnector() == &set.connectors[0]);
        // Entities are registered untagged: any registered object may be named.
        TF_FUZZ_CHECK(!entity || entity == &set.entity || entity == &set.hubs[0] || entity == &set.hubs[1] ||
                      entity == &set.connectors[0] || entity == &set.hub);
        TF_FUZZ_CHECK(set.hub.GetPlugs().empty());
        break;
    }
    case tfFuzzTransport_HUBLIST:
        for (const stCoHub* listed : set.hubManager.GetHubs())
            TF_FUZZ_CHECK(listed == &set.hubs[0] || listed == &set.hubs[1]);
        break;
    case tfFuzzTransport_TRACKPATTERNS:
        // Whatever was restored is marked obsolete.
        for (const strTrackPattern* restored : set.tracks.GetRestoredPatterns())
            TF_FUZZ_CHECK(restored && restored->IsObsolete());
        for (const strTrackParams* restored : set.tracks.GetRestoredParams())
            TF_FUZZ_CHECK(restored && restored->IsObsolete());
        break;
    case tfFuzzTransport_TRACKCONNECTORS:
        for (const stConnectorBase* listed : set.tracks.GetConnectors())
            TF_FUZZ_CHECK(!listed || listed == &set.connectors[0]);
        break;
    case tfFuzzTransport_STOP:
        CheckStop(set, set.stop);
        break;
    case tfFuzzTransport_ROUTE:
        for (const stRouteStop* stop : set.route.GetStops())
            TF_FUZZ_CHECK(!stop || stop == &set.stops[0] || stop == &set.stops[1]);
        break;
    case tfFuzzTransport_ROUTEMANAGER:
        for (const stRouteStop* stop : set.routeManager.GetStops())
            CheckStop(set, *stop);
        for (const ceEntity* entity : set.routeManager.GetPendingRouteEntities())
            TF_FUZZ_CHECK(!entity || entity == (const void*)&set.entity || entity == (const void*)&set.route ||
                          entity == (const void*)&set.routeBuilding || entity == (const void*)&set.portal);
        break;
    case tfFuzzTransport_MANAGER:
        for (const stCoTransportJunction* junction : set.transport->GetJunctions())
            TF_FUZZ_CHECK(junction == set.junction.get());
        for (const stCoTransportLine* line : set.transport->GetLines())
            TF_FUZZ_CHECK(line == set.line.get());
        for (const stCoHub* listed : set.hubManager.GetHubs())
            TF_FUZZ_CHECK(listed == &set.hubs[0] || listed == &set.hubs[1]);
        for (const stConnectorBase* listed : set.tracks.GetConnectors())
            TF_FUZZ_CHECK(!listed || listed == &set.connectors[0]);
        for (const stCoPath* listed : set.finder.GetPathComponents())
            TF_FUZZ_CHECK(listed == &set.listed[0]);
        break;
    case tfFuzzTransport_COMPANY:
        CheckCompany(set, set.company);
        break;
    case tfFuzzTransport_GEMMANAGER:
    case tfFuzzTransport_CITYGEMS:
        for (u32 i = 0; i < set.gem.GetCompanyCount(); ++i)
            CheckCompany(set, *set.gem.GetCompanyAt(i));
        for (const sgmCoCompanyAgent* agent : set.gem.GetHeadquarters())
            TF_FUZZ_CHECK(agent == &set.agents[0] || agent == &set.agents[1]);
        for (const sgmCompany* company : set.cityGems.GetCityCompanies())
            CheckCompany(set, *company);
        break;
    default:
        break;
    }
}

// Reads the chunk; when it reads, writes it today's way into written.
bool ReadAndWrite(u8 reader, u8 options, u8 versions, const uint8_t* data, size_t size, std::string& written)
{
    u32 chunkFileVersion = 0;
    s32 saveVersion = 0;
    tfFuzzTransportVersions(versions, chunkFileVersion, saveVersion);
    cbSave::s_uCurrentVersion = chunkFileVersion;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto in = std::make_shared<oxStreamBin>();
    if (size > 0)
        in->CopyFromBuffer(data, (u32)size);
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    tfFuzzTransportSet set;
    cbSave load(saveVersion, 0);
    load.SetStream(in);
    const bool ok = tfFuzzTransportSerialize(set, reader, options, *in, load);
    load.ResolvePointers(true);
    if (reader == tfFuzzTransport_PATHLIST || reader == tfFuzzTransport_MANAGER)
        set.finder.OnNotify(26, 0, &load);
    if (reader == tfFuzzTransport_HUB)
        set.hub.PostLoad(&load);
    if (reader == tfFuzzTransport_STOP)
        set.stop.CheckLoadedLinks();
    if (reader == tfFuzzTransport_ROUTEMANAGER || reader == tfFuzzTransport_MANAGER)
        set.routeManager.OnLoaded();
    if (reader == tfFuzzTransport_COMPANY)
        set.company.DropForeignReferences();
    if (reader == tfFuzzTransport_GEMMANAGER || reader == tfFuzzTransport_CITYGEMS)
        set.cityGems.OnNotify(sgmGemManager::E_LOAD_FINISHED_NOTIFICATION, 0, &load);
    CheckPointers(set, reader);
    // A refused hub list leaves the manager's list as it was.
    TF_FUZZ_CHECK(ok || reader != tfFuzzTransport_HUBLIST || set.hubManager.GetHubs().empty());
    if (!ok)
        return false;

    tfFuzzTransportVersions(tfFuzzTransportCurrentVersionByte, chunkFileVersion, saveVersion);
    cbSave::s_uCurrentVersion = chunkFileVersion;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave store(saveVersion, 0);
    store.SetStream(out);
    TF_FUZZ_CHECK(tfFuzzTransportSerialize(set, reader, options, *out, store));
    written.assign((const char*)out->GetBuffer(), out->GetSize());
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 2)
        return 0;
    const u8 reader = data[0] % tfFuzzTransport_COUNT;
    const u8 options = data[0] / tfFuzzTransport_COUNT;
    std::string first;
    if (!ReadAndWrite(reader, options, data[1], data + 2, size - 2, first))
        return 0;
    std::string second;
    TF_FUZZ_CHECK(ReadAndWrite(reader, options, tfFuzzTransportCurrentVersionByte, (const uint8_t*)first.data(),
                               first.size(), second));
    TF_FUZZ_CHECK(first == second);
    return 0;
}
