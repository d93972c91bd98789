#pragma once
// The settings the entity manager reads (its Ignite and its prototype database).
#include "aenPrototypesDB.h"
#include "cbSettingDecl.h"

inline constexpr cbSettingDecl kEntitySettings[] = {
    cbSettingDecl::Bool("Entity/FileWatch", "0").Added(),
    cbSettingDecl::Enum<aenEPrototypesDBSerializeMode>("Entity/PrototypesDB/Mode", "UPDATE").Added(),
    cbSettingDecl::String("Entity/PrototypesDB/File", ""),
    cbSettingDecl::String("Sim/SubFolder", ""),
};
