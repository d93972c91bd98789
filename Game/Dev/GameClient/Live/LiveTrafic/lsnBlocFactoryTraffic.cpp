/*
 * Forwards the two traffic creation calls, arguments unchanged, to the static factories of the
 * definition and bloc classes.
 */
#include "lenBlocFactoryTraffic.h"

#include "lsnBloc.h"
#include "lsnBlocDefinition.h"

lenBlocDefinition* lenCreateTrafficDefinition(lenEBlocType type, const oxXMLElement* element)
{
    return lsnBlocDefinition::s_Create(type, element);
}

lenBloc* lenCreateTrafficBloc(lenEBlocType type, const lenBlocDefinition* definition)
{
    return lsnBloc::s_Create(type, definition);
}
