#include "ggAvatarHeadRefItem.h"

void ggAvatarHeadRefItem::Complete(u32 identifier, oxRefPtr<oxRefCounted> argument)
{
    m_uIdentifier = identifier;
    if (m_Callback)
        m_Callback();
    // The argument's reference goes with it at the return.
}
