#pragma once
// The script table Entity: a script turns the entity identifier that the
// statistics rows and the script hooks hand out (the application entity
// manager's 32-bit handle, never an address) back into the entity.
#include "ascScriptBaseAPI.h"

class ceEntity;

class ascEntAPI : public ascScriptBaseAPI
{
public:
    ascEntAPI() = default;
    ~ascEntAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The entity of an identifier while the entity manager lists it; null for 0,
    // an identifier never given, or one whose entity is gone.
    static ceEntity* s_FindEntity(u32 id);

    bool Register() override;

    // Entity:IsValidEntityID(id)
    bool IsValidEntityID(u32 id);
    // Entity:GetEntityByID(id): the entity as light userdata, null when not valid.
    void* GetEntityByID(u32 id);
};
