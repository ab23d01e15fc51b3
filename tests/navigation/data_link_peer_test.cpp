// The data link against a PC-side peer in Python (data_link_peer.py) over a
// pseudo-terminal pair: the real serial ports, the SerialServer's data
// block, and a peer that checks every frame with crcmod's CRCs.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/serial_ports.h"
#include "kernel/system_lock.h"
#include "navigation/data_link_host.h"
#include "positioning/serial_server.h"

namespace navigation {
namespace data_link_peer_test {

using tBytes = std::vector<uint8_t>;

tBytes PeerPattern(size_t n, int mul, int add) {
  tBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((int(i) * mul + add) & 0xFF);
  return b;
}

uint32_t PeerClock() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The real port side, with the find runner's two transfers played here: the
// unit's user data goes out as the SerialServer's data block, and what the
// unit receives is kept.
class tPeerLinkHost : public tSerialLinkHost {
 public:
  tPeerLinkHost(host::tSerialPorts& ports, tSerialServer& server)
      : tSerialLinkHost(ports, &server, nullptr, &PeerClock, nullptr), server_(server) {}
  void SendUserData() override {
    const tBytes data = PeerPattern(500, 13, 1);
    server_.SendDataBlock(data.data(), int32_t(data.size()));
  }
  void ReceiveUserData(const uint8_t* bytes, int32_t count) override { received.emplace_back(bytes, bytes + count); }
  void ConfigureLink(int32_t baud) override {
    rates.push_back(baud);
    tSerialLinkHost::ConfigureLink(baud);
  }
  std::vector<tBytes> received;
  std::vector<int32_t> rates;

 private:
  tSerialServer& server_;
};

TEST(DataLinkPeerTest, APythonPeerCompletesEveryExchangeOverAPty) {
  const std::string command =
      "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) + "/tests/navigation/data_link_peer.py";
  FILE* peer = popen(command.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  char line[512];
  ASSERT_NE(std::fgets(line, sizeof line, peer), nullptr);
  std::string path(line);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;

  kernel::EnableSystemLock(true);
  std::string log;
  {
    auto ports = std::make_unique<host::tSerialPorts>();
    ports->SetDevicePath(positioning::kCommPort, path.c_str());
    tSerialServer server(*ports);
    tPeerLinkHost host(*ports, server);
    tDataLink link(&host);
    ASSERT_TRUE(link.OpenDataLink(kLinkDefaultBaud));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    bool eof = false;
    while (!eof && std::chrono::steady_clock::now() < end) {
      link.LinkTick();
      ports->Poll();  // the tick thread's output delays
      pollfd p{fileno(peer), POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        if (std::fgets(line, sizeof line, peer)) {
          log += line;
        } else {
          eof = true;
        }
      }
    }
    const tLinkStatus s = link.Status();
    EXPECT_TRUE(s.done) << log;
    EXPECT_FALSE(s.failed);
    EXPECT_EQ(s.blocksReceived, 5);
    EXPECT_GE(s.statusCount, 1);
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0], PeerPattern(300, 7, 3));
    EXPECT_EQ(host.rates, (std::vector<int32_t>{57600, 57600, 115200}));
    link.CloseDataLink();
  }
  kernel::EnableSystemLock(false);
  const int status = pclose(peer);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("done"), std::string::npos) << log;
}

}  // namespace data_link_peer_test
}  // namespace navigation
