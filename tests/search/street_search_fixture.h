#pragma once
// What the street search tests share: a request posted through the
// DataSearch dispatch on a card's task with its reply's answer handed back,
// the scenario positions, the two places of the address and intersections
// scenarios, and the request's place and postal code choice.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kernel/mailbox.h"
#include "search/data_search_task.h"
#include "search_card.h"
#include "search_maps.h"

namespace search::street_search_test {

inline tString T(const std::string& text) {
  return tString::FromText(text.c_str(), static_cast<int32_t>(text.size()));
}

// A position given from the scenarios' origin.
inline tMercatorPos At(int32_t north, int32_t east) {
  return {search_test::kScenarioOrigin.northing + north,
          search_test::kScenarioOrigin.easting + east};
}

inline tNameQuad Springfield() {
  return {T("SPRINGFIELD"), T("GREENE"), T("MISSOURI"), T("USA")};
}

inline tNameQuad Shelbyville() {
  return {T("SHELBYVILLE"), T("SHELBY"), T("MISSOURI"), T("USA")};
}

// kind 0: only the place; flag 0: only the postal code.
inline tIntersectionChoice Choice(int32_t kind, const tNameQuad& place, int32_t flag,
                                  const std::string& code) {
  tIntersectionChoice c;
  c.kind = kind;
  c.place = place;
  c.flag = flag;
  c.text = T(code);
  return c;
}

// The request posted through the dispatch on the card's task; the answer
// of its reply (the test fails without one).
template <class tRequest, class tReply>
typename tReply::tAnswer Ask(search_test::tSearchCard& run, typename tRequest::tPayload payload) {
  typename tReply::tAnswer answer;
  bool replied = false;
  run.OnTask([&] {
    tMailbox box;
    tRequest request;
    payload.replyTo = box.Address();
    request.payload = payload;
    DispatchDataSearchMessage(request);
    tMessageRef reply;
    if (box.Take(reply) != kMailOk) return;
    if (const auto* r = dynamic_cast<const tReply*>(reply.Get())) {
      answer = r->answer;
      replied = true;
    }
    reply.Reset();
  });
  EXPECT_TRUE(replied);
  return answer;
}

// A test on a card of one scenario, built once for the suite and loaded
// afresh for each test.
template <search_test::tCardSpec (*Scenario)()>
class tScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    card_ = new search_test::tBuiltCard(search_test::Build(Scenario()));
  }
  static void TearDownTestSuite() {
    delete card_;
    card_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(card_->Ok()) << card_->error;
    run_.emplace(*card_);
  }

  static inline search_test::tBuiltCard* card_ = nullptr;
  std::optional<search_test::tSearchCard> run_;
};

}  // namespace search::street_search_test
