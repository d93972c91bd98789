#pragma once
// The two connection events. Scripts may build and test them; the network
// layer itself never queues one.
#include "vknContainer.h"

// Their type ids, also part of the generated list.
constexpr s32 vknEvent_ConnectionResetByPeer_Type = 1;
constexpr s32 vknEvent_SocketError_Type = 2;

class Event_ConnectionResetByPeer : public vknContainer
{
public:
    vknEContainer GetType() const override { return static_cast<vknEContainer>(vknEvent_ConnectionResetByPeer_Type); }
};

class Event_SocketError : public vknContainer
{
public:
    vknEContainer GetType() const override { return static_cast<vknEContainer>(vknEvent_SocketError_Type); }
};
