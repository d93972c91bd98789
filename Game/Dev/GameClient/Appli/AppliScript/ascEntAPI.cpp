#include "ascEntAPI.h"

#include "aenEntityManager.h"
#include "oxMem.h"

ascScriptBaseAPI* ascEntAPI::s_Create() { return OX_NEW(1) ascEntAPI(); }

bool ascEntAPI::Register()
{
    RegisterTable("Entity");
    RegisterFunction("Entity", "IsValidEntityID", &ascEntAPI::IsValidEntityID);
    RegisterFunction("Entity", "GetEntityByID", &ascEntAPI::GetEntityByID);
    return ascScriptBaseAPI::Register();
}

ceEntity* ascEntAPI::s_FindEntity(u32 id)
{
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (id == 0 || !entities)
        return nullptr;
    ceEntity* entity = entities->FindEntityByHandle(id);
    // Membership is tested without reading through the pointer.
    return entities->HasEntity(entity) ? entity : nullptr;
}

bool ascEntAPI::IsValidEntityID(u32 id) { return s_FindEntity(id) != nullptr; }

void* ascEntAPI::GetEntityByID(u32 id) { return s_FindEntity(id); }
