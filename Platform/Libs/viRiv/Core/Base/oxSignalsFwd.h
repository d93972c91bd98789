#pragma once
// The Boost.Signals2 connection types, declared only: a header that just
// declares functions taking or returning a connection includes this one, so its
// includers do not parse Signals2. Code that holds or uses a connection includes
// <boost/signals2/connection.hpp>.
namespace boost
{
namespace signals2
{
class connection;
class scoped_connection;
} // namespace signals2
} // namespace boost
