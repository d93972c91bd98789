#pragma once
// Turns actor prototypes into actors: the actor object of the prototype's class, stepped through
// its staged start. The editor's actor components create theirs by name here.
#include <vector>

#include "clSingleton.h"
#include "lsnPrototype.h"

class lsnActor;

class lsnFactory : public clSingleton<lsnFactory>
{
public:
    lsnFactory();
    ~lsnFactory() override;

    // The class table with a creator for each class that has an actor object.
    bool Init() override;
    bool Destroy() override;

    // The actor of the prototype the name resolves to (a file or a query of the prototype
    // database), started. Null with a Warning when there is no loaded database or nothing
    // matches; null (with the factory's Error) when the class has no actor or will not start.
    lsnActor* CreateActor(const char* name);
    // The actor of the prototype's class, Init and Start run (rolled back on failure); its
    // class undefined, out of range or without actor is an Error.
    lsnActor* Spawn(const lsnPrototypePtr& prototype);
    // Steps the actor down (Shutdown from STAGE2, Destroy from STAGE1) and deletes it; nothing for
    // null.
    static void DestroyActor(lsnActor* actor);

private:
    typedef lsnActor* (*Creator)();
    std::vector<Creator> m_vCreators;
};
