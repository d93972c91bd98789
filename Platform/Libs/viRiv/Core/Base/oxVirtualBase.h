#pragma once
// A polymorphic base whose one virtual operation is its destructor: an object of a derived kind
// is destroyed whole through a pointer to the base.
class oxVirtualBase
{
public:
    oxVirtualBase() = default;
    virtual ~oxVirtualBase() = default;
    oxVirtualBase(const oxVirtualBase&) = default;
    oxVirtualBase& operator=(const oxVirtualBase&) = default;
};
