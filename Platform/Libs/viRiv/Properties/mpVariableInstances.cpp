// The one instantiation of the variables of every scalar value type (see the
// end of mpGenre.h).
#include "mpGenre.h"

#define MP_INSTANTIATE_VARIABLES(T)  \
    template class mpVariable<T>;    \
    template class mpRefVariable<T>; \
    template class mpDynVariable<T>;
MP_FOR_EACH_SCALAR_TYPE(MP_INSTANTIATE_VARIABLES)
#undef MP_INSTANTIATE_VARIABLES
