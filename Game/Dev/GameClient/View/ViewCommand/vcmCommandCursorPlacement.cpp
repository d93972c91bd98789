/*
 * Captures a click of the placement cursor, or a mode or options text, and plays it into the view
 * receivers later. Init stores the event and, for clicks, the ray, height offset and rotation of
 * that moment, which an XML text may then override. Execute first refuses clicks with an unusable
 * ray, then restores the stored height and rotation and forwards the click. When a button press
 * ends the placement, it also changes the cursor.
 */
#include "vcmCommandCursorPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "vcmCommandOpenPlacement.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

namespace
{
// One NaN or infinite component fails the whole ray. The area test divides by the direction and
// compares the results, so it relies on this check having passed.
bool vcmCursorPlacementRayIsFinite(const P3f& origin, const P3f& direction)
{
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
           std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
}
// Whether the ray (from its origin on) passes over the rectangle of x and y; a ray that never
// does cannot meet the level's ground wherever its heights lie.
bool vcmRayCrossesArea(const P3f& origin, const P3f& direction, const f32 low[2], const f32 high[2])
{
    const f32 from[2] = {origin.x, origin.y};
    const f32 along[2] = {direction.x, direction.y};
    // Points on the ray are origin + t * direction, and [first, last] is the range of t still
    // inside the rectangle. Starting at 0 drops what lies behind the origin. Example for x from 0
    // to 100 and an origin at x = -10: direction 1 gives t from 10 to 110, which is kept;
    // direction -1 gives -110 to -10, so first = 0 exceeds last = -10 and the ray misses.
    f32 first = 0.0f, last = std::numeric_limits<f32>::infinity();
    for (int axis = 0; axis < 2; ++axis)
    {
        // Without movement on this axis there is nothing to divide by, so the origin itself must
        // lie within the bounds, edges included. A ray pointing straight down is decided by this
        // test alone.
        if (along[axis] == 0.0f)
        {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return false;
            continue;
        }
        f32 a = (low[axis] - from[axis]) / along[axis];
        f32 b = (high[axis] - from[axis]) / along[axis];
        // With a negative direction the high side is met first; the swap keeps a as the entry and
        // b as the exit.
        if (a > b)
            std::swap(a, b);
        first = std::max(first, a);
        last = std::min(last, b);
        if (first > last)
            return false;
    }
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandCursorPlacement, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandCursorPlacement)

void vcmCommandCursorPlacement::s_FillPropertySet(mpPropertySet<vcmCommandCursorPlacement>& set)
{
    set.AddVariable("MouseRayP0", &vcmCommandCursorPlacement::m_vRayOrigin, 0, "");
    set.AddVariable("MouseRayVec", &vcmCommandCursorPlacement::m_vRayDirection, 0, "");
    set.AddVariable("HeightOffset", &vcmCommandCursorPlacement::m_fHeightOffset, 0, "");
    set.AddVariable("RotationAngle", &vcmCommandCursorPlacement::m_fRotationAngle, 0, "");
    set.AddVariable("CommandType", &vcmCommandCursorPlacement::m_eCommandType, 0, "");
    set.AddVariable("PlacementMode", &vcmCommandCursorPlacement::m_strPlacementMode, 0, "");
}

vcmCommandCursorPlacement::vcmCommandCursorPlacement(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandCursorPlacement::Clone() { return OX_NEW(E_POOL) vcmCommandCursorPlacement(m_pDesc); }

bool vcmCommandCursorPlacement::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    static const struct
    {
        const char* text;
        vcmECommandEventType type;
    } s_Events[] = {
        {"MouseDownLeft", vcmECommandEventType_MOUSEDOWNLEFT},   {"MouseUpLeft", vcmECommandEventType_MOUSEUPLEFT},
        {"MouseDownRight", vcmECommandEventType_MOUSEDOWNRIGHT}, {"SetMode", vcmECommandEventType_SETMODE},
        {"SetOptions", vcmECommandEventType_SETOPTIONS},
    };
    bool known = false;
    for (const auto& e : s_Events)
        if (vcmEqualsNoCase(first->c_str(), e.text))
        {
            m_eCommandType = e.type;
            known = true;
            break;
        }
    // A name that is not in the table is still tried against the enum's own texts before it is
    // refused.
    if (!known)
    {
        s32 value = 0;
        if (!vcmReadEnumText(*oxEnumText<vcmECommandEventType>::s_GetInstance(), first->c_str(), value))
            return false;
        m_eCommandType.SetValue(value);
    }
    // Mode and options need no pointer, so the ray, height and rotation are not captured for them.
    if (m_eCommandType == vcmECommandEventType_SETMODE || m_eCommandType == vcmECommandEventType_SETOPTIONS)
    {
        m_strPlacementMode = second ? second->c_str() : "";
        return true;
    }
    vcmViewReceivers& receivers = GetReceivers();
    m_fHeightOffset = receivers.GetHeightOffset();
    m_fRotationAngle = receivers.GetRotationAngle();
    receivers.GetCursorRay(m_vRayOrigin, m_vRayDirection);
    if (second && !second->IsEmpty())
    {
        // The overrides are read after the capture so that they win over it. They are applied to
        // the document and again to its first child, so properties are looked for at both levels.
        // Text that does not parse is ignored and the captured values stand.
        oxXML overrides;
        if (overrides.Parse(second->c_str()))
        {
            mpIterator it;
            GetIterator(it);
            it.SerializeXML(&overrides, 0);
            if (oxXMLElement* root = overrides.GetFirstChild())
            {
                mpIterator inner;
                GetIterator(inner);
                inner.SerializeXML(root, 0);
            }
        }
    }
    return true;
}

// On load PlacementMode is read a second time, after the base has run, because both write the same
// member. The read stands left of && so that it runs even when the base has failed; the result is
// true only if both succeeded.
bool vcmCommandCursorPlacement::Serialize(oxXMLElement* element, bool load)
{
    bool result = ccmCommand::Serialize(element, load);
    if (load)
        result = vcmReadElementsAsText(element, "PlacementMode", m_strPlacementMode) && result;
    return result;
}

bool vcmCommandCursorPlacement::Execute()
{
    vcmViewReceivers& receivers = GetReceivers();
    if (!m_eCommandType.IsValid())
        return false;
    const s32 type = m_eCommandType.GetValue();
    // A ray read from a replayed record may hold any number: a click along a ray
    // that is not finite does nothing.
    if ((type == vcmECommandEventType_MOUSEDOWNLEFT || type == vcmECommandEventType_MOUSEUPLEFT ||
         type == vcmECommandEventType_MOUSEDOWNRIGHT) &&
        !vcmCursorPlacementRayIsFinite(m_vRayOrigin, m_vRayDirection))
    {
        OX_ERROR("COMMAND", "vcmCommandCursorPlacement: the click's mouse ray is not finite; nothing is done");
        return false;
    }
    // A left click whose ray passes nowhere over the level would add a point off the level.
    f32 low[2] = {0.0f, 0.0f}, high[2] = {0.0f, 0.0f};
    // The test is skipped when the receivers report no level area, and right clicks are not
    // subject to it.
    if ((type == vcmECommandEventType_MOUSEDOWNLEFT || type == vcmECommandEventType_MOUSEUPLEFT) &&
        receivers.GetLevelArea(low[0], low[1], high[0], high[1]) &&
        !vcmRayCrossesArea(m_vRayOrigin, m_vRayDirection, low, high))
    {
        OX_ERROR("COMMAND",
                 "vcmCommandCursorPlacement: the click's mouse ray from (%g, %g, %g) passes nowhere over the level "
                 "(x and y from %g to %g); nothing is done",
                 m_vRayOrigin.x, m_vRayOrigin.y, m_vRayOrigin.z, low[0], high[0]);
        return false;
    }
    switch (type)
    {
    case vcmECommandEventType_MOUSEDOWNLEFT:
        // The stored height and rotation go in before the click, so that it acts with the values
        // it was posted with and not with those of the moment it runs.
        receivers.SetHeightOffset(m_fHeightOffset);
        receivers.SetRotationAngle(m_fRotationAngle);
        receivers.PlacementMouseDownLeft(m_vRayOrigin, m_vRayDirection);
        // The click may have finished the placement, in which case the play cursor takes over.
        if (!receivers.IsPlacementActive())
            receivers.SetCursor(vcmECursorKind_PLAY);
        return true;
    case vcmECommandEventType_MOUSEUPLEFT:
        receivers.SetHeightOffset(m_fHeightOffset);
        receivers.SetRotationAngle(m_fRotationAngle);
        receivers.PlacementMouseUpLeft(m_vRayOrigin, m_vRayDirection);
        return true;
    case vcmECommandEventType_MOUSEDOWNRIGHT:
        receivers.SetHeightOffset(m_fHeightOffset);
        receivers.SetRotationAngle(m_fRotationAngle);
        receivers.PlacementMouseDownRight(m_vRayOrigin, m_vRayDirection);
        if (!receivers.IsPlacementActive())
        {
            // The cursor the landscape state uses; the play cursor when there is no such
            // state or it names no cursor the view has.
            const s32 landscape = receivers.FindState("LANDSCAPE");
            const s32 kind = landscape >= 0 ? receivers.GetStateCursorKind(landscape) : -1;
            receivers.SetCursor(receivers.HasCursor(kind) ? kind : (s32)vcmECursorKind_PLAY);
        }
        return true;
    case vcmECommandEventType_SETMODE:
    {
        bool taken = false;
        // Each of the 13 tools is offered the mode. The call stands left of || so that it still
        // runs after an earlier tool has accepted; swapping the operands would stop at the first
        // one. The result is true if at least one tool took the mode.
        for (s32 tool = 0; tool < E_PLACEMENT_TOOL_COUNT; ++tool)
            taken = receivers.SetPlacementMode(tool, m_strPlacementMode) || taken;
        return taken;
    }
    case vcmECommandEventType_SETOPTIONS:
        receivers.SetPlacementOptions(m_strPlacementMode);
        return true;
    default:
        return false;
    }
}
