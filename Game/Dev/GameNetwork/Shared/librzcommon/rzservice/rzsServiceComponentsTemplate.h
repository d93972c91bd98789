#pragma once
// The bundle of one generated service. Create is defined in the .inl, which
// only the generated instantiations include, so users need no service header.
#include "rzsServiceComponents.h"

template <class Handler, class Client, class Processor, class Interface, const phmServiceId* ServiceId>
class rzsServiceComponentsTemplate : public rzsServiceComponents
{
public:
    bool Create(std::shared_ptr<apache::thrift::protocol::TProtocol> protocol) override;
};
