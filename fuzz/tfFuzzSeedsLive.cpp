// Seeds of the live readers: layout entries, brand lists, actor prototypes, motion titles and
// attachment entries (fuzz_live_entries), bloc trees (fuzz_live_blocs), saynete files
// (fuzz_live_saynete), the live controller's scene chunk (fuzz_live_chunk), the ambiance
// file (fuzz_live_ambiances), the traffic sampler's configuration (fuzz_live_sampler), mission files
// (fuzz_mission_file), the objective state chunk (fuzz_objective_state) and report files
// (fuzz_report_file).
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "tfFuzzSupport.h"

namespace
{
std::string LiveBytes(oxStreamBin& stream) { return std::string((const char*)stream.GetBuffer(), stream.GetSize()); }
} // namespace

void tfFuzzLiveSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // The live readers: an actor and a scene entry with its remap list, the brand list of two
    // brands, and a static actor prototype with casting keys.
    seed("fuzz_live_entries", 0,
         std::string(1, '\0') +
             "<LayoutEntry><ID>Car</ID><Type>ACTOR</Type><prototype>/type==car</prototype><defaultvisible>0"
             "</defaultvisible></LayoutEntry><LayoutEntry><ID>saynete</ID><Type>SAYNETE</Type><prototype>data/design/"
             "saynete/market.saynete</prototype><remap><remapentry><id>seller</id><reference>Stall</reference>"
             "</remapentry><remapentry><id>dog</id><reference>[NULLACTOR]</reference></remapentry></remap></"
             "LayoutEntry>");
    seed("fuzz_live_entries", 1,
         std::string(1, '\1') +
             "<b><FileName>Dealer_A</FileName><Brand>alpha</Brand><PDMWithoutCarDealer>0.4</PDMWithoutCarDealer>"
             "<PDMWithCarDealer>0.6</PDMWithCarDealer></b><b><Brand>beta</Brand><PDMWithoutCarDealer>0.5"
             "</PDMWithoutCarDealer></b>");
    seed("fuzz_live_entries", 2,
         std::string(1, '\2') +
             "<actor><class>STATIC</class></actor><casting><type>bench</type><service>public</service></casting>");
    // Typed keys: a pawn with its walk key twice-registered, a vehicle whose settings do not read
    // as digits, and a pedestrian with a motion set of its own.
    seed("fuzz_live_entries", 9,
         std::string(1, '\2') +
             "<actor><class>PAWN</class></actor><static><animation><move>a_walk</move><default>idle</default>"
             "</animation></static><pawn><halfwidth>0.25</halfwidth><velocity>1e40</velocity><displaysettings>"
             "<quad>0</quad></displaysettings></pawn>");
    seed("fuzz_live_entries", 10,
         std::string(1, '\2') +
             "<actor><class>VEHICLE</class></actor><pawn><DistanceToCabin>-1.5</DistanceToCabin><displaysettings>"
             "<forcecastshadow>true</forcecastshadow><shadow>2</shadow></displaysettings></pawn>");
    seed("fuzz_live_entries", 11,
         std::string(1, '\2') +
             "<actor><class>PEDESTRIAN</class></actor><static><prefix>ma_ca</prefix><animation><default>walk"
             "</default></animation></static><casting><type>walker</type></casting>");
    // Motion titles, one a line: variants, a name with an underscore, a tag, a title without a
    // number, one of three parts and one with a "[" left open.
    seed("fuzz_live_entries", 3,
         std::string(1, '\3') +
             "a_ma_ca_walk01\na_ma_ca_walk02\na_ma_ca_sit_down03\na_ad_gen_idle01[long]\na_ma_ca_walk\na_ma_ca\n"
             "A_FC_SP_Wave4294967296\na_al_gen_wave01[open");
    // The attachment entries of an actor file: two kept, one without a prototype, a gap of three.
    seed("fuzz_live_entries", 4,
         std::string(1, '\4') +
             "<actor><class>STATIC</class><attachements><attachement00><prototypeDefinition>cart.actor"
             "</prototypeDefinition><bone>hook</bone><auto>0</auto></attachement00><attachement01><motion>wave"
             "</motion></attachement01><attachement05><prototypeDefinition>lamp.actor</prototypeDefinition>"
             "</attachement05></attachements></actor>");
    // Ambiance files: one entry of each sort, then entries with a missing value, a kind out of
    // range, an unknown kind and a number that does not read.
    seed("fuzz_live_ambiances", 0,
         "<ambiances><layer>Noise<multiplier>1</multiplier><threshold>0.5</threshold><sound>Park</sound>"
         "<soundheight>30</soundheight></layer><traffic>VEHICLE<type>AMBIANCE</type><sound>Road</sound>"
         "<thresholdMin>0.1</thresholdMin><thresholdMax>1</thresholdMax><soundheight>40</soundheight></traffic>"
         "<traffic>0<type>sound</type><sound>Horn</sound></traffic></ambiances>");
    seed("fuzz_live_ambiances", 1,
         "<ambiances><layer>Noise<threshold>1</threshold></layer><traffic>4<type>SOUND</type><sound>A</sound>"
         "</traffic><traffic>PLANE<type>SOUND</type><sound>B</sound></traffic><layer>X<multiplier>1e99"
         "</multiplier><threshold>z</threshold><sound>C</sound><soundheight>1</soundheight></layer></ambiances>");
    // The traffic sampler's configuration: the shipped file, then layers without type, without a
    // multiplier, with a number that does not read and with a behaviour that names no kind.
    seed("fuzz_live_sampler", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/sampler.cfg"));
    seed("fuzz_live_sampler", 1,
         "<sampler><t><mod_capacity>2</mod_capacity><behaviourssettings><SKI><mod_sampling>x</mod_sampling></SKI>"
         "<COUNT/></behaviourssettings><layer>A<multiplier>1</multiplier></layer><layer type=\"plus\">B</layer>"
         "<layer type=\"gem\">C<multiplier>1e99</multiplier></layer><layer type=\"pop\">D<multiplier>1"
         "</multiplier><behaviours><TRUCK>/x</TRUCK></behaviours></layer></t></sampler>");
    // Bloc trees: the example scene code (a SERIAL of a LOG and a TIMER), a SWITCH with its
    // case over two SERIAL cases by number, and a root with an unknown type and a type
    // without a class beside a kept sibling.
    seed("fuzz_live_blocs", 0,
         "<code><bloc><type>SERIAL</type><bloc><type>LOG</type><text>hello</text></bloc><bloc><type>TIMER</type>"
         "<duration>2</duration></bloc></bloc></code>");
    seed("fuzz_live_blocs", 1,
         "<code><bloc><type>SWITCH</type><case>1</case><bloc><type>4</type></bloc><bloc><TYPE>SERIAL</TYPE>"
         "</bloc></bloc></code>");
    seed("fuzz_live_blocs", 2,
         "<code><bloc><type>NOPE</type></bloc><bloc><type>PRS</type></bloc><Bloc><type>SERIAL</type></Bloc>"
         "<bloc><type>DEFINITION</type><bloc><type>SWITCH</type></bloc></bloc></code>");
    // The control-flow, Lua and step blocs: a LOOP with its count around a PARALLEL, WHILE and IF
    // over LUA conditions (one in CDATA), a TIMER without its duration and a SOUND2D.
    seed("fuzz_live_blocs", 3,
         "<code><bloc><type>LOOP</type><count>-3</count><bloc><type>PARALLEL</type><bloc><type>WHILE</type>"
         "<bloc><type>LUA</type><script><![CDATA[return x < 3]]></script></bloc><bloc><type>TIMER</type>"
         "<duration>0.5</duration></bloc></bloc><bloc><type>IF</type><bloc><type>LUA</type><script>return true"
         "</script></bloc><bloc><type>SOUND2D</type><label>Chime</label></bloc><bloc><type>TIMER</type></bloc>"
         "</bloc><bloc><type>LOG</type><text>x</text></bloc></bloc></bloc></code>");
    // A CALL with its file, its position reference and a remap list holding a foreign child.
    seed("fuzz_live_blocs", 4,
         "<code><bloc><type>CALL</type><saynete>data/design/saynete/sub.saynete</saynete><positionReference>Seller"
         "</positionReference><remap><remapentry><id>guest</id><reference>Seller</reference></remapentry><x/>"
         "<remapentry><id>other</id><reference>[NULLACTOR]</reference></remapentry></remap></bloc></code>");
    // The actor blocs: SHOW, EMITTER, FADE and SPAWN with their properties, and the four
    // transform blocs with both enumerations by name and by number and their vectors.
    seed("fuzz_live_blocs", 5,
         "<code><bloc><type>SERIAL</type><bloc><type>SHOW</type><reference>a</reference><isShowing>0</isShowing>"
         "</bloc><bloc><type>EMITTER</type><reference>b</reference><startstop>1</startstop></bloc><bloc><type>FADE"
         "</type><reference>a</reference><target>0.25</target><duration>-2</duration></bloc><bloc><type>SPAWN"
         "</type><reference>a</reference><target>1</target><targetPosRot>m</targetPosRot></bloc></bloc></code>");
    seed("fuzz_live_blocs", 6,
         "<code><bloc><type>TRANSLATE</type><reference>a</reference><actionType>DURATION</actionType>"
         "<actionOperation>SET</actionOperation><duration>0</duration><target>m</target><position>1,2,3</position>"
         "</bloc><bloc><type>ROTATE</type><actionType>2</actionType><actionOperation>9</actionOperation><rotation>"
         "6.2,1e39,-7</rotation></bloc><bloc><type>LOOKAT</type><actionType>INSTANT</actionType></bloc><bloc><type>"
         "SCALE</type><actionType>NOPE</actionType><scale>1,1</scale></bloc></code>");
    // The motion blocs: GOTO with all its properties, ANIMATION with a start time out of range, and
    // MULT_ANIMATION with its references, its walking set and counts the reader refuses.
    seed("fuzz_live_blocs", 20,
         "<code><bloc><type>GOTO</type><reference>a</reference><target>m</target><speed>-2</speed><animation>"
         "w.motion</animation><distance2Ghost>5</distance2Ghost><isLooking>0</isLooking><isUsingPathfind>1"
         "</isUsingPathfind><isUsingPathfindShortcut>1</isUsingPathfindShortcut><isInstantNoMotion>1"
         "</isInstantNoMotion></bloc></code>");
    seed("fuzz_live_blocs", 21,
         "<code><bloc><type>ANIMATION</type><reference>a</reference><animation>Nod.motion</animation><startTime>"
         "20000</startTime><speed>0</speed><isLooping>1</isLooping><isBreakOnLoop>1</isBreakOnLoop>"
         "<isRevertToDefault>0</isRevertToDefault></bloc></code>");
    seed("fuzz_live_blocs", 22,
         "<code><bloc><type>LOOP</type><count>3</count><bloc><type>MULT_ANIMATION</type><animation>Trio.motion"
         "</animation><actorsCount>3</actorsCount><animReference>s</animReference><goto><speed>3</speed>"
         "<distance2Ghost>1</distance2Ghost></goto><reference_00>a</reference_00><reference_02>c</reference_02>"
         "</bloc></bloc><bloc><type>MULT_ANIMATION</type><actorsCount>100000</actorsCount></bloc><bloc><type>"
         "MULT_ANIMATION</type><actorsCount>-4</actorsCount><reference_00>a</reference_00></bloc></code>");
    // Saynete files, read as a definition (first byte even) and resolved by the database (odd): a
    // two-slot scene with an EXTERN slot, a private actor entry and a nested scene with its
    // remap list; section names in capitals; and a file without its map.
    const std::string twoSlots =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><code><type>DEFINITION</type><bloc><type>SERIAL</type>"
        "<bloc><type>SWITCH</type><case>0</case></bloc></bloc></code><map><mapentry><id>visitor</id><class>AVATAR"
        "</class><control>EXTERN</control><reference>\"\"</reference></mapentry><mapentry><id>seller</id><class>"
        "STATIC</class><control>PRIVATE</control><reference>Seller</reference></mapentry></map><Layout><Type>BASE"
        "</Type><LayoutEntry><ID>Seller</ID><Type>ACTOR</Type><prototype>data/design/actor/seller.actor</prototype>"
        "<AlwaysVisible>1</AlwaysVisible></LayoutEntry><LayoutEntry><ID>Greeting</ID><Type>SAYNETE</Type><prototype>"
        "data/design/saynete/greeting.saynete</prototype><remap><remapentry><id>guest</id><reference>Seller"
        "</reference></remapentry><remapentry><id>dog</id><reference>[NULLACTOR]</reference></remapentry></remap>"
        "</LayoutEntry></Layout>";
    seed("fuzz_live_saynete", 0, std::string(1, '\0') + twoSlots);
    seed("fuzz_live_saynete", 1, std::string(1, '\1') + twoSlots);
    seed("fuzz_live_saynete", 2,
         std::string(1, '\0') + "<CODE><bloc><type>NOPE</type></bloc></CODE><MAP><MapEntry/><mapentry><class>99"
                                "</class><control>DEFAULT</control></mapentry></MAP><LAYOUT/>");
    seed("fuzz_live_saynete", 3, std::string(1, '\1') + "<code/><layout/>");
    // The live controller's chunk: version 4 as a fresh game writes it (seven empty manager
    // chunks, seed, count 7, seven again), version 3 (seed, a count of 3, one pass), version 2
    // (a count of 9), version 1 and a later version 5.
    {
        cbSave::s_uCurrentVersion = 30;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        const auto liveChunk = [](u16 version, bool firstPass, bool seed, u32 count) {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            {
                cbSerializeTag tag(*out, version);
                const auto managers = [&](u32 n) {
                    for (u32 i = 0; i < n; ++i)
                        cbSerializeTag empty(*out, 0);
                };
                if (firstPass)
                    managers(7);
                u32 value = 88;
                if (seed)
                    out->SerializeU32(value);
                out->SerializeU32(count);
                managers(count < 7 ? count : 7);
            }
            return LiveBytes(*out);
        };
        seed("fuzz_live_chunk", 0, liveChunk(4, true, true, 7));
        seed("fuzz_live_chunk", 1, liveChunk(3, false, true, 3));
        seed("fuzz_live_chunk", 2, liveChunk(2, false, false, 9));
        seed("fuzz_live_chunk", 3, liveChunk(1, false, true, 7));
        seed("fuzz_live_chunk", 4, liveChunk(5, true, true, 7));
        // The mission manager's chunk: two missions (an older one without text, one with its
        // text) and a missing definition, each followed by the mission's own chunk (the file
        // version, then its root objective's state and status), alone and as the fifth
        // manager's data of a version 4 chunk.
        const auto missions = [](oxStreamIO& out) {
            cbSerializeTag tag(out, 1);
            u32 count = 3;
            out.SerializeU32(count);
            const auto mission = [&out](u16 version, const char* name, const char* text) {
                cbSerializeTag chunk(out, version);
                oxString value(name);
                value.SerializeStr(out);
                oxString instance(text);
                if (version >= 2)
                    instance.SerializeStr(out);
                cbSerializeTag own(out, 1);
                u32 fileVersion = 1;
                out.SerializeU32(fileVersion);
                cbSerializeTag objective(out, 2);
                u32 state = 1, status = 2;
                out.SerializeU32(state);
                out.SerializeU32(status);
            };
            mission(1, "data/design/mission/menu", "");
            mission(2, "data/design/mission/harbour", "night shift");
            mission(2, "data/design/mission/gone", "x");
        };
        {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            missions(*out);
            seed("fuzz_live_chunk", 5, LiveBytes(*out));
        }
        {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            {
                cbSerializeTag tag(*out, 4);
                const auto managers = [&] {
                    for (u32 i = 0; i < 7; ++i)
                    {
                        if (i == 4)
                            missions(*out);
                        else
                            cbSerializeTag empty(*out, 0);
                    }
                };
                managers();
                u32 seedValue = 88, count = 7;
                out->SerializeU32(seedValue);
                out->SerializeU32(count);
                managers();
            }
            seed("fuzz_live_chunk", 6, LiveBytes(*out));
        }
        // Version 4 whose third manager, the macro traffic, holds its chunk of version 1 around
        // the route list (version 0): two saved routes, then a count of 10,000 over 8 bytes.
        const auto macroChunk = [](u32 count, u32 written) {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            {
                cbSerializeTag tag(*out, 4);
                for (int pass = 0; pass < 2; ++pass)
                {
                    for (u32 i = 0; i < 7; ++i)
                    {
                        if (i != 2)
                        {
                            cbSerializeTag empty(*out, 0);
                            continue;
                        }
                        cbSerializeTag macro(*out, 1);
                        cbSerializeTag routes(*out, 0);
                        u32 value = count;
                        out->SerializeU32(value);
                        for (u32 id = 1; id <= written; ++id)
                        {
                            value = id;
                            out->SerializeU32(value);
                        }
                    }
                    if (pass == 0)
                    {
                        u32 value = 88;
                        out->SerializeU32(value);
                        value = 7;
                        out->SerializeU32(value);
                    }
                }
            }
            return LiveBytes(*out);
        };
        seed("fuzz_live_chunk", 7, macroChunk(2, 2));
        seed("fuzz_live_chunk", 8, macroChunk(10000, 2));
        // The live info section's, container's and record pool's empty chunk of version 1.
        {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            {
                cbSerializeTag tag(*out, 1);
            }
            seed("fuzz_live_chunk", 9, LiveBytes(*out));
        }
        // The live info records' chunks at their versions, and the container manager's chunk of
        // two containers after the two save ids the containers registered under.
        {
            const std::string folder = TF_SOURCE_DIR "/Game/Dev/GameClient/Live/LiveContainer/tests/data/";
            int number = 10;
            for (const char* file : {"liveinfo_record_v1.bin", "liveinfo_balloon_v2.bin", "liveinfo_saynete_v1.bin",
                                     "liveinfo_animation_v1.bin"})
                seed("fuzz_live_chunk", number++, tfFuzzReadFile((folder + file).c_str()));
            const std::string ids("\x01\0\0\0\x02\0\0\0", 8);
            seed("fuzz_live_chunk", number++, ids + tfFuzzReadFile((folder + "liveinfo_manager_v0.bin").c_str()));
        }
    }
    // Mission files: the missions test data and its written golden, and a document whose root is
    // not "mission". The objective state chunks: the goldens of versions 2 and 1 of the and_s
    // tree.
    {
        const std::string data = TF_SOURCE_DIR "/Game/Dev/GameClient/Live/LiveSimulation/tests/data/";
        const char* const missions[] = {"and_s.mission",      "and_s_written.mission", "empty.mission",   "or.mission",
                                        "statetypes.mission", "version7.mission",      "volatile.mission"};
        int number = 0;
        for (const char* file : missions)
            seed("fuzz_mission_file", number++, tfFuzzReadFile((data + file).c_str()));
        seed("fuzz_mission_file", number++, "<missions><mission><statetypes>PLAY</statetypes></mission></missions>");
        seed("fuzz_objective_state", 0, tfFuzzReadFile((data + "objective_state_v2.bin").c_str()));
        seed("fuzz_objective_state", 1, tfFuzzReadFile((data + "objective_state_v1.bin").c_str()));
    }
    // Report files: the two sample reports and a form with a number that does not read.
    {
        const std::string reports = TF_SOURCE_DIR "/Data/Design/Report/";
        seed("fuzz_report_file", 0, tfFuzzReadFile((reports + "sample_welcome.report").c_str()));
        seed("fuzz_report_file", 1, tfFuzzReadFile((reports + "sample_twenty_at_work.report").c_str()));
        seed("fuzz_report_file", 2,
             "<report><priority>x</priority></report><form><n Type=\"s32\">many</n><t>word</t></form>");
    }
}
