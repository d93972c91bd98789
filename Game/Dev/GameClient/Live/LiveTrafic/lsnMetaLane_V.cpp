// The vehicle and metro lanes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnBusSpawnController.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour_Metro.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnMetaBehaviour_VBus.h"
#include "lsnMetaBehaviour_VTugging.h"
#include "lsnMetaLane.h"
#include "lsnPathPassage.h"
#include "lsnPrototype.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "mktVehicleManager.h"
#include "oxLog.h"
#include "smtMetaLane.h"
#include "stCoTransportRoute.h"

namespace
{
constexpr const char* kVehicleLaneModule = "LIVE";
// The binding kinds that cast vehicles from their passages: tracks and buildings.
constexpr s32 kCastingTrackBinding = 1;
constexpr s32 kCastingBuildingBinding = 3;
// Actors left in the pool that a gem metro train needs.
constexpr u32 kGemMetroActors = 6;

// Without a random generator the draw is 0, the lowest value, so a test of the form draw < x
// passes for every x above 0: GetCapacity then rounds each fraction up.
f32 VehicleLaneDraw()
{
    return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f) : 0.0f;
}

std::string VehicleLaneLower(const std::string& text)
{
    std::string out(text);
    // std::tolower is defined only for values an unsigned char can hold (and EOF), so a char that
    // is negative must be cast first.
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

const lsnTraficSampler* VehicleLaneSampler()
{
    return lsnTraficSampler::s_HasInstance() ? lsnTraficSampler::s_GetInstance() : nullptr;
}

// Each call makes a step of its own around the shared path, so behaviours share the path but not
// the step. A null path gives a null route, which callers pass on as "no route".
lsnRouteStepPtr VehicleLaneRoute(const std::shared_ptr<stPathVector>& path)
{
    if (!path)
        return lsnRouteStepPtr();
    lsnRouteStepPtr route = boost::make_shared<lsnRouteStep>();
    route->m_spPath = path;
    return route;
}

// The passage is borrowed, since the binding owns it. Null covers three cases alike: no binding,
// no passage picked, or a request of another type.
lsnPathPassage* VehicleLanePassage(lsnBindingMeta* binding, const lsnMetaLane* lane)
{
    return binding ? dynamic_cast<lsnPathPassage*>(binding->PickPassage(lane)) : nullptr;
}

// The actor shown at opacity 0, so that its behaviour fades it in.
void VehicleLaneShowFaded(lsnMetaBehaviour& behaviour)
{
    behaviour.m_fAlpha = 0.0f;
    if (const lsnActorPtr& actor = behaviour.GetActor())
    {
        actor->SetVisible(true);
        actor->SetOpacity(0.0f);
    }
}

// Compares without regard to case; an actor without a prototype, or whose prototype has no such
// value, does not count as a bus.
bool VehicleLaneIsBus(const lsnActor& actor)
{
    std::string type;
    const lsnPrototypePtr& prototype = actor.GetPrototype();
    return prototype && prototype->GetCastingValue("casting/type", type) && VehicleLaneLower(type) == "bus";
}

// A prototype that is not a pawn counts as width 0 and so passes the lane width test in
// SpawnBehaviour.
f32 VehicleLaneHalfWidth(const lsnActor& actor)
{
    const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(actor.GetPrototype().get());
    return pawn ? pawn->m_fHalfWidth : 0.0f;
}

// The word may stand anywhere in the prototype's key, but its case must match.
bool VehicleLaneKeyHas(const lsnMetaBehaviour& behaviour, const char* word)
{
    const lsnActorPtr& actor = behaviour.GetActor();
    const lsnPrototypePtr* prototype = actor ? &actor->GetPrototype() : nullptr;
    return prototype && *prototype && (*prototype)->GetKey().find(word) != std::string::npos;
}

// Without a prototype database the count is 0, which makes the metro lane refuse a gem train.
u32 VehicleLaneAvailableActors()
{
    return lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance()->GetAvailableActorCount() : 0u;
}
} // namespace

// --- vehicle lanes

bool lsnMetaLane_V::IsVisible() const
{
    const lbLiveCameraData* camera = lsnLaneCamera::s_Read();
    return camera && camera->m_LiveData.m_bVehicleVisible;
}

// Gives the lane's vehicle count before rounding. The drawn flag tells GetCapacity whether the
// fraction is to be settled by chance; it stays false when the result is already whole or when
// there is no traffic.
f32 lsnMetaLane_V::CapacityShare(bool& drawn) const
{
    drawn = false;
    const smtMetaLane* metaLane = GetMetaLane();
    if (!metaLane || !metaLane->IsTrafficEnabled())
        return 0.0f;
    const lsnTraficSampler* sampler = VehicleLaneSampler();
    const boost::shared_ptr<lsnTraficSampling> sampling = m_pBinding ? m_pBinding->GetSampler() : nullptr;
    // With a gem in the sampling set the count comes from the set alone, and lane length and load
    // play no part. The ceil makes it whole, so no draw follows.
    if (sampling && sampling->HasGem())
        return sampler ? std::ceil(sampling->GetShare(stETrafficBehaviour_VEHICLE) *
                                   sampler->GetSampling(stETrafficBehaviour_VEHICLE) * sampling->GetTotal())
                       : 0.0f;
    drawn = true;
    // The load is halved and capped at 1, so loads of 2 and more count the same. For example,
    // length 100 with load 1 gives 100 * 0.5 / 10 = 5, and a sampler capacity of 0.5 makes that
    // 2.5 vehicles.
    const f32 load = std::min(1.0f, metaLane->GetLoad(nullptr, (u32)-1) * 0.5f);
    return GetLength() * load / 10.0f * (sampler ? sampler->GetCapacity(stETrafficBehaviour_VEHICLE) : 0.0f);
}

// Rounds the share by chance so that the average over many calls keeps the fraction: 2.5 gives 2
// or, about half the time, 3. Two calls can therefore differ, which is why Fill reads the value
// once and keeps it.
u32 lsnMetaLane_V::GetCapacity() const
{
    bool drawn = false;
    const f32 x = CapacityShare(drawn);
    const f32 whole = std::floor(x);
    u32 capacity = whole > 0.0f ? (u32)whole : 0u;
    if (drawn && VehicleLaneDraw() < x - whole)
        ++capacity;
    return capacity;
}

// The highest count GetCapacity can draw from the same share, found without a draw and so steady
// between calls: 2.5 gives 3.
u32 lsnMetaLane_V::GetCapacityLimit() const
{
    bool drawn = false;
    const f32 x = CapacityShare(drawn);
    return x > 0.0f ? (u32)std::ceil(x) : 0u;
}

// The list runs from the greatest distance to the smallest, so the last behaviour is the one
// nearest the lane's start. The rule depends on SortBehaviours having been run after insertions
// out of order.
bool lsnMetaLane_V::HasEntryRoom() const
{
    return m_vBehaviours.empty() || m_vBehaviours.back()->m_fDistance > s_fEntryRoom;
}

bool lsnMetaLane_V::CanSpawn() const { return lsnMetaLane::CanSpawn() && HasEntryRoom(); }

// Has two results: the actor returned and the route left in m_ptrCastRoute. The route is cleared
// first so that a failed cast cannot hand on the one from an earlier call.
lsnActorPtr lsnMetaLane_V::Spawn_Casting()
{
    m_ptrCastRoute.reset();
    const s32 kind = m_pBinding ? m_pBinding->GetKind() : 0;
    if (kind != kCastingTrackBinding && kind != kCastingBuildingBinding)
        return lsnActorPtr();
    const lsnPathPassage* passage = VehicleLanePassage(m_pBinding, this);
    if (!passage)
        return lsnActorPtr();
    // The new step takes over the path only; the passage's attributes are read below and are not
    // carried along with the route.
    m_ptrCastRoute = VehicleLaneRoute(passage->GetRouteStep() ? passage->GetRouteStep()->m_spPath : nullptr);
    const std::string vehicle = passage->GetParameter("vehicle");
    // Buses come only from the bus spawn controller.
    if (vehicle.empty() || VehicleLaneLower(vehicle) == "bus" || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    // The query is built up by appending: vehicle "Car" with culture "X" gives
    // "/type==Car;/culture==X", and the marketing and country filters then work on that same
    // string.
    oxString filter("/type==");
    filter += vehicle.c_str();
    const std::string culture = passage->GetParameter("culture");
    if (!culture.empty())
    {
        oxString cast(culture.c_str());
        if (const lsnTraficSampler* sampler = VehicleLaneSampler())
            sampler->ApplyCasting(cast);
        filter += ";/culture==";
        filter += cast.c_str();
    }
    if (mktVehicleManager* marketing = mktVehicleManager::s_FindInstance())
        marketing->AddMarketingFilter(filter);
    lsnFactory::AddCountryFilter(filter);
    return lsnFactory::s_GetInstance()->AcquireOrSpawnByName(filter.c_str(), lsnEActorClass_VEHICLE);
}

// Tries the bus controller first, then either sampling or casting, and wraps the actor in a
// behaviour that starts invisible. The result is neither placed nor added to the lane; that is
// left to the caller, as Fill does. Null means that nothing was spawned.
lsnMetaBehaviourPtr lsnMetaLane_V::SpawnBehaviour()
{
    lsnActorPtr actor;
    lsnRouteStepPtr route;
    if (lsnBusSpawnController* buses = lsnBusSpawnController::s_GetInstance())
    {
        // The controller is asked on every spawn, so a bus it has for this lane goes ahead of
        // ordinary traffic and brings its own path.
        lsnBusSpawn bus = buses->Spawn(this);
        actor = bus.m_pActor;
        if (actor)
            route = VehicleLaneRoute(bus.m_spPath);
    }
    if (!actor)
    {
        const lsnTraficSampler* sampler = VehicleLaneSampler();
        const f32 u = VehicleLaneDraw();
        // A percentage of 0.3 sends about three spawns in ten to sampling. There is no second try:
        // when the chosen source yields no actor, this spawn fails.
        if (sampler && u < sampler->GetPercentageSampling())
            actor = Spawn_Sampling();
        else
        {
            actor = Spawn_Casting();
            // Must be read after Spawn_Casting, which resets and refills it. A sampled actor keeps
            // a null route.
            route = m_ptrCastRoute;
        }
    }
    if (!actor)
        return lsnMetaBehaviourPtr();
    const smtMetaLane* metaLane = GetMetaLane();
    f32 width = metaLane ? metaLane->GetWidth() : 0.0f;
    // A width of 0, from a missing metalane or one that states none, would turn away every vehicle
    // with a width, so the default stands in.
    if (width == 0.0f)
        width = lsnMetaBehaviour_VBase::s_fDefaultLaneWidth;
    // Compares full widths: a half width of 1.3 makes 2.6, too wide for a lane of 2.5, while an
    // exact fit passes. The actor is let go here, before a behaviour exists for it.
    if (2.0f * VehicleLaneHalfWidth(*actor) > width)
        return lsnMetaBehaviourPtr();
    // Decided by the actor's prototype and not by where it came from, so a bus that arrives
    // through sampling gets the bus behaviour too.
    const lsnMetaBehaviourPtr behaviour = VehicleLaneIsBus(*actor) ? lsnMetaBehaviour_VBus::s_Create(actor, this)
                                                                   : lsnMetaBehaviour_V<>::s_Create(actor, this);
    if (!behaviour)
        return behaviour;
    behaviour->m_ptrRoute = route;
    VehicleLaneShowFaded(*behaviour);
    return behaviour;
}

// Populates the lane in one go, working from its far end back to its start. The variable room
// holds the distance still free in front of the start, and each placed vehicle lowers it to its
// own rear.
void lsnMetaLane_V::Fill()
{
    const s32 direction = GetDirection();
    if ((direction != 0 && direction != 1) || !CanSpawn())
        return;
    const u32 n = GetCapacity();
    if (n == 0)
        return;
    const f32 length = GetLength();
    // Cuts the lane into n equal slots. With length 100 and n = 4 the spacing is 25, so the first
    // vehicle is drawn from 75 up, the next from 50 up, and the last from 0 up.
    const f32 spacing = length / (f32)n;
    f32 room = length;
    for (u32 i = 0; i < n && room >= s_fEntryRoom; ++i)
    {
        const lsnMetaBehaviourPtr b = SpawnBehaviour();
        // A failed spawn still uses up its slot, so the lane may end with fewer than n vehicles.
        if (!b)
            continue;
        // A negative distance means that none has been chosen yet; only a bus with a known stretch
        // sets it before the slot draw below.
        f32 d = -1.0f;
        f32 lower = 0.0f;
        f32 upper = 0.0f;
        // A bus is drawn inside its leg's stretch, in this lane's own distances.
        if (b->GetActorClass() == lsnEActorClass_VEHICLE_BUS &&
            static_cast<const lsnMetaBehaviour_VBus&>(*b).GetLaneRouteSpan(lower, upper))
            d = lower + (upper - lower) * VehicleLaneDraw();
        if (d < 0.0f)
        {
            const u32 slots = std::max(1u, (u32)std::ceil(spacing));
            const u32 draw = lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomInt(slots) : 0u;
            d = (f32)draw + spacing * (f32)(n - i - 1);
        }
        // Keeps the vehicle's front at least half a unit behind the rear of the one before: with
        // 80 free and a half length of 2, it stands at 77.5 at most. The next line also keeps it
        // clear of the lane's end.
        d = std::min(d, room - b->m_fHalfLength - 0.5f);
        d = std::min(d, length - s_fEntryRoom);
        // No room left before the lane start for this one.
        if (d < 0.0f || !b->PlaceAt(d))
            continue;
        AddBehaviour(b);
        // The next one stands behind this one's trailer when it brought one.
        const auto* vehicle = dynamic_cast<const lsnMetaBehaviour_VBase*>(b.get());
        const lsnMetaBehaviour* rear = vehicle && vehicle->m_ptrTrailer ? vehicle->m_ptrTrailer.get() : b.get();
        room = rear->m_fDistance - rear->m_fHalfLength;
    }
    // Keeps the vehicle nearest the start at the back of the list, where HasEntryRoom looks for
    // it.
    SortBehaviours();
}

// Spawns and places the trailer of a vehicle but does not add it to the lane; the caller receives
// it for that. Null means that the vehicle has no trailer or that none could be made.
lsnMetaBehaviourPtr lsnMetaLane_V::CreateFollower(const lsnMetaBehaviourPtr& b)
{
    if (!b)
        return lsnMetaBehaviourPtr();
    const lsnActorPtr trailerActor = b->SpawnTrailer();
    if (!trailerActor)
        return lsnMetaBehaviourPtr();
    const lsnMetaBehaviourPtr held = lsnMetaBehaviour_VTugging::s_Create(trailerActor, this, b);
    if (!held)
        return held;
    auto& trailer = static_cast<lsnMetaBehaviour_VTugging&>(*held);
    const f32 g = trailer.m_fDistanceToCabin;
    // The trailer stands g behind its tug and may not fall before the lane's start. With the tug
    // at 3 and g = 8 the tug is moved on by 5 to 8, and the trailer goes to 0.
    if (b->m_fDistance - g < 0.0f)
    {
        const f32 s = g - b->m_fDistance;
        b->m_fDistance += s;
        b->Advance(s);
    }
    trailer.m_oPosition.m_pMetaTrack = b->m_oPosition.m_pMetaTrack;
    trailer.m_oPosition.m_iLane = b->m_oPosition.m_iLane;
    VehicleLaneShowFaded(trailer);
    trailer.PlaceAt(b->m_fDistance - g);
    // The tug holds its trailer so that Fill can measure the free room from the trailer's rear.
    // The tugging class is accepted as well, which lets a trailer pull another.
    const lsnEActorClass tugClass = b->GetActorClass();
    if (tugClass == lsnEActorClass_VEHICLE || tugClass == lsnEActorClass_VEHICLE_TUGGING)
        if (auto* tug = dynamic_cast<lsnMetaBehaviour_VBase*>(b.get()))
            tug->m_ptrTrailer = held;
    return held;
}

// --- metro lanes

u32 lsnMetaLane_Metro::GetCapacity() const
{
    const f32 length = GetLength();
    const u32 whole = length > 0.0f ? (u32)length : 0u;
    // Integer division drops the remainder: a lane two and a half spacings long takes 2 trains,
    // and one shorter than a spacing takes 0. Only a length that truncates to 0 gives 1.
    return whole == 0 ? 1u : whole / (u32)s_fTrainSpacing;
}

// A passage without a path refuses the spawn, but a missing passage does not: it is counted as a
// line with four cars, and SpawnBehaviour then turns it down.
bool lsnMetaLane_Metro::CanSpawn() const
{
    const lsnPathPassage* passage = VehicleLanePassage(m_pBinding, this);
    if (passage && (!passage->GetRouteStep() || !passage->GetRouteStep()->HasPath()))
        return false;
    const stCoTransportRoute* route = passage ? passage->GetRouteStep()->GetRoute() : nullptr;
    // The list holds every car and not just the heads, so it is divided by the cars of a train: 9
    // behaviours at 4 cars count as 2 trains.
    const u32 cars = route && route->GetBusType() == "MiniBus" ? 2u : 4u;
    const u32 trains = (u32)m_vBehaviours.size() / cars;
    return GetLength() > s_fMinSpawnLength && trains < GetCapacity();
}

// Makes the head of a train only. The car count is stored in it, and AddBehaviour reads that count
// to create the cars behind.
lsnMetaBehaviourPtr lsnMetaLane_Metro::SpawnBehaviour()
{
    const lsnPathPassage* passage = VehicleLanePassage(m_pBinding, this);
    if (!passage)
        return lsnMetaBehaviourPtr();
    const bool hasPath = passage->GetRouteStep() && passage->GetRouteStep()->HasPath();
    OX_ASSERT_TEXT(hasPath, kVehicleLaneModule, "pPath", "NULL Pointer");
    if (!hasPath)
        return lsnMetaBehaviourPtr();
    oxString filter("/type==metro");
    // Stays 0 when the passage has no transport route or the route names no size, and the spawn is
    // then given up below.
    u32 cars = 0;
    if (const stCoTransportRoute* route = passage->GetRouteStep()->GetRoute())
    {
        const oxFixedString& size = route->GetBusType();
        if (!size.IsEmpty())
        {
            filter += ";/size==";
            // The "MiniBus" size is queried as "SimpleBus" and runs with two cars; any other size
            // is queried under its own name and runs with four.
            const bool mini = size == "MiniBus";
            filter += mini ? "SimpleBus" : size.c_str();
            cars = mini ? 2u : 4u;
        }
    }
    // A train of no car is never attached: no actor is taken for it.
    if (cars == 0 || !lsnFactory::s_HasInstance())
        return lsnMetaBehaviourPtr();
    lsnFactory::AddCountryFilter(filter);
    const lsnActorPtr actor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(filter.c_str(), lsnEActorClass_VEHICLE);
    if (!actor)
        return lsnMetaBehaviourPtr();
    const lsnMetaBehaviourPtr head = lsnMetaBehaviour_Metro::s_Create(actor, this, cars);
    VehicleLaneShowFaded(*head);
    head->m_ptrRoute = VehicleLaneRoute(passage->GetRouteStep()->m_spPath);
    return head;
}

// Attaches the head and then builds the train backwards, each car being created from the one
// before it. A behaviour that is not a metro takes the ordinary vehicle path.
void lsnMetaLane_Metro::AddBehaviour(const lsnMetaBehaviourPtr& b)
{
    if (!b)
        return;
    if (b->GetActorClass() != lsnEActorClass_VEHICLE_METRO)
    {
        lsnMetaLane_V::AddBehaviour(b);
        return;
    }
    // Tested before anything is attached, so a gem train is refused whole when fewer than six
    // actors are left.
    if (VehicleLaneKeyHas(*b, "gemmetro") && VehicleLaneAvailableActors() < kGemMetroActors)
        return;
    const u32 n = static_cast<const lsnMetaBehaviour_Metro&>(*b).m_uCarCount;
    if (n == 0)
        return;
    AttachBehaviour(b);
    lsnMetaBehaviourPtr previous = b;
    // Starts at 1 because the head is the first car: a count of 4 asks for three followers.
    for (u32 k = 1; k < n; ++k)
    {
        const lsnMetaBehaviourPtr car = CreateFollower(previous);
        // A car that cannot be made ends the train early; the cars already attached stay.
        if (!car)
            break;
        AttachBehaviour(car);
        previous = car;
    }
    b->PrepareNextTrack();
}

// Makes the next car behind a metro car and returns it unattached. Unlike the vehicle version, it
// may have to move the whole train ahead to gain room.
lsnMetaBehaviourPtr lsnMetaLane_Metro::CreateFollower(const lsnMetaBehaviourPtr& b)
{
    if (!b || b->GetActorClass() != lsnEActorClass_VEHICLE_METRO)
        return lsnMetaBehaviourPtr();
    const lsnActorPtr actor = b->SpawnTrailer();
    if (!actor)
        return lsnMetaBehaviourPtr();
    const auto front = boost::static_pointer_cast<lsnMetaBehaviour_Metro>(b);
    const lsnMetaBehaviourPtr held = lsnMetaBehaviour_Metro::s_Create(actor, this, front);
    auto& car = static_cast<lsnMetaBehaviour_Metro&>(*held);
    const f32 g = car.m_fDistanceToCabin;
    // Asks for the cabin distance plus the full length of both cars. With g = 20 and half lengths
    // of 9 the span is 56; a front car at 30 moves on by 26 to 56, and the new car stands at 36.
    const f32 span = g + 2.0f * b->m_fHalfLength + 2.0f * car.m_fHalfLength;
    if (b->m_fDistance - span < 0.0f)
    {
        const f32 s = span - b->m_fDistance;
        // Every car up to the head moves by the same amount; moving only the front car would push
        // it into the one before it.
        for (lsnMetaBehaviour_Metro* ahead = front.get(); ahead; ahead = ahead->m_ptrFront.get())
        {
            ahead->m_fDistance += s;
            ahead->Advance(s);
        }
    }
    car.m_oPosition.m_pMetaTrack = b->m_oPosition.m_pMetaTrack;
    car.m_oPosition.m_iLane = b->m_oPosition.m_iLane;
    VehicleLaneShowFaded(car);
    car.PlaceAt(b->m_fDistance - g);
    return held;
}

// Spreads the trains evenly, each two half lengths past its share of the lane. With length 300,
// three trains and a half length of 10, the heads go to 20, 120 and 220.
void lsnMetaLane_Metro::Fill()
{
    if (!CanSpawn())
        return;
    const u32 n = GetCapacity();
    const f32 length = GetLength();
    for (u32 i = 0; i < n; ++i)
    {
        const lsnMetaBehaviourPtr b = SpawnBehaviour();
        // The head must be placed before AddBehaviour, because the followers take their positions
        // from it. A train that cannot be placed is dropped.
        if (b && b->PlaceAt(length * (f32)i / (f32)n + 2.0f * b->m_fHalfLength))
            AddBehaviour(b);
    }
    // The trains went in front to back; the lane's pass wants the greatest distance first.
    SortBehaviours();
}
