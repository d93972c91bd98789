#pragma once
// How the prototype database is used at start: not at all, for the prototypes
// whose class file is unchanged, or rebuilt from every class file.
#include "oxEnumText.h"

OX_ENUM(aenEPrototypesDBSerializeMode, aenEPrototypesDBSerializeMode_NONE = 0, aenEPrototypesDBSerializeMode_UPDATE,
        aenEPrototypesDBSerializeMode_FORCE)
