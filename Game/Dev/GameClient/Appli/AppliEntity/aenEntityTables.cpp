// The built-in prototype-section pools and entity patterns.
#include "aenEntityTables.h"

#include "cePsEntity.h"
#include "dbPsDisplay.h"
#include "dbPsLandscape.h"
#include "cePrototypeSection.h"
#include "lviPsLiveInfoContainer.h"
#include "sbPsEntityPosition.h"
#include "scPsBonus.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "scnPsConstruction.h"
#include "scnPsTransportFoundation.h"
#include "scuPsCulture.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "slaPsLayer.h"
#include "sltPsLayoutEntry.h"
#include "sltPsLayouts.h"
#include "spPsArea.h"
#include "srsPsCityLink.h"
#include "ssfPsSurfaceOperation.h"
#include "splPsMenuCondition.h"
#include "sgmPsCompany.h"
#include "stPsTransportLine.h"
#include "stPsTransportRoute.h"
#include "stoPsGemDomain.h"
#include "stoPsParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoCoGemTourismWorker.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsGemTourismSmallCompany.h"
#include "stoPsWorkerBarrack.h"
#include "stoPsTouristHotel.h"
#include "vplPSPlacement.h"
#include "vbPsView.h"
#include "vplPsPlacingZone.h"
#include "vplzPsProject.h"

namespace
{
// Builds the pool for a section class that needs no pool class of its own. The table below stores
// the address of an instantiation, such as &Make<cePsEntity> in the ENTITY row, so filling the
// table constructs no pool; one comes into being only when a row's m_pfnCreate is called. The
// signature must stay free of parameters and return the base pointer, because instantiations for
// unrelated section classes share that one function pointer type.
template <class T>
cePrototypeSectionPool* Make()
{
    // Each call allocates a new pool and keeps no record of it, so calling the same row's creator
    // twice gives two separate pools. The raw pointer is the only handle to the object, and its
    // lifetime is up to the caller.
    return new ceTypedPrototypeSectionPool<T>();
}

// A section class whose pool is a class of its own.
template <class Pool>
cePrototypeSectionPool* MakePool()
{
    // Pool has to be default-constructible and derive accessibly from cePrototypeSectionPool, or
    // the conversion in this return does not compile. Passing a section class here instead of its
    // pool class is therefore normally caught at build time. The PLACEMENT and PLACINGZONE rows
    // take this route; as with Make, every call yields a new object.
    return new Pool();
}
} // namespace

// Rows whose section class the program lacks have no creator.
const aenSectionPoolRow g_aSectionPoolRows[sbEPrototypeSection_COUNT] = {
    {sbEPrototypeSection_ENTITY, "Entity", &Make<cePsEntity>},
    {sbEPrototypeSection_DISPLAY, "Display", &Make<dbPsDisplay>},
    {sbEPrototypeSection_TRANSPORTLINE, "TransportLine", &Make<stPsTransportLine>},
    {sbEPrototypeSection_JOBPROVIDER, "JobProvider", &Make<sczPsJobProvider>},
    {sbEPrototypeSection_CITIZENHOME, "CitizenHome", &Make<sczPsCitizenHome>},
    {sbEPrototypeSection_BUDGETAGENT, "BudgetAgent", &Make<scPsBudgetAgent>},
    {sbEPrototypeSection_LAYER, "Layer", &Make<slaPsLayer>},
    {sbEPrototypeSection_CULTURE, "Culture", &Make<scuPsCulture>},
    {sbEPrototypeSection_LAYOUTS, "Layouts", &Make<sltPsLayouts>},
    {sbEPrototypeSection_EARTHVIEWAREA, "EarthViewArea", &Make<spPsArea>},
    {sbEPrototypeSection_RESOURCEAGENT, "ResourceComponent", &Make<scPsResourceAgent>},
    {sbEPrototypeSection_LANDSCAPE, "Landscape", &Make<dbPsLandscape>},
    {sbEPrototypeSection_LAYOUTENTRY, "LayoutEntry", &Make<sltPsLayoutEntry>},
    {sbEPrototypeSection_CONSTRUCTION, "Construction", &Make<scnPsConstruction>},
    {sbEPrototypeSection_COMPANY, "Company", &Make<sgmPsCompany>},
    {sbEPrototypeSection_PARKENTRANCE, "ParkEntrance", &Make<stoPsParkEntrance>},
    {sbEPrototypeSection_TOURISTHOTEL, "TouristHotel", &Make<stoPsTouristHotel>},
    {sbEPrototypeSection_CITYLINK, "CityLink", &Make<srsPsCityLink>},
    {sbEPrototypeSection_PLACEMENT, "Placement", &MakePool<vplPSPlacementPool>},
    {sbEPrototypeSection_PLACINGZONE, "PlacingZone", &MakePool<vplPsPlacingZonePool>},
    {sbEPrototypeSection_SURFACEOPERATION, "SurfaceOperation", &Make<ssfPsSurfaceOperation>},
    {sbEPrototypeSection_TRANSPORTFOUNDATION, "TransportFoundation", &Make<scnPsTransportFoundation>},
    {sbEPrototypeSection_ENTITYPOSITION, "EntityPosition", &Make<sbPsEntityPosition>},
    {sbEPrototypeSection_PROJECT, "Project", &Make<vplzPsProject>},
    {sbEPrototypeSection_TOURISTACTIVITY, "TouristActivity", &Make<stoPsTouristActivity>},
    {sbEPrototypeSection_TRANSPORTROUTE, "TransportRoute", &Make<stPsTransportRoute>},
    {sbEPrototypeSection_WORKERBARRACK, "WorkerBarrack", &Make<stoPsWorkerBarrack>},
    {sbEPrototypeSection_GEMTOURISMJOBPROVIDER, "GemTourismJobProvider", &Make<stoPsGemTourismJobProvider>},
    {sbEPrototypeSection_GEMTOURISMWORKER, "GemTourismWorker", &Make<stoPsGemTourismWorker>},
    {sbEPrototypeSection_CONDITIONS, "Conditions", &Make<splPsMenuCondition>},
    {sbEPrototypeSection_GEMTOURISMSMALLCOMPANY, "GemTourismSmallCompany", &Make<stoPsGemTourismSmallCompany>},
    {sbEPrototypeSection_GEMDOMAIN, "GemDomain", &Make<stoPsGemDomain>},
    {sbEPrototypeSection_VIEW, "View", &Make<vbPsView>},
    {sbEPrototypeSection_CITYBONUS, "CityBonus", &Make<scPsBonus>},
    {sbEPrototypeSection_LIVEINFOCONTAINER, "LiveInfoContainer", &Make<lviPsLiveInfoContainer>},
};

// Rows are placed by position, so a new enumeration value needs its row at the matching index; the
// compiler does not compare m_eEntity with the index. Too many rows fail to compile, but too few
// leave zeroed rows with empty lists at the end. The strings are not checked at build time either.
// The first list is the mandatory one and the second the optional one: SLACOLAYER is optional for
// RESIDENCE but mandatory for HUB, and no row names a string in both. Either list may be empty, as
// the mandatory one is for BRUSH. The arrays behind the lists live as long as this table.
const aenPatternRow g_aPatternRows[aenEEntity_COUNT] = {
    {aenEEntity_RESIDENCE,
     0,
     {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCZCOCITIZENHOME", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT",
      "DBCOBUILDINGDISPLAY", "VINCOSIMINFO", "SLTCOLAYOUTS", "SACOSIMALERT"},
     {"SLACOLAYER", "SCCOBONUS"}},
    {aenEEntity_BUILDING,
     0,
     {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY",
      "VINCOSIMINFO", "SLTCOLAYOUTS", "STCOPATH", "SGMCOCOMPANYAGENT", "SACOSIMALERT"},
     {"SCZCOJOBPROVIDER", "SLACOLAYER", "SCCORESOURCEAGENT", "STOCOPARKENTRANCE", "SRSCOCITYLINK",
      "STOCOTOURISTACTIVITY", "STCOTRANSPORTROUTEBUILDING", "STOCOGEMTOURISMJOBPROVIDER", "STCOTRANSPORTBUILDING",
      "SCCOBONUS", "MKTCOBUILDING", "DTCOTRANSPORTROUTEBUILDING", "STCOTRANSPORTROUTEPORTAL"}},
    {aenEEntity_ROADLINE,
     0,
     {"STCOTRANSPORTLINE", "DTCOTRANSPORTLINE", "LSNCOCONTEXT", "SLTCOSECTIONLAYOUTS", "SACOSIMALERT"},
     {"SGMCOCOMPANYAGENT", "VINCOSIMINFO"}},
    {aenEEntity_ROADJUNCTION,
     0,
     {"STCOTRANSPORTJUNCTION", "DTCOTRANSPORTJUNCTION", "LSNCOCONTEXT", "SLTCOLAYOUTS"},
     {}},
    {aenEEntity_CITIZEN, 0, {"SCZCOCITIZEN", "STCOPATH"}, {}},
    {aenEEntity_EDITORJUNCTION, 2, {"SBCOEDITORPOSITION", "ETCODISPLAYJUNCTION", "ETCOEDITABLEJUNCTION"}, {}},
    {aenEEntity_EDITORTRACK, 2, {"SBCOEDITORPOSITION", "ETCODISPLAYTRACK", "ETCOEDITABLETRACK"}, {}},
    {aenEEntity_EDITORELEMENT, 2, {"SBCOEDITORPOSITION", "DBCOEDITORDISPLAY", "SLTCOEDITABLEDATA"}, {}},
    {aenEEntity_EDITORACTOR, 2, {"SBCOEDITORPOSITION", "ELCODISPLAYACTOR", "ELCOEDITABLEACTOR"}, {}},
    {aenEEntity_EDITORSAYNETE,
     2,
     {"SBCOEDITORPOSITION", "ELCODISPLAYSAYNETE", "SLTCOEDITABLEDATA", "ELCOEDITABLESAYNETE"},
     {}},
    {aenEEntity_EDITEDPROTOTYPE, 2, {"SBCOEDITORPOSITION", "DBCOEDITORDISPLAY", "EBCOEDITEDPROTOTYPE"}, {}},
    {aenEEntity_LEVEL, 0, {"DLVCOLANDSCAPE", "SLVCOLEVEL"}, {}},
    {aenEEntity_EARTHVIEWAREA, 1, {"SPCOAREA", "DBCOEARTHVIEWAREA", "SLTCOEVLAYOUTS"}, {}},
    {aenEEntity_EDITORLAYOUT, 2, {"SBCOEDITORPOSITION", "EBCODISPLAYSUBLAYOUT", "SLTCOEDITABLELAYOUT"}, {}},
    {aenEEntity_EDITORSUBLAYOUT,
     2,
     {"SBCOEDITORPOSITION", "EBCODISPLAYSUBLAYOUT", "EBCOEDITABLESUBLAYOUTDATA", "EBCOEDITABLESUBLAYOUT"},
     {}},
    {aenEEntity_FOREST, 0, {"SLVCOFORESTPOSITION", "DLVCOFORESTDISPLAY"}, {}},
    {aenEEntity_SURFACEPLANE, 0, {"SSFCOPLANEPOSITION", "DSFCOSURFACEDISPLAY"}, {}},
    {aenEEntity_SURFACEZONE, 0, {"VPLZCOZONE"}, {}},
    {aenEEntity_HOTEL,
     0,
     {"SBCOENTITYPOSITION", "STOCOTOURISTHOTEL", "STOCOGEMTOURISMSMALLCOMPANY", "SCNCOCONSTRUCTIONSTATE",
      "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY", "VINCOSIMINFO", "SLTCOLAYOUTS", "SACOSIMALERT"},
     {"SCZCOJOBPROVIDER", "SLACOLAYER", "SCCORESOURCEAGENT", "SGMCOCOMPANYAGENT", "STOCOGEMTOURISMJOBPROVIDER"}},
    {aenEEntity_TOURIST, 0, {"STOCOTOURIST", "STCOPATH"}, {}},
    {aenEEntity_ROADMAPZONE,
     0,
     {"VPLZCOROADMAPZONE"},
     {"SGMCOCOMPANYAGENT", "DSFCOBUILDINGMAPDISPLAY", "SLTCOSECTIONLAYOUTS", "LSNCOCONTEXT"}},
    {aenEEntity_BUILDINGMAPZONE,
     0,
     {"VPLZCOBUILDINGMAPZONE"},
     {"SGMCOCOMPANYAGENT", "DSFCOBUILDINGMAPDISPLAY", "SLTCOSECTIONLAYOUTS", "LSNCOCONTEXT", "SLACOLAYER"}},
    {aenEEntity_MULTILINES, 0, {"VPLZCOMULTILINES"}, {}},
    {aenEEntity_EMITTER,
     0,
     {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY", "SLTCOLAYOUTS"},
     {"SLACOLAYER", "SCCORESOURCEAGENT", "SGMCOCOMPANYAGENT", "SRSCOCITYLINK"}},
    {aenEEntity_TRANSPORTROUTE,
     0,
     {"STCOTRANSPORTROUTE", "STCOPATH"},
     {"SGMCOCOMPANYAGENT", "DTCOTRANSPORTROUTE", "DTCOTRANSPORTMETROROUTE"}},
    {aenEEntity_COMPANY,
     0,
     {"SGMCOCOMPANY", "SGMCOCOMPANYAGENT", "SGMCOCONSTRUCTIONSTATE", "DSFCOSURFACEDISPLAY", "SSFCOPLANEPOSITION",
      "SLTCOSECTIONLAYOUTS", "LSNCOCONTEXT"},
     {"SLACOLAYER"}},
    {aenEEntity_PROJECT, 0, {"VPLZCOPROJECT"}, {}},
    {aenEEntity_BARRACK,
     0,
     {"SBCOENTITYPOSITION", "STOCOWORKERBARRACK", "STOCOGEMTOURISMSMALLCOMPANY", "SCNCOCONSTRUCTIONSTATE",
      "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY", "VINCOSIMINFO", "SLTCOLAYOUTS", "SACOSIMALERT"},
     {"SLACOLAYER", "SCCORESOURCEAGENT", "SGMCOCOMPANYAGENT", "SRSCOCITYLINK"}},
    {aenEEntity_GEMTOURISMWORKER, 0, {"STOCOGEMTOURISMWORKER", "STCOPATH"}, {}},
    {aenEEntity_ZAC_FIRM,
     0,
     {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY", "VINCOSIMINFO",
      "SLTCOLAYOUTS", "SGMCOCOMPANYAGENT"},
     {"SLACOLAYER", "SCCOBONUS"}},
    {aenEEntity_ZAC_RESIDENCE,
     0,
     {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY",
      "VINCOSIMINFO", "SLTCOLAYOUTS"},
     {"SLACOLAYER", "SCCOBONUS"}},
    {aenEEntity_GEMBUILDING,
     0,
     {"SBCOENTITYPOSITION", "STOCOGEMTOURISMSMALLCOMPANY", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT",
      "DBCOBUILDINGDISPLAY", "VINCOSIMINFO", "SLTCOLAYOUTS", "STCOPATH", "SGMCOCOMPANYAGENT", "SACOSIMALERT"},
     {"SCZCOJOBPROVIDER", "SLACOLAYER", "SCCORESOURCEAGENT", "STOCOPARKENTRANCE", "STOCOTOURISTACTIVITY",
      "STCOTRANSPORTROUTEBUILDING", "STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMDOMAIN", "STOCOTOURISTHOTEL"}},
    {aenEEntity_PLAZA,
     0,
     {"SSFCOPLANEPOSITION"},
     {"SGMCOCOMPANYAGENT", "DSFCOBUILDINGMAPDISPLAY", "SLTCOSECTIONLAYOUTS", "LSNCOCONTEXT", "SLACOLAYER"}},
    {aenEEntity_BRUSH, 0, {}, {"SSFCOPLANEPOSITION"}},
    {aenEEntity_MULTIBUS, 0, {"VPLZCOMULTIBUS"}, {}},
    {aenEEntity_MULTIMETRO, 0, {"VPLZCOMULTIMETRO"}, {}},
    {aenEEntity_HUB,
     0,
     {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "LSNCOCONTEXT", "DBCOBUILDINGDISPLAY", "SLTCOLAYOUTS",
      "SLACOLAYER", "STCOHUB"},
     {}},
};

namespace
{
// Shared lookup behind aenSectionTag and aenEntityName: the bound is checked first, then the text
// is fetched from the enumeration's oxEnumText instance. The returned pointer refers either to a
// literal or to characters held by that text object, so callers must not free it, and should copy
// it if they need it independently of that object.
template <class E>
const char* EnumName(u32 value, u32 count)
{
    // The parameter is unsigned, so this one comparison also stops negative values: -1 arrives as
    // 4294967295 and gives "". The count itself is rejected too, since the last valid index is
    // count - 1. The test has to come before the signed cast below.
    if (value >= count)
        return "";
    // A value within the bound can still have no text, in which case GetText's null is turned into
    // "". An empty result therefore means either an index past the end or an entry without text,
    // and callers cannot tell the two apart.
    const oxFixedString* text = oxEnumText<E>::s_GetInstance()->GetText((s32)value);
    return text ? text->c_str() : "";
}
} // namespace

// The tag comes from the enumeration text and not from the row's m_pElementName, and the two need
// not agree. Code that wants the registration name, such as "ResourceComponent" for RESOURCEAGENT,
// has to read g_aSectionPoolRows instead.
const char* aenSectionTag(u32 kind) { return EnumName<sbEPrototypeSection>(kind, sbEPrototypeSection_COUNT); }

// aenPatternRow has no name field, so this lookup supplies the name for a pattern row; pass the
// row's index, which equals its m_eEntity. Passing aenEEntity_COUNT gives "".
const char* aenEntityName(u32 entity) { return EnumName<aenEEntity>(entity, aenEEntity_COUNT); }

// Returns a reference to one list shared by all callers, so asking repeatedly copies nothing. The
// list is const and starts empty, so a loop over it runs zero times.
const std::vector<std::string>& aenWaitingSectionTags()
{
    // Every section row has its class.
    static const std::vector<std::string> s_vWaiting;
    // The static is constructed on the first call and lives until program exit, which is what
    // makes returning a reference to a local valid here. Without static, the reference would
    // dangle as soon as the function returned.
    return s_vWaiting;
}
