// Seeds of the view and editor readers: the view's prototype sections, the zone tool's and
// road-map chunks, the cursor save, the camera files, the interface save, the avatar pose
// file, the placement rules, the editor configuration, the miniquads' render mode file and the
// edited prototype's design file.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzViewSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // The view's prototype sections behind their selector byte: the PLACEMENT golden, the
    // PLACINGZONE goldens of versions 1 to 3 and a zone design file.
    {
        int viewSeed = 0;
        seed("fuzz_viewsections", viewSeed++,
             std::string(1, '\0') +
                 tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacement/tests/data/placement_v0.bin"));
        for (const char* file : {"placingzone_v1.bin", "placingzone_v2.bin", "placingzone_v3.bin"})
            seed("fuzz_viewsections", viewSeed++,
                 std::string(1, '\1') +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/") + file)
                             .c_str()));
        for (const char* file : {"zone.class", "placed.class"})
            seed("fuzz_viewsections", viewSeed++,
                 std::string(1, '\2') +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacement/tests/data/") + file)
                             .c_str()));
        for (const char* file : {"view_section_v0.bin", "view_section_v1.bin"})
            seed("fuzz_viewsections", viewSeed++,
                 std::string(1, '\3') +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewBase/tests/data/") + file).c_str()));
        for (const char* file : {"project_v0.bin", "project_v1.bin", "project_v2.bin"})
            seed("fuzz_viewsections", viewSeed++,
                 std::string(1, '\4') +
                     tfFuzzReadFile(
                         (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/") + file)
                             .c_str()));
    }
    // The zone tool's chunk: its goldens of versions 0 and 1.
    for (const char* file : {"zone_tool_v0.bin", "zone_tool_v1.bin"})
        seed("fuzz_zone_tool", file[11] - '0',
             tfFuzzReadFile(
                 (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/") + file)
                     .c_str()));
    // The zone surfaces' chunks: the road's and the building's goldens behind their kind byte.
    for (const char* file : {"placement_road_v0.bin", "placement_building_v0.bin"})
        seed("fuzz_zone_surfaces", file[10] == 'r' ? 0 : 1,
             std::string(1, file[10] == 'r' ? '\0' : '\1') +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/") + file)
                         .c_str()));
    // A zone's building category: its record golden behind byte 0, a category element behind byte 1.
    seed("fuzz_zone_result", 0,
         std::string(1, '\0') +
             tfFuzzReadFile(TF_SOURCE_DIR
                            "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/zone_result_v1.bin"));
    seed("fuzz_zone_result", 1,
         "\1<Category Min=\"2\" Max=\"1\" Priority=\"3\" AggregateTags=\"false\">Shops"
         "<TagSearch><Request>House</Request></TagSearch></Category>");
    // The road-map zone settings: a PLACINGZONE element naming a road, a pattern, a slope and a filter pass.
    seed("fuzz_roadmap_params", 0,
         "<PlacingZone><Category>ExternRoad<PrototypeFile>r.class</PrototypeFile></Category><Parameters>"
         "<RoadmapType Type=\"oxString\">OBB</RoadmapType>"
         "<RoadMaxSlopeDegConstraint Type=\"f32\">45</RoadMaxSlopeDegConstraint>"
         "<RoadsFilter><Pass1_Order Type=\"oxString\">L_CUT,MIN_CUT</Pass1_Order></RoadsFilter>"
         "</Parameters></PlacingZone>");
    // The object placement surface's chunk: its goldens of versions 1 and 2, read plainly and through a save.
    for (const char* file : {"object_surface_v1.bin", "object_surface_v2.bin"})
        seed(
            "fuzz_object_surface", file[16] - '1',
            std::string(1, (char)(file[16] - '1')) +
                tfFuzzReadFile(
                    (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacement/tests/data/") + file).c_str()));
    // The cursor manager's scene chunk: its golden, and the golden cut in the transform.
    {
        const std::string cursors =
            tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/View/View3D/tests/data/cursor_manager_v0.bin");
        seed("fuzz_cursorsave", 0, cursors);
        seed("fuzz_cursorsave", 1, cursors.substr(0, cursors.size() / 2));
    }
    // The cameras: the shipped and the tests' camera files, the camera-list files and
    // the extra camera files, the camera manager's golden chunk, the cursor manager's
    // golden transform, the cursor camera's golden transform chunk and text, and the
    // view manager's golden chunk.
    {
        int cameraSeed = 0;
        const std::string testData = TF_SOURCE_DIR "/Game/Dev/GameClient/View/View3D/tests/data/";
        for (const std::string& file : {std::string(TF_SOURCE_DIR "/Data/Config/Camera.cfg"), testData + "Camera.cfg"})
            seed("fuzz_cameras", cameraSeed++, std::string(1, '\0') + tfFuzzReadFile(file.c_str()));
        for (const std::string& file :
             {std::string(TF_SOURCE_DIR "/Data/Config/CameraList.cfg"), testData + "CameraList.cfg"})
            seed("fuzz_cameras", cameraSeed++, std::string(1, '\1') + tfFuzzReadFile(file.c_str()));
        const std::string chunk = tfFuzzReadFile((testData + "camera_manager_v1.bin").c_str());
        seed("fuzz_cameras", cameraSeed++, std::string(1, '\2') + chunk);
        seed("fuzz_cameras", cameraSeed++, std::string(1, '\2') + chunk.substr(0, chunk.size() / 2));
        const std::string cursors = tfFuzzReadFile((testData + "cursor_manager_v0.bin").c_str());
        if (cursors.size() >= 64)
            seed("fuzz_cameras", cameraSeed++, std::string(1, '\3') + cursors.substr(cursors.size() - 64));
        seed("fuzz_cameras", cameraSeed++,
             std::string(1, '\3') + tfFuzzReadFile((testData + "cursor_camera_transform.bin").c_str()));
        for (const std::string& file :
             {std::string(TF_SOURCE_DIR "/Data/Config/CameraEx.cfg"), testData + "CameraEx.cfg"})
            seed("fuzz_cameras", cameraSeed++, std::string(1, '\4') + tfFuzzReadFile(file.c_str()));
        seed("fuzz_cameras", cameraSeed++,
             std::string(1, '\5') + tfFuzzReadFile((testData + "cursor_camera_transform.txt").c_str()));
        seed("fuzz_cameras", cameraSeed++,
             std::string(1, '\6') + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/CameraEx.cfg"));
        seed("fuzz_cameras", cameraSeed++,
             std::string(1, '\6') +
                 "<CameraEx><GAME><Display><PathWidth>2</PathWidth><Bus><BusStopIconSize>12,14"
                 "</BusStopIconSize><BusLineWidth>3</BusLineWidth></Bus></Display></GAME></CameraEx>");
        // The view manager's golden version 3 chunk, and the same chunk cut short.
        const std::string view =
            tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewBase/tests/data/view_manager_scene_v3.bin");
        seed("fuzz_cameras", cameraSeed++, std::string(1, '\7') + view);
        seed("fuzz_cameras", cameraSeed++, std::string(1, '\7') + view.substr(0, view.size() / 2));
    }
    // The interface manager's scene chunk: the v1 and v0 bytes, and the v1 bytes cut short.
    {
        const std::string v1("\x01\x00\x00\x0b\x00\x00\x00\x03\x00\x00\x00\x03", 12);
        seed("fuzz_interfacesave", 0, v1);
        seed("fuzz_interfacesave", 1, std::string("\x00\x00\x00\x07\x00\x00\x00\x03", 8));
        seed("fuzz_interfacesave", 2, v1.substr(0, 7));
    }
    // The avatar position texts: commas and semicolons, blanks with the instant word, a text cut
    // after the ninth number.
    seed("fuzz_avatarprs", 0, "1,2,3;1,1,1;0,0,0,1");
    seed("fuzz_avatarprs", 1, "10.5 -2 3e2 1 1 1 0 0 0.7071068 0.7071068 true");
    seed("fuzz_avatarprs", 2, "1 2 3 1 1 1 0 0 0");
    // The placement rules: the shipped file, the tests' files and a file cut in half.
    {
        const std::string shipped = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/PlacementRules.cfg");
        seed("fuzz_placementrules", 0, shipped);
        seed("fuzz_placementrules", 1, shipped.substr(0, shipped.size() / 2));
        int rulesSeed = 2;
        for (const char* file : {"placement_rules_manager.cfg", "placement_rules_partial.cfg"})
            seed(
                "fuzz_placementrules", rulesSeed++,
                tfFuzzReadFile(
                    (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/View/ViewPlacement/tests/data/") + file).c_str()));
        seed("fuzz_placementrules", rulesSeed++,
             "<PlacementRules><PlacementTags><UnoptionalTags>Type</UnoptionalTags><OptionalTags>A;B</OptionalTags>"
             "<AdditionalTags><TagsToFind>House</TagsToFind><TagsToAdd>Park;Shop</TagsToAdd></AdditionalTags>"
             "<AdditionalTags><TagsToFind/><TagsToAdd>Park</TagsToAdd></AdditionalTags>"
             "</PlacementTags></PlacementRules>");
        seed("fuzz_placementrules", rulesSeed++,
             "<PlacementRules><DisplayPlacement><TerraformColors><Range>0,0</Range></TerraformColors>"
             "<SurfaceColors><ValidColors><Box>1,2,3</Box></ValidColors></SurfaceColors>"
             "<ReportBalloons><Show>1</Show></ReportBalloons></DisplayPlacement></PlacementRules>");
    }
    // The editor configuration: the shipped file, the file cut in half, lower-case node names with
    // unknown and unreadable values.
    {
        const std::string shipped = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/Editor.cfg");
        seed("fuzz_editorcfg", 0, shipped);
        seed("fuzz_editorcfg", 1, shipped.substr(0, shipped.size() / 2));
        seed("fuzz_editorcfg", 2,
             "<displayparams><DisplayType>track</DisplayType><DisplayName>Road</DisplayName>"
             "<DisplaySize>1,2</DisplaySize><Colour>1,2,3,4</Colour></displayparams>"
             "<DISPLAYPARAMS><DisplayType>TRACK</DisplayType><DisplayName>road</DisplayName>"
             "<DisplayColor>300,-1,x,4</DisplayColor></DISPLAYPARAMS><Other/>");
    }
    // The miniquads' render mode file: the shipped file, its first half, and values that do not
    // convert.
    {
        const std::string shipped = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/RenderSettings/Miniquads.cfg");
        seed("fuzz_rendermode", 0, shipped);
        seed("fuzz_rendermode", 1, shipped.substr(0, shipped.size() / 2));
        seed("fuzz_rendermode", 2,
             "<RenderSettings><Miniquads><RenderMode><Mode>SPHERES</Mode><AutoRenderMode><Enable>maybe</Enable>"
             "<MeshMaxHeight>1e39</MeshMaxHeight><MeshMaxDistance>-3</MeshMaxDistance></AutoRenderMode>"
             "</RenderMode></Miniquads><MiniquadsCharacter><RenderMode><Mode>1</Mode></RenderMode>"
             "</MiniquadsCharacter></RenderSettings>");
    }
    // The edited prototype's design file: the saved golden file and its first half.
    {
        const std::string saved =
            tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Editor/EditorBase/tests/data/edited_prototype.class");
        seed("fuzz_edited_prototype", 0, saved);
        seed("fuzz_edited_prototype", 1, saved.substr(0, saved.size() / 2));
    }
    // The process starter's command lines: plain words, quoted groups with blanks, an
    // unclosed quote and blanks only.
    seed("fuzz_cmdline", 0, "/bin/true --flag value");
    seed("fuzz_cmdline", 1, "\"/opt/my tools/run\" \"two words\" last");
    seed("fuzz_cmdline", 2, "open \"never closed");
    seed("fuzz_cmdline", 3, "   \t  ");
}
