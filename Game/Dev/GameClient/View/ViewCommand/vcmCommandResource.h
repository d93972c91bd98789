#pragma once
// A trade result brought into the city: how much of a resource it imports or
// exports, the money cash trade brings or costs ("cash"), or how many workers of a
// richness level it exports ("worker1" to "worker4"). Each result replaces the
// last one of the same kind.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandResourceType, vcmECommandResourceType_UNKNOWNCOMMAND = 0, vcmECommandResourceType_IMPORT,
        vcmECommandResourceType_EXPORT)

class vcmCommandResource : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandResource)

public:
    explicit vcmCommandResource(ccmCommandDesc* desc);
    ~vcmCommandResource() override;
    // Always false; the command manager does not use the result.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: IMPORT or EXPORT (any case) or their number; second: the resource name
    // (case kept) and the quantity, as words. A negative or too large quantity is
    // reported and refused, as are too few words and another sub-command.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandResourceType>& GetCommandType() const { return m_eCommandType; }
    const oxFixedString& GetResource() const { return m_Resource; }
    u32 GetQuantity() const { return m_uQty; }

private:
    // A resource type of the resource manager: its imported or exported quantity.
    void SetResourceQuantity(bool import) const;

    oxFixedString m_Resource;
    u32 m_uQty = 0;
    // Recorded too ("CommandType"), so that a replayed record does what the city did.
    oxEnum<vcmECommandResourceType> m_eCommandType = vcmECommandResourceType_UNKNOWNCOMMAND;
};
