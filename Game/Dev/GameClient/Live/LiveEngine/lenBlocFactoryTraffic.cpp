/*
 * Both factories answer null for whatever type they are given.
 */
#include "lenBlocFactoryTraffic.h"

lenBlocDefinition* lenCreateTrafficDefinition(lenEBlocType, const oxXMLElement*) { return nullptr; }

lenBloc* lenCreateTrafficBloc(lenEBlocType, const lenBlocDefinition*) { return nullptr; }
