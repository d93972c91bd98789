/*
 * Defines a single enumeration through OX_ENUM and checks at compile time how many values it
 * holds. Numbering starts at 0 and rises by one, so a value's number is also its position in the
 * list.
 */
#pragma once
// The built-in kinds of prototype section, in the order of the entity manager's
// pool list; the text of each value (prefix cut) is the section's tag.
#include "oxEnumText.h"

// Adding, removing or moving a value renumbers those after it, so the order has to change together
// with the pool list it mirrors. COUNT has to stay last to equal the number of kinds:
// LIVEINFOCONTAINER is 34, which makes COUNT 35.
OX_ENUM(sbEPrototypeSection, sbEPrototypeSection_ENTITY = 0, sbEPrototypeSection_DISPLAY,
        sbEPrototypeSection_TRANSPORTLINE, sbEPrototypeSection_JOBPROVIDER, sbEPrototypeSection_CITIZENHOME,
        sbEPrototypeSection_BUDGETAGENT, sbEPrototypeSection_LAYER, sbEPrototypeSection_CULTURE,
        sbEPrototypeSection_LAYOUTS, sbEPrototypeSection_EARTHVIEWAREA, sbEPrototypeSection_RESOURCEAGENT,
        sbEPrototypeSection_LANDSCAPE, sbEPrototypeSection_LAYOUTENTRY, sbEPrototypeSection_CONSTRUCTION,
        sbEPrototypeSection_COMPANY, sbEPrototypeSection_PARKENTRANCE, sbEPrototypeSection_TOURISTHOTEL,
        sbEPrototypeSection_CITYLINK, sbEPrototypeSection_PLACEMENT, sbEPrototypeSection_PLACINGZONE,
        sbEPrototypeSection_SURFACEOPERATION, sbEPrototypeSection_TRANSPORTFOUNDATION,
        sbEPrototypeSection_ENTITYPOSITION, sbEPrototypeSection_PROJECT, sbEPrototypeSection_TOURISTACTIVITY,
        sbEPrototypeSection_TRANSPORTROUTE, sbEPrototypeSection_WORKERBARRACK,
        sbEPrototypeSection_GEMTOURISMJOBPROVIDER, sbEPrototypeSection_GEMTOURISMWORKER, sbEPrototypeSection_CONDITIONS,
        sbEPrototypeSection_GEMTOURISMSMALLCOMPANY, sbEPrototypeSection_GEMDOMAIN, sbEPrototypeSection_VIEW,
        sbEPrototypeSection_CITYBONUS, sbEPrototypeSection_LIVEINFOCONTAINER, sbEPrototypeSection_COUNT)

static_assert(sbEPrototypeSection_COUNT == 35, "35 built-in prototype sections");
