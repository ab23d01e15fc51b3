/*
 * Checks that the trace sink passes a line's bytes unchanged to port 1 and answers false while
 * that port is closed.
 */
#include "host/serial_trace_sink.h"

#include <gtest/gtest.h>

#include "host/serial_ports.h"
#include "kernel/system_lock.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"

using namespace host;

namespace {

TEST(SerialTraceSink, SendsEachLineAsItStandsOnPortOne) {
  EnableSystemLock(true);
  {
    tSerialPorts ports;
    tSerialTraceSink sink(ports);
    EXPECT_FALSE(sink.WriteLine("Mailbox full - 3\n"));  // port 1 not open: lost

    tPtyPeer peer;
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(ports.SetDevicePath(1, peer.Path().c_str()));
    ASSERT_TRUE(ports.Open(1, 4800, nullptr, nullptr));
    ASSERT_TRUE(kernel::WaitUntil([&] { return ports.IsOpen(1); }));

    EXPECT_TRUE(sink.WriteLine("Timeout waiting for mail 7\n"));
    EXPECT_TRUE(sink.WriteLine("no separator"));
    EXPECT_TRUE(sink.WriteLine(""));
    // The first line has 27 bytes and the second 12, which makes 39. The empty line is accepted
    // but adds nothing, and no newline is put after "no separator".
    EXPECT_EQ(peer.Read(39, 2000), Bytes("Timeout waiting for mail 7\nno separator"));
    EXPECT_TRUE(peer.ReadFor(50).empty());
  }
  EnableSystemLock(false);
}

}  // namespace
