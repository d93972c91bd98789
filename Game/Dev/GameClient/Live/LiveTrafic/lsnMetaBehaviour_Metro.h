#pragma once
// One car of a metro train: the train is a chain of cars, each holding the car in front of it
// and a weak link to the car behind it; the head car has none in front.
#include <boost/weak_ptr.hpp>

#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_Metro;
typedef boost::shared_ptr<lsnMetaBehaviour_Metro> lsnMetaBehaviour_MetroPtr;

class lsnMetaBehaviour_Metro : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_Metro() = default;

    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_METRO; }

    boost::weak_ptr<lsnMetaBehaviour_Metro> m_wpBack;
    lsnMetaBehaviour_MetroPtr m_ptrFront;
};
