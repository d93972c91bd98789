/*
 * Holds the constant table that tells aenComponentFactory how to make its built-in component
 * pools, and the accessors that hand it out. The index of a row is the component's type id, which
 * the creation order and the entity manager's constants also use, so a row cannot move without
 * renumbering its users. The factory's constructor copies each row's creator; CreatePools then
 * walks the creation order, makes a pool per row and links parents by comparing name texts. The
 * table and the order are constant-initialised, so they can be read at any moment of start-up.
 */
#include "aenComponentFactory.h"

#include <string>
#include <vector>

#include "aenComponentCreator.h"
#include "dbCoBaseDisplay.h"
#include "dbCoBuildingDisplay.h"
#include "dbCoEarthViewAreaDisplay.h"
#include "dbCoEditorDisplay.h"
#include "dlvCoForestDisplay.h"
#include "dlvCoLandscape.h"
#include "dsfCoSurfaceDisplay.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtCoTransportMetroRoute.h"
#include "dtCoTransportRouteBuilding.h"
#include "ebCoDisplaySubLayout.h"
#include "ebCoEditableSubLayout.h"
#include "ebCoEditableSubLayoutData.h"
#include "ebCoEditedPrototype.h"
#include "lmcCoTransportRoute.h"
#include "lsnCoContext.h"
#include "lviCoLiveInfoContainer.h"
#include "mktCoBuilding.h"
#include "elCoDisplayActor.h"
#include "elCoDisplaySaynete.h"
#include "elCoEditableActor.h"
#include "elCoEditableSaynete.h"
#include "etCoDisplayJunction.h"
#include "etCoDisplayTrack.h"
#include "etCoEditableJunction.h"
#include "etCoEditableTrack.h"
#include "saCoSimAlert.h"
#include "sbCoBasePosition.h"
#include "sbCoEditorPosition.h"
#include "sbCoEntityPosition.h"
#include "scCoBonus.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "sczCoCitizenHome.h"
#include "scnCoConstructionState.h"
#include "sgmCoConstructionState.h"
#include "slaCoLayer.h"
#include "ssfCoPlanePosition.h"
#include "ssfCoSurfacePosition.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismSmallCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoGemTourismWorker.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "scuCoCulture.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltCoEvLayouts.h"
#include "sltCoLayouts.h"
#include "sltCoSectionLayouts.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "slvCoForestPosition.h"
#include "slvCoLevel.h"
#include "spCoArea.h"
#include "srsCoCityLink.h"
#include "stCoHub.h"
#include "stCoPath.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "vinCoRouteInfo.h"
#include "vinCoSimInfo.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoMultiBus.h"
#include "vplzCoMultiLines.h"
#include "vplzCoMultiMetro.h"
#include "vplzCoProjectZone.h"
#include "vplzCoRoadmapZone.h"

// The component catalogue: one row per type id (the pool's registered name, its
// parent for kind-of lookups, the manager it is bound to, its scene, the creator of
// its typed pool). Rows of classes the program lacks have no creator.
namespace
{
// The base position is never placed alone, but its pool must name its components.
class aenBasePositionPiece : public sbCoBasePosition
{
public:
    // The text must equal the name in row 26, whose creator makes the typed pool of this class.
    // Rows 0, 1, 2, 39, 41 and 70 give the same text as their parent, so a change of the name has
    // to reach all of them.
    aenBasePositionPiece() { BindPool("SBCOBASEPOSITION"); }
};

// The culture, transport-building and budget-agent rows' creators (short names
// keep the table's layout).
constexpr aenComponentRow::Creator kCulturePool = &aenMakeTypedPool<scuCoCulture>;
// Row 71 uses this, yet its pool is the third one made: the creation order places 71 right after 0
// and 1, ahead of the transport junction.
constexpr aenComponentRow::Creator kTransportBuildingPool = &aenMakeTypedPool<stCoTransportBuilding>;
constexpr aenComponentRow::Creator kBudgetAgentPool = &aenMakeTypedPool<scCoBudgetAgent>;
// The citizen rows' creators.
constexpr aenComponentRow::Creator kHomePool = &aenMakeTypedPool<sczCoCitizenHome>;
constexpr aenComponentRow::Creator kJobPool = &aenMakeTypedPool<sczCoJobProvider>;
constexpr aenComponentRow::Creator kCitizenPool = &aenMakeTypedPool<sczCoCitizen>;
constexpr aenComponentRow::Creator kSatisfactionPool = &aenMakeTypedPool<sczCoSatisfaction>;
// Row 24 binds this pool to srsResourceManager and not to the scBudgetManager of row 7, although
// both classes carry the same prefix. The manager comes from the row's text alone.
constexpr aenComponentRow::Creator kResourceAgentPool = &aenMakeTypedPool<scCoResourceAgent>;
constexpr aenComponentRow::Creator kConstructionPool = &aenMakeTypedPool<scnCoConstructionState>;
constexpr aenComponentRow::Creator kGemConstructionPool = &aenMakeTypedPool<sgmCoConstructionState>;
constexpr aenComponentRow::Creator kCityLinkPool = &aenMakeTypedPool<srsCoCityLink>;
constexpr aenComponentRow::Creator kBonusPool = &aenMakeTypedPool<scCoBonus>;
constexpr aenComponentRow::Creator kSmallCompanyPool = &aenMakeTypedPool<stoCoGemTourismSmallCompany>;
constexpr aenComponentRow::Creator kForestPool = &aenMakeTypedPool<slvCoForestPosition>;
// Row 82, the highest built-in id. The factory numbers plug-in pools after it, so the first
// plug-in pool gets 83; a new built-in row takes that number and moves the plug-in ids up by one.
constexpr aenComponentRow::Creator kHubPool = &aenMakeTypedPool<stCoHub>;
// Row 54 is the parent of rows 19, 25 and 43, all of which are made before it. That works because
// CreatePools links parents in a second pass, when every pool that could be made exists.
constexpr aenComponentRow::Creator kBaseDisplayPool = &aenMakeTypedPool<dbCoBaseDisplay>;
constexpr aenComponentRow::Creator kBuildingDisplayPool = &aenMakeTypedPool<dbCoBuildingDisplay>;
constexpr aenComponentRow::Creator kLineDisplayPool = &aenMakeTypedPool<dtCoTransportLine>;
// Row 27 has no parent, while the line display in row 25 is a child of DBCOBASEDISPLAY. A lookup
// that goes by the base display therefore has no link that leads to this pool.
constexpr aenComponentRow::Creator kJunctionDisplayPool = &aenMakeTypedPool<dtCoTransportJunction>;
// No header named after dtCoTransportRoute is included above, so its definition arrives through
// another include, and trimming that list can break this line. Row 76 is the parent of rows 77 and
// 80.
constexpr aenComponentRow::Creator kRoutePool = &aenMakeTypedPool<dtCoTransportRoute>;
constexpr aenComponentRow::Creator kRouteBldPool = &aenMakeTypedPool<dtCoTransportRouteBuilding>;
constexpr aenComponentRow::Creator kSubway = &aenMakeTypedPool<dtCoTransportMetroRoute>;
constexpr aenComponentRow::Creator kForestDisplayPool = &aenMakeTypedPool<dlvCoForestDisplay>;
constexpr aenComponentRow::Creator kLandscapePool = &aenMakeTypedPool<dlvCoLandscape>;
constexpr aenComponentRow::Creator kSurfaceDisplayPool = &aenMakeTypedPool<dsfCoSurfaceDisplay>;
// Row 51 sits two links deep: its parent is DSFCOSURFACEDISPLAY (row 43), whose parent is
// DBCOBASEDISPLAY (row 54).
constexpr aenComponentRow::Creator kBuildingMapDisplayPool = &aenMakeTypedPool<dsfCoBuildingMapDisplay>;
// Row 22 registers this class as DBCOEARTHVIEWAREA, without the last word of the class name. Code
// that looks the pool up by name must use the row's text.
constexpr aenComponentRow::Creator kEarthViewAreaPool = &aenMakeTypedPool<dbCoEarthViewAreaDisplay>;
// The zone components, one per zone kind.
constexpr aenComponentRow::Creator kZone = &aenMakeTypedPool<vplzCoZone>;
// Row 49 has one of the longest chains of parents: VPLZCOROADMAPZONE, VPLZCOZONE (row 44),
// SSFCOSURFACEPOSITION (row 41), SBCOBASEPOSITION (row 26). The managers along it change from
// vplzZoningManager to ssfSurfaceManager to sbSimManager, because a child does not inherit its
// parent's manager.
constexpr aenComponentRow::Creator kRMZone = &aenMakeTypedPool<vplzCoRoadmapZone>;
constexpr aenComponentRow::Creator kBMZone = &aenMakeTypedPool<vplzCoBuildingMapZone>;
constexpr aenComponentRow::Creator kMLines = &aenMakeTypedPool<vplzCoMultiLines>;
constexpr aenComponentRow::Creator kMBus = &aenMakeTypedPool<vplzCoMultiBus>;
constexpr aenComponentRow::Creator kMMetro = &aenMakeTypedPool<vplzCoMultiMetro>;
// The building editor's display components.
constexpr aenComponentRow::Creator kEditorDisplayPool = &aenMakeTypedPool<dbCoEditorDisplay>;
constexpr aenComponentRow::Creator kEbDisp = &aenMakeTypedPool<ebCoDisplaySubLayout>;
constexpr aenComponentRow::Creator kEbSubL = &aenMakeTypedPool<ebCoEditableSubLayout>;
// Row 73 is a child of SLTCOEDITABLEDATA (row 17), while the sub-layout in row 37 is a child of
// SLTCOEDITABLELAYOUT (row 28). The two names are alike but lie on different branches, so swapping
// their creators would put each class under the wrong parent.
constexpr aenComponentRow::Creator kEbData = &aenMakeTypedPool<ebCoEditableSubLayoutData>;
constexpr aenComponentRow::Creator kElDispActor = &aenMakeTypedPool<elCoDisplayActor>;
constexpr aenComponentRow::Creator kElSayn = &aenMakeTypedPool<elCoDisplaySaynete>;
constexpr aenComponentRow::Creator kElActor = &aenMakeTypedPool<elCoEditableActor>;
// Row 36 hangs under SLTCOEDITABLELAYOUT, whereas the actor of row 35 hangs under
// SLTCOEDITABLEDATA. The display classes of rows 33 and 34 share one parent, DBCOEDITORDISPLAY.
constexpr aenComponentRow::Creator kElEdSayn = &aenMakeTypedPool<elCoEditableSaynete>;
// These four creators stand in the order their pools are made, 32, 31, 30, 29, which is the
// reverse of their ids. The table itself must keep them in id order.
constexpr aenComponentRow::Creator kEtDispJunc = &aenMakeTypedPool<etCoDisplayJunction>;
constexpr aenComponentRow::Creator kEtDispTrack = &aenMakeTypedPool<etCoDisplayTrack>;
constexpr aenComponentRow::Creator kEtJunc = &aenMakeTypedPool<etCoEditableJunction>;
constexpr aenComponentRow::Creator kEtTrack = &aenMakeTypedPool<etCoEditableTrack>;
// The interface's components.
constexpr aenComponentRow::Creator kSimInfoPool = &aenMakeTypedPool<vinCoSimInfo>;
constexpr aenComponentRow::Creator kRouteInfoPool = &aenMakeTypedPool<vinCoRouteInfo>;

// Scene numbers of the rows. The header states the same numbers beside m_iScene, and CreatePools
// passes them on to SetScene, so the existing values have to stay when a scene is added.
enum : s32
{
    E_GAME = 0,
    // Used by rows 21, 22 and 23. The parent of row 23, SLTCOLAYOUTS, is a game row, so a parent
    // link may cross scenes.
    E_EARTHVIEW = 1,
    // Each row of this scene is bound to dbEditorDisplayManager: rows 12, 13, 17, 20, 28 to 38 and
    // 73.
    E_BUILDINGEDITOR = 2,
};

// The position of a row is its type id; the number in the trailing comment is a reminder.
// Inserting or reordering rows renumbers the ones behind and breaks the creation order and the ids
// the entity manager writes as constants (1, 2 and 26). New rows go at the end, together with a
// larger E_BUILTIN_COUNT and an entry in the creation order. Each parent text must match the name
// of some row exactly, since a text without a match leaves the pool without a parent and without a
// message.
const aenComponentRow g_aComponentRows[aenComponentFactory::E_BUILTIN_COUNT] = {
    {"SBCOENTITYPOSITION", "SBCOBASEPOSITION", "sbGridManager", E_GAME, &aenMakeTypedPool<sbCoEntityPosition>},    // 0
    {"STCOTRANSPORTLINE", "SBCOBASEPOSITION", "stTransportManager", E_GAME, &aenMakeTypedPool<stCoTransportLine>}, // 1
    {"STCOTRANSPORTJUNCTION", "SBCOBASEPOSITION", "stTransportManager", E_GAME,
     &aenMakeTypedPool<stCoTransportJunction>},                                        // 2
    {"STCOPATH", nullptr, "stPathfinder", E_GAME, &aenMakeTypedPool<stCoPath>},        // 3
    {"SCZCOCITIZENHOME", nullptr, "sczCitizenManager", E_GAME, kHomePool},             // 4
    {"SCZCOJOBPROVIDER", nullptr, "sczCitizenManager", E_GAME, kJobPool},              // 5
    {"SCZCOCITIZEN", nullptr, "sczCitizenManager", E_GAME, kCitizenPool},              // 6
    {"SCCOBUDGETAGENT", nullptr, "scBudgetManager", E_GAME, kBudgetAgentPool},         // 7
    {"SLACOLAYER", nullptr, "slaLayerManager", E_GAME, &aenMakeTypedPool<slaCoLayer>}, // 8
    {"SCUCOCULTURE", nullptr, "scuCultureManager", E_GAME, kCulturePool},              // 9
    {"SCZCOSATISFACTION", nullptr, "sczCitizenManager", E_GAME, kSatisfactionPool},    // 10
    {"VINCOSIMINFO", nullptr, "vinSimInfoManager", E_GAME, kSimInfoPool},              // 11
    {"SBCOEDITORPOSITION", nullptr, "dbEditorDisplayManager", E_BUILDINGEDITOR,
     &aenMakeTypedPool<sbCoEditorPosition>},                                                        // 12
    {"DBCOEDITORDISPLAY", nullptr, "dbEditorDisplayManager", E_BUILDINGEDITOR, kEditorDisplayPool}, // 13
    {"SCNCOCONSTRUCTIONSTATE", nullptr, "scnConstructionManager", E_GAME, kConstructionPool},       // 14
    {"LSNCOCONTEXT", nullptr, "lsnContextManager", E_GAME, &aenMakeTypedPool<lsnCoContext>},        // 15
    {"DLVCOLANDSCAPE", nullptr, "dlvLevelManager", E_GAME, kLandscapePool},                         // 16
    {"SLTCOEDITABLEDATA", nullptr, "dbEditorDisplayManager", E_BUILDINGEDITOR,
     &aenMakeTypedPool<sltCoEditableData>},                                                               // 17
    {"SLTCOLAYOUTS", nullptr, "sbSimManager", E_GAME, &aenMakeTypedPool<sltCoLayouts>},                   // 18
    {"DBCOBUILDINGDISPLAY", "DBCOBASEDISPLAY", "dbBuildingDisplayManager", E_GAME, kBuildingDisplayPool}, // 19
    {"EBCOEDITEDPROTOTYPE", nullptr, "dbEditorDisplayManager", E_BUILDINGEDITOR,
     &aenMakeTypedPool<ebCoEditedPrototype>},                                                           // 20
    {"SPCOAREA", nullptr, "spAreaManager", E_EARTHVIEW, &aenMakeTypedPool<spCoArea>},                   // 21
    {"DBCOEARTHVIEWAREA", nullptr, "spAreaManager", E_EARTHVIEW, kEarthViewAreaPool},                   // 22
    {"SLTCOEVLAYOUTS", "SLTCOLAYOUTS", "sbSimManager", E_EARTHVIEW, &aenMakeTypedPool<sltCoEvLayouts>}, // 23
    {"SCCORESOURCEAGENT", nullptr, "srsResourceManager", E_GAME, kResourceAgentPool},                   // 24
    {"DTCOTRANSPORTLINE", "DBCOBASEDISPLAY", "dtTransportManager", E_GAME, kLineDisplayPool},           // 25
    {"SBCOBASEPOSITION", nullptr, "sbSimManager", E_GAME, &aenMakeTypedPool<aenBasePositionPiece>},     // 26
    {"DTCOTRANSPORTJUNCTION", nullptr, "dtTransportManager", E_GAME, kJunctionDisplayPool},             // 27
    {"SLTCOEDITABLELAYOUT", nullptr, "dbEditorDisplayManager", E_BUILDINGEDITOR,
     &aenMakeTypedPool<sltCoEditableLayout>},                                                              // 28
    {"ETCOEDITABLETRACK", "SLTCOEDITABLEDATA", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEtTrack},      // 29
    {"ETCOEDITABLEJUNCTION", "SLTCOEDITABLEDATA", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEtJunc},    // 30
    {"ETCODISPLAYTRACK", "DBCOEDITORDISPLAY", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEtDispTrack},   // 31
    {"ETCODISPLAYJUNCTION", "DBCOEDITORDISPLAY", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEtDispJunc}, // 32
    {"ELCODISPLAYACTOR", "DBCOEDITORDISPLAY", "dbEditorDisplayManager", E_BUILDINGEDITOR, kElDispActor},   // 33
    {"ELCODISPLAYSAYNETE", "DBCOEDITORDISPLAY", "dbEditorDisplayManager", E_BUILDINGEDITOR, kElSayn},      // 34
    {"ELCOEDITABLEACTOR", "SLTCOEDITABLEDATA", "dbEditorDisplayManager", E_BUILDINGEDITOR, kElActor},      // 35
    {"ELCOEDITABLESAYNETE", "SLTCOEDITABLELAYOUT", "dbEditorDisplayManager", E_BUILDINGEDITOR, kElEdSayn}, // 36
    {"EBCOEDITABLESUBLAYOUT", "SLTCOEDITABLELAYOUT", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEbSubL}, // 37
    {"EBCODISPLAYSUBLAYOUT", "DBCOEDITORDISPLAY", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEbDisp},    // 38
    {"SLVCOFORESTPOSITION", "SBCOBASEPOSITION", "slvForestManager", E_GAME, kForestPool},                  // 39
    {"DLVCOFORESTDISPLAY", nullptr, "dlvForestManager", E_GAME, kForestDisplayPool},                       // 40
    {"SSFCOSURFACEPOSITION", "SBCOBASEPOSITION", "ssfSurfaceManager", E_GAME,
     &aenMakeTypedPool<ssfCoSurfacePosition>}, // 41
    {"SSFCOPLANEPOSITION", "SSFCOSURFACEPOSITION", "ssfSurfaceManager", E_GAME,
     &aenMakeTypedPool<ssfCoPlanePosition>},                                                                      // 42
    {"DSFCOSURFACEDISPLAY", "DBCOBASEDISPLAY", "dsfSurfaceManager", E_GAME, kSurfaceDisplayPool},                 // 43
    {"VPLZCOZONE", "SSFCOSURFACEPOSITION", "vplzZoningManager", E_GAME, kZone},                                   // 44
    {"SGMCOCOMPANYAGENT", nullptr, "sgmCityGemsManager", E_GAME, &aenMakeTypedPool<sgmCoCompanyAgent>},           // 45
    {"STOCOTOURIST", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoTourist>},                      // 46
    {"STOCOTOURISTHOTEL", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoTouristHotel>},            // 47
    {"STOCOPARKENTRANCE", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoParkEntrance>},            // 48
    {"VPLZCOROADMAPZONE", "VPLZCOZONE", "vplzZoningManager", E_GAME, kRMZone},                                    // 49
    {"VPLZCOBUILDINGMAPZONE", "VPLZCOZONE", "vplzZoningManager", E_GAME, kBMZone},                                // 50
    {"DSFCOBUILDINGMAPDISPLAY", "DSFCOSURFACEDISPLAY", "dsfSurfaceManager", E_GAME, kBuildingMapDisplayPool},     // 51
    {"VPLZCOMULTILINES", "VPLZCOZONE", "vplzZoningManager", E_GAME, kMLines},                                     // 52
    {"SRSCOCITYLINK", nullptr, "srsImportExportManager", E_GAME, kCityLinkPool},                                  // 53
    {"DBCOBASEDISPLAY", nullptr, "dbDisplayManager", E_GAME, kBaseDisplayPool},                                   // 54
    {"SLTCOSECTIONLAYOUTS", "SLTCOLAYOUTS", "sbSimManager", E_GAME, &aenMakeTypedPool<sltCoSectionLayouts>},      // 55
    {"STCOTRANSPORTROUTE", nullptr, "stTransportRouteManager", E_GAME, &aenMakeTypedPool<stCoTransportRoute>},    // 56
    {"LMCCOTRANSPORTROUTE", nullptr, "lmcTransportManager", E_GAME, &aenMakeTypedPool<lmcCoTransportRoute>},      // 57
    {"SGMCOCOMPANY", nullptr, "sgmCityGemsManager", E_GAME, &aenMakeTypedPool<sgmCoCompany>},                     // 58
    {"VPLZCOPROJECT", "VPLZCOZONE", "vplzZoningManager", E_GAME, &aenMakeTypedPool<vplzCoProjectZone>},           // 59
    {"STOCOTOURISTACTIVITY", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoTouristActivity>},      // 60
    {"SGMCOCONSTRUCTIONSTATE", "SCNCOCONSTRUCTIONSTATE", "scnConstructionManager", E_GAME, kGemConstructionPool}, // 61
    {"STCOTRANSPORTROUTEBUILDING", nullptr, "stTransportRouteManager", E_GAME,
     &aenMakeTypedPool<stCoTransportRouteBuilding>},                                                     // 62
    {"STOCOWORKERBARRACK", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoWorkerBarrack>}, // 63
    {"STOCOGEMTOURISMJOBPROVIDER", nullptr, "stoTouristManager", E_GAME,
     &aenMakeTypedPool<stoCoGemTourismJobProvider>},                                                           // 64
    {"STOCOGEMTOURISMWORKER", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoGemTourismWorker>}, // 65
    {"STOCOGEMTOURISMSMALLCOMPANY", nullptr, "stoTouristManager", E_GAME, kSmallCompanyPool},                  // 66
    {"VINCOROUTEINFO", nullptr, "vinRouteInfoManager", E_GAME, kRouteInfoPool},                                // 67
    {"STOCOGEMDOMAIN", nullptr, "stoTouristManager", E_GAME, &aenMakeTypedPool<stoCoGemDomain>},               // 68
    {"SACOSIMALERT", nullptr, "saSimAlertManager", E_GAME, &aenMakeTypedPool<saCoSimAlert>},                   // 69
    {"SLVCOLEVEL", "SBCOBASEPOSITION", "slvLevelManager", E_GAME, &aenMakeTypedPool<slvCoLevel>},              // 70
    {"STCOTRANSPORTBUILDING", nullptr, "stTransportManager", E_GAME, kTransportBuildingPool},                  // 71
    {"SCCOBONUS", nullptr, "scBonusManager", E_GAME, kBonusPool},                                              // 72
    {"EBCOEDITABLESUBLAYOUTDATA", "SLTCOEDITABLEDATA", "dbEditorDisplayManager", E_BUILDINGEDITOR, kEbData},   // 73
    {"MKTCOBUILDING", nullptr, "mktVehicleManager", E_GAME, &aenMakeTypedPool<mktCoBuilding>},                 // 74
    {"VPLZCOMULTIBUS", "VPLZCOZONE", "vplzZoningManager", E_GAME, kMBus},                                      // 75
    {"DTCOTRANSPORTROUTE", nullptr, "dtTransportRouteManager", E_GAME, kRoutePool},                            // 76
    {"DTCOTRANSPORTROUTEBUILDING", "DTCOTRANSPORTROUTE", "dtTransportRouteManager", E_GAME, kRouteBldPool},    // 77
    {"STCOTRANSPORTROUTEPORTAL", nullptr, "stTransportRouteManager", E_GAME,
     &aenMakeTypedPool<stCoTransportRoutePortal>},                                                 // 78
    {"VPLZCOMULTIMETRO", "VPLZCOZONE", "vplzZoningManager", E_GAME, kMMetro},                      // 79
    {"DTCOTRANSPORTMETROROUTE", "DTCOTRANSPORTROUTE", "dtTransportRouteManager", E_GAME, kSubway}, // 80
    {"LVICOLIVEINFOCONTAINER", nullptr, "lviLiveInfoContainerManager", E_GAME,
     &aenMakeTypedPool<lviCoLiveInfoContainer>},            // 81
    {"STCOHUB", nullptr, "stHubManager", E_GAME, kHubPool}, // 82
};

// Ids in the order their pools are made.
const s32 g_aCreationOrder[aenComponentFactory::E_BUILTIN_COUNT] = {
    0,  1,  71, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
    27, 28, 32, 31, 30, 29, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
};
} // namespace

// Checks the range itself, so callers may pass any number, such as the id of a plug-in pool.
// s_GetRow(26) gives the SBCOBASEPOSITION row; s_GetRow(83) and s_GetRow(-1) give the fallback
// row. The reference points to static data, so callers may keep it.
const aenComponentRow& aenComponentFactory::s_GetRow(s32 typeId)
{
    // The name and manager are empty texts instead of null, so a caller can build a string from
    // them. The null creator tells that no pool can be made from this row, and the null parent
    // that there is nothing to link.
    static const aenComponentRow s_None = {"", nullptr, "", E_GAME, nullptr};
    return (typeId >= 0 && typeId < E_BUILTIN_COUNT) ? g_aComponentRows[typeId] : s_None;
}

// Points to exactly E_BUILTIN_COUNT entries with no end mark, so the caller must count. The list
// has to contain each id once: a left-out id would leave its pool unmade and reported, and a
// repeated id would make a second pool that replaces the first one in the factory's list. It
// follows the ids except in three places: 71 comes third, 32 to 29 run backwards, and 44 comes
// before 43.
const s32* aenComponentFactory::s_GetCreationOrder() { return g_aCreationOrder; }

// An empty list means no pool is excused: CreatePools logs an Error for each built-in pool it
// fails to get. A registered name added here moves that pool from the Error log to
// GetMissingWaitingPools.
const std::vector<std::string>& aenComponentFactory::s_GetWaitingPools()
{
    // The rows whose classes belong to subsystems the program does not have: their pools are left
    // out, named once at start instead of one Error each. Every row has its class.
    static const std::vector<std::string> s_vWaiting;
    return s_vWaiting;
}
