/*
 * Implements a component that carries no state: construction binds it to its pool when that pool
 * is registered, and serialization writes or reads just a version tag.
 */
#include "mktCoBuilding.h"

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxFixedString.h"
#include "oxStreamIO.h"

mktCoBuilding::mktCoBuilding()
{
    // A marker made outside its pool (a test's) stays unbound instead of asserting.
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    if (registry && registry->Find(oxFixedString("MKTCOBUILDING")))
        BindPool("MKTCOBUILDING");
}

mktCoBuilding::~mktCoBuilding() = default;

bool mktCoBuilding::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool mktCoBuilding::OnDestroy() { return true; }

bool mktCoBuilding::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // A null save or a disabled component only skips the registration; the load still succeeds.
    if (stream.IsLoading() && save && IsEnabled())
        save->AddUnique(this);
    return true;
}
