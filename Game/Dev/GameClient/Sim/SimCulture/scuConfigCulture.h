#pragma once
// What one culture file says about one culture: its index and name, richness,
// salary, preferences per vehicle type, satisfaction thresholds, immigration
// figures and a debug colour. Read once when the cultures load, read-only after.
#include <utility>

#include "mpColor.h"
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class oxXMLElement;
template <class Class>
class mpPropertySet;

class scuConfigCulture
{
public:
    // (CitizenMax, Val) of one immigration requirement point.
    typedef std::pair<f32, f32> RequirementPoint;

    scuConfigCulture();
    scuConfigCulture(const scuConfigCulture& other) = default;
    scuConfigCulture& operator=(const scuConfigCulture& other) = default;
    virtual ~scuConfigCulture();

    // The class property set bound to this configuration.
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    static mpPropertySet<scuConfigCulture>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scuConfigCulture>& set);
    static mpPropertySet<scuConfigCulture>* ms_pPropertySet;
    // Builds the class property set once.
    static void RegisterProperties();

    // Reads a culture file's root element: the properties, then the per-vehicle
    // tables, the allowed start vehicles and the requirement points. The file
    // name only names the file in reports.
    void ReadXML(oxXMLElement* root, const char* fileName);

    // Position in the list of the first configuration named so (without case);
    // -1 with "Unknown culture name = %s" (Error, "SIMCULTURE") when none is.
    // Empty entries of the list are skipped.
    static s32 FindCultureIndex(const char* name, const oxVector<scuConfigCulture*>& cultures);
    // Obsolete: reported, nothing else.
    static void GetAllSatisfactionCategories();

    // The first number of a text (leading blanks, tabs, carriage returns and line
    // feeds skipped); false, out untouched, when the text holds none.
    static bool s_ReadFirstF32(const char* text, f32& out);
    static bool s_ReadFirstS32(const char* text, s32& out);

    u32 m_uIndex;
    oxFixedString m_Name;
    oxFixedString m_ShortName;
    bool m_bTourist;
    u32 m_uRichness;
    f32 m_fStandardSalary;
    oxVector<f32> m_vSensitivityByVehicle;
    oxVector<f32> m_vTimePenaltyByVehicle;
    oxVector<u32> m_vAllowedStartVehicle;
    oxVector<f32> m_vMaxTimeSearchByVehicle;
    f32 m_fPercentMinImmigrSatisfToBeHappy;
    u32 m_uUnhappyCountToQuit;
    u32 m_uHappyCountToResetUnhappy;
    mgColor m_DebugColor;
    u32 m_uImmigrationNbByTurn;
    oxVector<RequirementPoint> m_vRequirementPoints;

private:
    void ReadVehicleTable(oxXMLElement* root, const char* path, f32 fallback, oxVector<f32>& table);
    void ReadAllowedStartVehicles(oxXMLElement* root);
    void ReadRequirementPoints(oxXMLElement* root, const char* fileName);
};
