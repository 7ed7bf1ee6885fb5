// A caller on the serial line of a fake machine running the message editor
// for the conference of NewsFixture: scripted typing, the bytes sent back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/serial.h"
#include "door/timekeeping.h"
#include "news/edit_news.h"
#include "support/news_fixture.h"

namespace inkpost::testing {

class NewsSessionTest : public ::testing::Test {
 protected:
  static constexpr std::int16_t kNextNumber = 20;

  explicit NewsSessionTest(std::int16_t messageCount = 3) : f(kNextNumber, messageCount) {
    door::Session& s = f.session;
    s.door.localMode = false;
    s.door.comPort = 1;
    EXPECT_EQ(door::SerialOpen(s, 0, 2400, 0, 0), 0);
    EXPECT_EQ(door::SerialSetLine(s, 0, 8), 0);
    s.door.timeLimit = 60;
    s.door.callStart = door::MonotonicSeconds(s);
    s.door.lastActivityTime = s.door.callStart;
    s.door.pageLength = 23;
    s.door.graphicsMode = true;
  }

  // The caller types each piece step seconds after the one before.
  void Script(const std::vector<std::string>& pieces, double step = 1) {
    double at = step;
    for (const auto& piece : pieces) {
      f.machine.TypeCaller(piece, at);
      at += step;
    }
  }

  void RunEditor(bool expert = true) {
    news::NewsContext context{NewsFixture::kConference, f.conference, news::kEditorList, expert,
                              [this] { statusCalls++; }};
    news::EditNews(f.session, context);
  }

  const std::string& sent() { return f.machine.line_.sent; }

  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  NewsFixture f;
  int statusCalls = 0;
};

}  // namespace inkpost::testing
