#include "ssfCoSurfacePosition.h"

#include "oxMem.h"
#include "ssfSurfaceOperation.h"

ssfCoSurfacePosition::ssfCoSurfacePosition() { BindPool("SSFCOSURFACEPOSITION"); }

ssfCoSurfacePosition::~ssfCoSurfacePosition()
{
    for (ssfSurfaceOperation*& operation : m_vpSurfaces)
        if (operation)
        {
            operation->Destroy();
            OX_DELETE(operation);
            operation = nullptr;
        }
}
