#include "graphics/graphics_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/stream.h"

namespace {

class RecordingLinks : public tGraphicsServiceLinks {
 public:
  struct tRegistration {
    int16_t component;
    uint8_t order;
    tMailAddress address;
    std::vector<uint8_t> info;
  };
  bool MakeForwardedMailbox(tMailAddress shared) override {
    forwardedTo.push_back(shared);
    return mailboxResult;
  }
  void RegisterComponent(int16_t component, uint8_t order, tMailAddress address,
                         tStream& info) override {
    registrations.push_back(
        {component, order, address,
         std::vector<uint8_t>(info.Buffer(), info.Buffer() + info.WritePosition())});
  }
  bool mailboxResult = true;
  std::vector<tMailAddress> forwardedTo;
  std::vector<tRegistration> registrations;
};

class GraphicsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGraphicsServiceLinks(&links); }
  void TearDown() override { SetGraphicsServiceLinks(nullptr); }
  RecordingLinks links;
};

TEST_F(GraphicsServiceTest, StartupForwardsItsMailboxAndRegistersWithoutAnAddress) {
  StartGraphicsService(tMailAddress{7, 3});
  ASSERT_EQ(links.forwardedTo.size(), 1u);
  EXPECT_TRUE(links.forwardedTo[0].IsEqual(tMailAddress{7, 3}));
  ASSERT_EQ(links.registrations.size(), 1u);
  const auto& r = links.registrations[0];
  EXPECT_EQ(r.component, 10);
  EXPECT_EQ(r.order, 128);
  EXPECT_TRUE(r.address.IsEqual(kEmptyMailAddress));
  EXPECT_EQ(r.info, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0}));
}

TEST_F(GraphicsServiceTest, RegistersEvenWithoutAMailbox) {
  links.mailboxResult = false;
  StartGraphicsService(tMailAddress{7, 3});
  EXPECT_EQ(links.registrations.size(), 1u);
}

}  // namespace
