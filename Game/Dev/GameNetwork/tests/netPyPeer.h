#pragma once
// The Python test peer (tests/netpeer_py) as a child process: a server on
// 127.0.0.1 and a free port that answers requests as a scenario says, and the
// peer's own encoder of golden rows. No C++ wire code runs on its side.
#include <string>
#include <vector>

#include <sys/types.h>

#include "oxTypes.h"

class netPyPeer
{
public:
    netPyPeer() = default;
    ~netPyPeer();
    netPyPeer(const netPyPeer&) = delete;
    netPyPeer& operator=(const netPyPeer&) = delete;

    // Starts the peer with a scenario (JSON text) and waits for the port it
    // prints. False, with the reason in error, when it does not come up. The
    // peer holds the private half of the built-in test login key.
    bool Start(const std::string& scenario, std::string& error);
    u16 GetPort() const { return m_uPort; }
    // The peer's log: one JSON line per packet received (header and decoded
    // request, secrets as their length).
    std::vector<std::string> GetLog() const;
    // At least count lines logged within ms.
    bool WaitLog(size_t count, u32 ms) const;
    // Ends the peer by its process id: SIGTERM, then SIGKILL after 2 s.
    void Stop();

    // "<file> <hex>" lines of the peer's encoder for golden files.
    static bool Encode(const std::vector<std::string>& files, std::vector<std::string>& lines, std::string& error);

private:
    pid_t m_iPid = -1;
    int m_iOut = -1;
    u16 m_uPort = 0;
    std::string m_strDir;
};
