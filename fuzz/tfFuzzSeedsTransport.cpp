// Seeds of fuzz_transport: transport chunks written from real objects, then the stored
// chunks of the transport tests (older versions) behind the ids their pointers name.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "oxStreamBin.h"
#include "sclSectionVolume.h"
#include "sltLayoutMarker.h"
#include "smtMetaJunction.h"
#include "stConnectorPlug.h"
#include "stJunctionOutline.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTransport.h"

namespace
{
using SeedFunction = void (*)(const char* harness, int number, const std::string& bytes);

// Builds the two bytes that start a transport seed. The first combines reader and options, so with
// options 0 it is the reader number itself. The second holds the packed versions.
std::string TransportHeader(u8 reader, u8 options, u8 versions)
{
    std::string bytes(1, (char)(reader + tfFuzzTransport_COUNT * options));
    bytes += (char)versions;
    return bytes;
}

// Three sections along x from 0 to 30, the last of the given type; the end plugs at both ends.
void FillLine(stCoTransportLine& line, stETransportSectionType lastType, strTrackPattern* pattern)
{
    // The flag picks one of the line's two section lists, false being the cut one. It is cleared
    // first because the same line is filled twice.
    oxVector<stTransportSection>& cut = line.EditSections(false);
    cut.clear();
    for (u32 i = 0; i < 3; ++i)
    {
        stTransportSection s;
        // Gives the starts (0, 0, 1), (10, 0, 2) and (20, 0, 3). With a length of 10, each section
        // ends at the x where the next begins.
        s.SetStart(P3f(10.0f * (f32)i, 0.0f, 1.0f + (f32)i));
        s.SetDirection(P2f(1, 0));
        s.SetBorder(P2f(0, 1));
        s.SetBorderScale(1.0f);
        s.SetLength(10.0f);
        s.SetType(i == 2 ? lastType : stETransportSectionType_NONE);
        // The middle section alone gets the pattern, so the chunk mixes null and set pattern
        // pointers.
        s.SetTrackPattern(i == 1 ? pattern : nullptr);
        cut.push_back(s);
    }
    // The full list becomes a copy of the cut one, so both hold the same sections until one is
    // edited.
    line.EditSections(true) = cut;
    stConnectorPlug* begin = line.GetPlug(0);
    stConnectorPlug* end = line.GetPlug(1);
    begin->SetPosition(cut[0].GetStart());
    // The plugs face away from the line, this one towards negative x and the end plug towards
    // positive x, while both keep the same side.
    begin->SetDirection(P2f(-1, 0));
    begin->SetSide(P2f(0, 1));
    // Carries on the steps of the sections: 3 times 10 along x, and height 4 after 1, 2 and 3.
    end->SetPosition(P3f(30, 0, 4));
    end->SetDirection(P2f(1, 0));
    end->SetSide(P2f(0, 1));
}

// Path nodes over the junctions with a walk, a bus ride on line 7 and a walk.
void FillPath(stPath& path, std::vector<std::unique_ptr<smtMetaJunction>>& junctions, u32 id)
{
    const u16 vehicles[] = {0, 3, 3, 0};
    const u16 lines[] = {0xFFFF, 7, 7, 0xFFFF};
    oxVector<stPathNode2> nodes;
    for (u32 i = 0; i < 4; ++i)
    {
        stPathNode2 node;
        node.m_uVehicleType = vehicles[i];
        node.m_uLineId = lines[i];
        // The node takes a plain pointer from the owning vector, so junctions must hold at least
        // four entries and outlive the path.
        node.m_pJunction = junctions[i].get();
        nodes.push_back(node);
    }
    // The path's two ends are given separately and are taken from the first and last node, which
    // keeps them consistent with the list.
    path.SetNodes(nodes, nodes.front().m_pJunction, nodes.back().m_pJunction);
    path.SetId(id);
    path.SetKind(stEPathKind_RESOURCE);
    path.SetData(9);
}
} // namespace

// First writes chunks from live objects, changing a set between writes to get a bare and a filled
// form. Then it wraps the stored chunks with their header and ids, and ends with stops, routes and
// companies. One counter numbers the seeds throughout.
void tfFuzzTransportSeeds(SeedFunction seed)
{
    int n = 0;
    u32 chunkFileVersion = 0;
    s32 saveVersion = 0;
    // Turns the current version byte into the two versions that the writer uses. The same byte
    // goes into the header below, so the chunk and the versions announced for it agree.
    tfFuzzTransportVersions(tfFuzzTransportCurrentVersionByte, chunkFileVersion, saveVersion);
    // Serializes one object of the set, chosen by reader and options, into a stream of its own.
    // The set is left to the caller, which can change it and write again.
    auto write = [&](tfFuzzTransportSet& set, u8 reader, u8 options) {
        // Both statics are set again on each call, so a chunk does not depend on what was written
        // or built before it.
        cbSave::s_uCurrentVersion = chunkFileVersion;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(saveVersion, 0);
        save.SetStream(out);
        if (!tfFuzzTransportSerialize(set, reader, options, *out, save))
        {
            // A failed write is reported and skipped. The counter is untouched, so the seed
            // numbers stay without gaps.
            fprintf(stderr, "transport seed %u/%u was not written\n", (u32)reader, (u32)options);
            return;
        }
        seed("fuzz_transport", n++,
             TransportHeader(reader, options, tfFuzzTransportCurrentVersionByte) +
                 std::string((const char*)out->GetBuffer(), out->GetSize()));
    };

    // Junctions of the path seeds, owned by the set's two connectors; they outlive the sets.
    std::vector<std::unique_ptr<smtMetaJunction>> junctions;
    {
        tfFuzzTransportSet set;
        // A line whose cut sections share their run with the full ones, and one that cannot.
        for (stETransportSectionType last : {stETransportSectionType_NONE, stETransportSectionType_RUNMIDDLE})
        {
            // Refills the same line for each pass, replacing the sections of the pass before.
            FillLine(*set.line, last, &set.pattern);
            // The flag varies with the type: the first pass writes NONE with the line too short,
            // the second RUNMIDDLE with the flag off.
            set.line->SetTooShort(last == stETransportSectionType_NONE);
            write(set, tfFuzzTransport_LINE, 0);
        }

        // Its collision shape, with volumes, outline and cross edges built from the sections.
        set.line->GetShape()->RefreshFromSections();
        // Runs after the refresh, which brings in the sections of the second pass, the last ones
        // set on the line.
        set.line->GetShape()->BuildOutline();
        write(set, tfFuzzTransport_SHAPE, 0);
    }
    {
        tfFuzzTransportSet set;
        // A reference into the set, so the setters below change the very section that is later
        // copied and written.
        stTransportSection& first = set.sections[0];
        first.SetStart(P3f(1, 2, 3));
        first.SetDirection(P2f(1, 0));
        first.SetBorder(P2f(0, 1));
        first.SetBorderScale(1.0f);
        first.SetLength(12.5f);
        first.SetLayoutStart(0.25f);
        first.SetLayoutEnd(0.75f);
        first.SetType(stETransportSectionType_RUNEND);
        first.SetReversed(true);
        first.SetTrackPattern(&set.pattern);
        // The two layer arrays get different lengths, 2 and 1, so their counts can be told apart
        // in the chunk.
        first.GetLayerValues().m_vfValues = {1.0f, 2.0f};
        first.GetLayerValues().m_vuQuantized = {3};
        sltLayoutMarkerList markers;
        // One marker refers to the line and the other has three null arguments, which covers both
        // a set and a null reference.
        markers.push_back(std::make_shared<sltLayoutMarker>(nullptr, nullptr, set.line.get()));
        markers.push_back(std::make_shared<sltLayoutMarker>(nullptr, nullptr, nullptr));
        first.CopyMarkersFrom(markers);
        // Copied after the fields and markers are in place, so the two sections differ just in the
        // active flag cleared on the next line.
        set.sections[1] = first;
        set.sections[1].SetActive(false);
        // The same two sections are written seven times under different options. The values
        // combine the low four bits, up to 15 with all of them set.
        for (u8 options : {0, 1, 2, 3, 7, 11, 15})
            write(set, tfFuzzTransport_SECTION, options);
    }
    {
        tfFuzzTransportSet set;
        set.linear.Set(P3f(0, 0, 1), P3f(10, 5, 2));
        // The length follows from the points, so it is computed after Set and before the chunk is
        // written. The curve and the polyline below do the same.
        set.linear.ComputeLength();
        set.curve.Set(P3f(0, 0, 0), P3f(20, 10, 3), P2f(10, 0), P2f(0, 10));
        set.curve.ComputeLength();
        set.polyline.SetPoints({P3f(0, 0, 0), P3f(5, 0, 1), P3f(5, 5, 2)});
        set.polyline.ComputeLength();
        // For this reader the options carry the kind of interpolator, 0 to 2, instead of flags.
        for (u8 kind = 0; kind < 3; ++kind)
            write(set, tfFuzzTransport_INTERPOLATOR, kind);
    }
    {
        tfFuzzTransportSet set;
        // Four junctions, because FillPath reads that many. The index modulo 2 ties them to
        // connectors 0, 1, 0 and 1, so neighbours on the path have different connectors.
        for (u32 i = 0; i < 4; ++i)
        {
            junctions.push_back(std::make_unique<smtMetaJunction>());
            junctions.back()->Init(nullptr, 0, &set.connectors[i % 2]);
        }
        FillPath(set.path, junctions, 5);
        write(set, tfFuzzTransport_PATH, 0);
        // Two new paths are handed over to the component, with ids 4 and then 2, so the list is
        // not in ascending order of id. They use the same junctions as the single path.
        for (u32 id : {4u, 2u})
            FillPath(*set.component.AdoptPath(new stPath(&set.component)), junctions, id);
        write(set, tfFuzzTransport_PATHCOMPONENT, 0);
        // The finder is given two listed components, separate from the one that just received the
        // paths.
        set.finder.AddPathComponent(&set.listed[0]);
        set.finder.AddPathComponent(&set.listed[1]);
        write(set, tfFuzzTransport_PATHLIST, 0);
        // The two limits fill different fields: the first a section index and points, the second
        // the curved corner with its angle. What one sets, the other leaves at its default.
        set.limits.resize(2);
        set.limits[0].m_uSectionIndex = 1;
        set.limits[0].m_vLeftEdgeCorner = P2f(1, 2);
        set.limits[0].m_vCutPoint = P2f(3, 4);
        set.limits[1].m_bCurvedCorner = true;
        set.limits[1].m_fAngle = 0.5f;
        write(set, tfFuzzTransport_LIMITS, 0);
    }
    {
        // A bare junction, then one with layer values, the invalid flag, an outline
        // with its heights and two limits.
        tfFuzzTransportSet set;
        // Written before anything is set, so this chunk shows a junction at its defaults. The code
        // below then fills the same junction for a second chunk.
        write(set, tfFuzzTransport_JUNCTION, 0);
        stCoTransportJunction& junction = *set.junction;
        junction.GetJunctionConnector()->SetTrackPattern(&set.pattern);
        junction.GetLayerValues().m_vfValues = {1.5f, 2.0f};
        junction.GetLayerValues().m_vuQuantized = {7};
        junction.SetInvalid(true);
        junction.GetOutline()->SetPoints(oxVector<P2f>({P2f(0, 0), P2f(10, 0), P2f(10, 8), P2f(0, 8)}));
        junction.GetOutline()->SetHeightRange(2.5f, 3.0f);
        junction.GetLimits().resize(2);
        // As with the limits above, one entry gets the index and a corner point, the other the
        // curved corner and an angle.
        junction.GetLimits()[0].m_uSectionIndex = 2;
        junction.GetLimits()[0].m_vLeftKerbCorner = P2f(1, 2);
        junction.GetLimits()[1].m_bCurvedCorner = true;
        junction.GetLimits()[1].m_fAngle = 1.25f;
        write(set, tfFuzzTransport_JUNCTION, 0);
    }

    {
        // A bare hub, then one linked with both others and its own owners.
        tfFuzzTransportSet set;
        write(set, tfFuzzTransport_HUB, 0);
        // Linked in the order 1, then 0, so the order of links differs from the order of the hubs
        // in the array.
        set.hub.LinkHub(&set.hubs[1]);
        set.hub.LinkHub(&set.hubs[0]);
        // The owners are set after the first write, so the bare chunk has neither a connector nor
        // an entity from here.
        set.hub.SetOwnerConnector(&set.connectors[0]);
        set.hub.SetOwnerEntity(&set.entity);
        write(set, tfFuzzTransport_HUB, 0);
    }
    {
        // The hub manager's list: empty, then both hubs.
        tfFuzzTransportSet set;
        write(set, tfFuzzTransport_HUBLIST, 0);
        // Hubs are announced to the manager through its component callback, in reverse array
        // order, after the empty list has been written.
        for (stCoHub* hub : {&set.hubs[1], &set.hubs[0]})
            set.hubManager.OnComponentAdded(nullptr, hub);
        write(set, tfFuzzTransport_HUBLIST, 0);
    }

    // The tests' stored chunks. Ids ahead of them name the objects the chunk points at
    // (ids the chunk does not use are far out of its range).
    const struct
    {
        // A row describes how to read one stored chunk: the reader and options for the first
        // header byte, the save version and chunk layout for the second, then the ids and the
        // file.
        u8 reader;
        u8 options;
        s32 save;
        bool legacyChunks;
        // The order matters, since the ids are written one after another with no count in front. A
        // row without pointers to name has an empty list.
        std::vector<u32> ids;
        const char* file;
    } stored[] = {
        {tfFuzzTransport_LINE, 0, 37, false, {1000, 1001}, "SimTransport/tests/data/line_v4.bin"},
        {tfFuzzTransport_LINE, 0, 37, false, {1000, 1001}, "SimTransport/tests/data/line_v9.bin"},
        {tfFuzzTransport_LINE, 0, 37, false, {1000, 1001}, "SimTransport/tests/data/line_v10.bin"},
        {tfFuzzTransport_LINE, 0, 37, false, {1000, 1001}, "SimTransport/tests/data/line_v11.bin"},
        {tfFuzzTransport_SECTION, 2, 37, false, {1, 1000}, "SimTransport/tests/data/section_v7.bin"},
        {tfFuzzTransport_SECTION, 15, 16, false, {1, 1000}, "SimTransport/tests/data/section_compact_save16.bin"},
        {tfFuzzTransport_SECTION, 15, 28, false, {1, 1000}, "SimTransport/tests/data/section_compact_save28.bin"},
        {tfFuzzTransport_SECTION, 15, 29, false, {1, 1000}, "SimTransport/tests/data/section_compact_save29.bin"},
        {tfFuzzTransport_SECTION, 15, 37, false, {1, 1000}, "SimTransport/tests/data/section_compact_save37.bin"},
        {tfFuzzTransport_INTERPOLATOR, 0, 13, false, {}, "SimTransport/tests/data/interpolators_save13.bin"},
        {tfFuzzTransport_INTERPOLATOR, 0, 14, false, {}, "SimTransport/tests/data/interpolators_save14.bin"},
        {tfFuzzTransport_SHAPE, 0, 11, false, {}, "SimCollision/tests/data/lineshape_save11.bin"},
        {tfFuzzTransport_SHAPE, 0, 37, false, {}, "SimCollision/tests/data/lineshape_v3.bin"},
        {tfFuzzTransport_PATH, 0, 37, false, {1, 2}, "SimTransport/tests/data/path_v14.bin"},
        {tfFuzzTransport_PATHCOMPONENT, 0, 37, false, {1, 2}, "SimTransport/tests/data/path_component_v4.bin"},
        {tfFuzzTransport_PATHLIST, 0, 37, false, {1, 1000, 2}, "SimTransport/tests/data/path_component_list_v1.bin"},
        {tfFuzzTransport_LIMITS, 0, 16, true, {}, "SimTransport/tests/data/junction_limits_save16.bin"},
        {tfFuzzTransport_LIMITS, 0, 17, true, {}, "SimTransport/tests/data/junction_limits_save17.bin"},
        {tfFuzzTransport_LIMITS, 0, 37, false, {}, "SimTransport/tests/data/junction_limits_save37.bin"},
        {tfFuzzTransport_JUNCTION, 0, 16, true, {3, 1000}, "SimTransport/tests/data/junction_save16.bin"},
        {tfFuzzTransport_JUNCTION, 0, 17, true, {3, 1000}, "SimTransport/tests/data/junction_save17.bin"},
        {tfFuzzTransport_JUNCTION, 0, 37, false, {3, 1000}, "SimTransport/tests/data/junction_save37.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v4_simple.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v4_values.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v3.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v2.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v1.bin"},
        {tfFuzzTransport_BUILDING, 0, 37, false, {1, 2}, "SimTransport/tests/data/connector_building_v0.bin"},
        {tfFuzzTransport_TRACKPATTERNS, 0, 37, false, {}, "SimTrack/tests/data/track_manager_v2.bin"},
        {tfFuzzTransport_TRACKPATTERNS, 0, 37, false, {}, "SimTrack/tests/data/track_manager_v1.bin"},
        {tfFuzzTransport_TRACKPATTERNS, 0, 37, false, {}, "SimTrack/tests/data/track_manager_v0.bin"},
        {tfFuzzTransport_TRACKCONNECTORS, 0, 37, false, {}, "SimTrack/tests/data/track_connectors_v1.bin"},
        {tfFuzzTransport_MANAGER,
         0,
         37,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         "SimTransport/tests/data/transport_manager_v1.bin"},
        {tfFuzzTransport_MANAGER,
         0,
         37,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         "SimTransport/tests/data/transport_manager_v2.bin"},
        {tfFuzzTransport_MANAGER,
         0,
         37,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         "SimTransport/tests/data/transport_manager_v3.bin"},
        {tfFuzzTransport_MANAGER,
         0,
         37,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         "SimTransport/tests/data/transport_manager_v4.bin"},
        {tfFuzzTransport_MANAGER,
         0,
         37,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         "SimTransport/tests/data/transport_manager_v5.bin"},
    };
    for (const auto& s : stored)
    {
        oxStreamBin ids;
        // The ids get a stream of their own, so they are encoded like the other u32 values of a
        // seed. An empty list puts the chunk straight after the header.
        ids.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        for (u32 id : s.ids)
            ids.SerializeU32(id);
        // The save version less one takes the upper seven bits and the chunk layout the lowest.
        // Save 37 gives 36 * 2 = 72, and save 16 with legacy chunks gives 15 * 2 + 1 = 31.
        // Versions 1 to 128 fit the byte.
        const u8 versions = (u8)(((s.save - 1) << 1) | (s.legacyChunks ? 1 : 0));
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/") + s.file;
        // The seed is the header, then four bytes per id, then the stored file unchanged.
        seed("fuzz_transport", n++,
             TransportHeader(s.reader, s.options, versions) + std::string((const char*)ids.GetBuffer(), ids.GetSize()) +
                 tfFuzzReadFile(path.c_str()));
    }
    {
        // The manager chunk that lists a hub: its own registration (the hub's id) leads
        // it and is moved to the hubs' place among the harness's registrations.
        const std::string path = TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTransport/tests/data/"
                                               "transport_manager_v5_hub.bin";
        const std::string file = tfFuzzReadFile(path.c_str());
        // The first four bytes are the hub's id, so something must follow them. A shorter file
        // gives no seed and uses no number.
        if (file.size() > 4)
        {
            oxStreamBin ids;
            ids.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Three ids come before the hub's and three after it. With the hub's own in fourth
            // place that makes seven, as many as the other manager rows list.
            for (u32 id : {1000u, 1001u, 1002u})
                ids.SerializeU32(id);
            const std::string rest = std::string((const char*)ids.GetBuffer(), ids.GetSize());
            oxStreamBin tail;
            tail.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            for (u32 id : {1003u, 1004u, 1005u})
                tail.SerializeU32(id);
            // The parts in order are the header, 12 bytes of ids, the 4 bytes of the hub's id cut
            // from the front of the file, 12 more bytes of ids and the rest of the file.
            seed("fuzz_transport", n++,
                 TransportHeader(tfFuzzTransport_MANAGER, 0, tfFuzzTransportCurrentVersionByte) + rest +
                     file.substr(0, 4) + std::string((const char*)tail.GetBuffer(), tail.GetSize()) + file.substr(4));
        }
    }
    {
        // A stop on two lines with a portal, a line with its stops, the route
        // manager's stops.
        tfFuzzTransportSet set;
        // The stop is first written with no route or portal attached by this block, then again
        // once it has been linked.
        write(set, tfFuzzTransport_STOP, 0);
        // The same stop is added to the same route twice, which covers a repeated entry.
        set.route.AddStop(&set.stop);
        set.route.AddStop(&set.stop);
        set.stop.CountPassenger(&set.route, true);
        set.portal.AddStop(&set.stop);
        write(set, tfFuzzTransport_STOP, 0);
        // Portal and route let go of the stop, so the next chunk shows a route with no stops.
        set.portal.ClearStops();
        set.route.ClearStops();
        write(set, tfFuzzTransport_ROUTE, 0);
        // Stops go in as 1, then 0, so the order along the route differs from the order in the
        // array.
        set.route.AddStop(&set.stops[1]);
        set.route.AddStop(&set.stops[0]);
        set.route.SetIntervalInPercent(25.0f);
        set.route.SetLineId(3);
        write(set, tfFuzzTransport_ROUTE, 0);
        // The route is emptied again before the manager is written, so the stops of the last chunk
        // do not carry over.
        set.route.ClearStops();
        write(set, tfFuzzTransport_ROUTEMANAGER, 0);
        // The manager supplies this stop for the building, and the route just refers to it.
        stRouteStop* owned = set.routeManager.GetOrCreateRoute(&set.routeBuilding);
        set.route.AddStop(owned);
        write(set, tfFuzzTransport_ROUTEMANAGER, 0);
        // Drops the route's pointer to the manager's stop before the block ends and the set is
        // destroyed.
        set.route.ClearStops();
    }
    {
        // A sub-company with two members, a gem with it and a headquarters, the
        // city gems manager with a city company.
        tfFuzzTransportSet set;
        set.company.SetTopLevel(false);
        set.company.SetCoCompany(&set.coCompany);
        // Both agents join this company. Agent 1 is used again below as a member of the gem's
        // company and as a headquarters, so several chunks refer to one agent.
        set.company.AddMember(&set.agents[0]);
        set.company.AddMember(&set.agents[1]);
        write(set, tfFuzzTransport_COMPANY, 0);
        set.gem.CanSave(0);
        sgmCompany* sub = set.gem.CreateCompany(false);
        sub->AddMember(&set.agents[1]);
        // The headquarters is the agent that just became a member, so the gem's chunk refers to it
        // in two roles.
        set.gem.AddHeadquarter(&set.agents[1]);
        write(set, tfFuzzTransport_GEMMANAGER, 0);
        // The city company gets agent 0, the one that the gem's company does not have.
        set.cityGems.CreateCityCompany()->AddMember(&set.agents[0]);
        write(set, tfFuzzTransport_CITYGEMS, 0);
        // The members are detached while the agents still exist, before the set goes out of scope.
        set.company.DetachAll();
    }
}
