#pragma once
// The traffic factories: the definitions and runtime blocs of the behaviour types (V to
// S_END), made by the live traffic's bloc classes. A type without a class there answers null
// and the bloc factories report the refusal like any other type without a class.
#include "lenEBlocType.h"

class lenBloc;
class lenBlocDefinition;
class oxXMLElement;

lenBlocDefinition* lenCreateTrafficDefinition(lenEBlocType type, const oxXMLElement* element);
lenBloc* lenCreateTrafficBloc(lenEBlocType type, const lenBlocDefinition* definition);
