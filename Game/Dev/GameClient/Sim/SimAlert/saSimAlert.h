#pragma once
// One named alert on an entity, optionally at a point.
#include <memory>

#include "mmPnt.h"
#include "oxFixedString.h"

class cbSave;
class oxStreamIO;

class saSimAlert
{
public:
    saSimAlert() = default;
    saSimAlert(const saSimAlert& other);
    saSimAlert& operator=(const saSimAlert& other);
    saSimAlert(saSimAlert&&) = default;
    saSimAlert& operator=(saSimAlert&&) = default;

    // The name; the position when one is given (a missing one leaves it as it was).
    void Set(const oxFixedString& name, const P3f* position);
    void ClearPosition() { m_pPosition.reset(); }
    // The name, a byte telling whether a position follows, the position.
    bool Serialize(oxStreamIO& stream, cbSave* save);

    const oxFixedString& GetName() const { return m_Name; }
    const P3f* GetPosition() const { return m_pPosition.get(); }

private:
    oxFixedString m_Name;
    std::unique_ptr<P3f> m_pPosition;
};
