/*
 * Runs RefreshConference for conference 0 against a directory held in memory and a picture maker
 * that records its input, then checks the files left, their text and the problems returned. A test
 * stores the conference record and writes the messages before it refreshes, and calls Rebuild
 * first where it needs the bulletin on disk. The directory lasts through a test, so a second
 * refresh meets the files of the first. Names put in its refused set make writes and removals
 * fail.
 */
#include "web/web_site.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>

#include "records/conference_record.h"
#include "support/builder_fixture.h"
#include "web/picture_text.h"

namespace inkpost::web {
namespace {

using testing::Rep;

class MemoryDirectory : public platform::HostDirectory {
 public:
  // A refused name returns before anything changes, so a file already there keeps its old bytes. A
  // file put twice has one entry in files but two in order, which is how a test can see the index
  // written both first and last.
  bool Put(std::string_view name, std::string_view bytes, std::string& problem) override {
    if (refused.count(std::string(name))) {
      problem = "cannot write " + std::string(name) + ": Read-only file system";
      return false;
    }
    files[std::string(name)] = std::string(bytes);
    order.push_back(std::string(name));
    return true;
  }
  bool Has(std::string_view name) override { return files.count(std::string(name)) > 0; }
  bool Remove(std::string_view name, std::string& problem) override {
    if (refused.count(std::string(name))) {
      problem = "cannot remove " + std::string(name) + ": Read-only file system";
      return false;
    }
    files.erase(std::string(name));
    return true;
  }
  // A sorted set, so comparisons with it don't depend on the order of the puts.
  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& [name, bytes] : files) n.insert(name);
    return n;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> order;  // of the files put
  std::set<std::string> refused;
};

// Keeps the last text it was given, even when told to fail, and a failure leaves png untouched.
class RecordingPictures : public platform::TextPictures {
 public:
  bool Render(std::string_view ansi, std::string& png, std::string& problem) override {
    given = ansi;
    if (fails)
      problem = "libansilove.so.1: cannot open shared object file";
    else
      png = "PNG of the bulletin";
    return !fails;
  }
  std::string given;
  bool fails = false;
};

class WebSiteTest : public testing::BuilderTest {
 protected:
  // A test that changes a field of conference must call this again, since the refresh is handed
  // the machine's files and not the fixture's struct. A failed ASSERT here ends only this helper,
  // not the test that called it.
  void SetUpConference() {
    ASSERT_EQ(records::StoreConference(machine.files(), 0, conference), platform::DosError::kNone);
  }
  // Returns the problems met, one string each; an empty list means that none was reported.
  std::vector<std::string> Refresh() {
    return RefreshConference({machine.files(), machine.clock(), site, &pictures}, 0);
  }

  MemoryDirectory site;
  RecordingPictures pictures;
};

TEST_F(WebSiteTest, AConferenceWithNewsGetsItsPagesPictureAndFeed) {
  SetUpConference();
  WriteMessages(testing::ThreeMessages());
  Rebuild();
  // The offset is in seconds: -5 * 3600 is -18000, which the feed's times must show as -05:00.
  machine.clock_.SetUtcOffset(-5 * 3600);
  EXPECT_EQ(Refresh(), std::vector<std::string>{});
  EXPECT_EQ(site.names(),
            (std::set<std::string>{"conference-0.html", "conference-0-notice.html",
                                   "conference-0.png", "conference-0.atom", "index.html"}));
  EXPECT_EQ(pictures.given, PictureText(Output("NEWS.ANS")));
  EXPECT_EQ(site.files["conference-0.png"], "PNG of the bulletin");

  const std::string& feed = site.files["conference-0.atom"];
  // The messages in the file's order, newest first, at the local times of
  // their headers with the zone's offset.
  const std::size_t first = feed.find("<title>Board moves</title>");
  const std::size_t second = feed.find("<title>Two lines and a gap</title>");
  const std::size_t third = feed.find("<title>Thirty characters of headline</title>");
  // A title that isn't found gives npos, the largest size_t. With the third known to be found, the
  // two comparisons below also prove the first and second were.
  ASSERT_NE(third, std::string::npos) << feed;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(feed.find("<updated>1991-03-05T13:05:22-05:00</updated>"), std::string::npos);
  EXPECT_NE(feed.find("<updated>1994-11-30T09:41:58-05:00</updated>"), std::string::npos);
  // The feed's own time is its newest message's.
  EXPECT_EQ(feed.find("<updated>2001-01-05T00:30:10-05:00</updated>"), feed.find("<updated>"))
      << feed;
  EXPECT_NE(feed.find("<content type=\"text\">First line of text.\n\nThird line, after the "
                      "gap.</content>"),
            std::string::npos);
  EXPECT_NE(feed.find("<title>Harbour Lights BBS: Harbour News</title>"), std::string::npos);
  EXPECT_NE(feed.find("<name>Ada Marsh</name>"), std::string::npos);
}

TEST_F(WebSiteTest, AFirstRefreshPutsTheIndexFirstAndEveryPlaceIsLinked) {
  SetUpConference();
  WriteMessages(testing::ThreeMessages());
  ASSERT_EQ(Refresh(), std::vector<std::string>{});  // no bulletin built: made in memory
  ASSERT_FALSE(site.order.empty());
  EXPECT_EQ(site.order.front(), "index.html");  // a refresh killed after it leaves an index
  EXPECT_EQ(site.order.back(), "index.html");
  const std::string& page = site.files["conference-0.html"];
  const std::string& feed = site.files["conference-0.atom"];
  const std::string& index = site.files["index.html"];
  std::size_t links = 0;
  for (std::size_t at = feed.find("conference-0.html#"); at != std::string::npos;
       at = feed.find("conference-0.html#", at + 1), ++links) {
    // 18 is the length of "conference-0.html#", so the id runs from just after the # up to the
    // closing quote of the attribute.
    const std::string id = feed.substr(at + 18, feed.find('"', at) - at - 18);
    EXPECT_NE(page.find("id=\"" + id + "\""), std::string::npos) << id;
    EXPECT_NE(index.find("conference-0.html#" + id), std::string::npos) << id;
  }
  EXPECT_EQ(links, 3u) << feed;
  // Only the order is emptied and the files stay, so front() below is the first put of a refresh
  // that finds an index already there.
  site.order.clear();
  ASSERT_EQ(Refresh(), std::vector<std::string>{});
  EXPECT_NE(site.order.front(), "index.html");  // kept until the new one is made
}

TEST_F(WebSiteTest, AConferenceWithoutNewsGetsNoFiles) {
  SetUpConference();
  WriteMessageFile("");
  EXPECT_EQ(Refresh(), std::vector<std::string>{});
  EXPECT_EQ(site.names(), std::set<std::string>{"index.html"});
  EXPECT_EQ(site.files["index.html"].find("conference-0"), std::string::npos);
}

TEST_F(WebSiteTest, FilesAConferenceNoLongerHasAreRemovedAndNoOthers) {
  SetUpConference();
  WriteMessages(testing::ThreeMessages());
  Rebuild();
  ASSERT_EQ(Refresh(), std::vector<std::string>{});
  // Set straight into the map as files that refreshing conference 0 must not touch: one with a
  // name of another kind, one that differs only in the conference number.
  site.files["about.html"] = "the sysop's own page";
  site.files["conference-1.html"] = "another conference's page";

  // The notice turned off: its page goes, the rest stays.
  conference.noticeWidth = 0;
  SetUpConference();
  EXPECT_EQ(Refresh(), std::vector<std::string>{});
  EXPECT_EQ(site.names(),
            (std::set<std::string>{"about.html", "conference-0.html", "conference-0.png",
                                   "conference-0.atom", "conference-1.html", "index.html"}));

  // A message file that cannot be read leaves the files as they were.
  const std::string messages = dir.File("NEWS/QUARV.WP");
  ASSERT_EQ(std::remove(messages.c_str()), 0);
  // A directory in the message file's place makes the path exist but not read as a file. This
  // differs from an empty message file, which further down does cause removals. It has to be gone
  // again before WriteMessageFile can create the file.
  ASSERT_EQ(mkdir(messages.c_str(), 0700), 0);
  EXPECT_EQ(Refresh().size(), 1u);
  EXPECT_EQ(site.names().count("conference-0.atom"), 1u);
  ASSERT_EQ(rmdir(messages.c_str()), 0);

  // Every message deleted: the feed no longer lists them, and the pages go with it.
  WriteMessageFile("");
  // One removal that fails must not stop the others: the picture stays and is reported, while the
  // page and the feed still go and the index drops its links to the conference.
  site.refused = {"conference-0.png"};
  EXPECT_EQ(Refresh(),
            std::vector<std::string>{"cannot remove conference-0.png: Read-only file system"});
  EXPECT_EQ(site.names(), (std::set<std::string>{"about.html", "conference-0.png",
                                                 "conference-1.html", "index.html"}));
  EXPECT_EQ(site.files["index.html"].find("conference-0"), std::string::npos);
}

TEST_F(WebSiteTest, AConferenceOfNoticesOnlyLinksItsNoticePage) {
  // With style 0 no NEWS.ANS is built, so there is neither a main page nor a picture. The feed is
  // still made, and its alternate link has to name the notice page, as conference-0.html would
  // lead nowhere.
  conference.outputStyle = 0;
  SetUpConference();
  WriteMessages(testing::ThreeMessages());
  Rebuild();
  ASSERT_FALSE(OutputExists("NEWS.ANS"));
  EXPECT_EQ(Refresh(), std::vector<std::string>{});
  EXPECT_EQ(site.names(),
            (std::set<std::string>{"conference-0-notice.html", "conference-0.atom", "index.html"}));
  const std::string& feed = site.files["conference-0.atom"];
  EXPECT_EQ(feed.find("href=\"conference-0.html\""), std::string::npos) << feed;
  EXPECT_NE(feed.find("<link rel=\"alternate\" type=\"text/html\" "
                      "href=\"conference-0-notice.html\"/>"),
            std::string::npos)
      << feed;
}

TEST_F(WebSiteTest, WhatFailsIsToldAndTheRestIsMade) {
  SetUpConference();
  WriteMessages(testing::ThreeMessages());
  Rebuild();
  site.refused = {"conference-0.html"};
  pictures.fails = true;
  // The vectors are compared in order, so the page's problem must come before the picture's. The
  // directory's message is passed on as it is, while the picture maker's gets the conference
  // number in front.
  EXPECT_EQ(Refresh(), (std::vector<std::string>{
                           "cannot write conference-0.html: Read-only file system",
                           "conference 0: no picture: libansilove.so.1: cannot open shared "
                           "object file"}));
  // Neither failure holds back the notice page, the feed or the index, and no empty picture file
  // is left behind.
  EXPECT_EQ(site.names(),
            (std::set<std::string>{"conference-0-notice.html", "conference-0.atom", "index.html"}));
}

}  // namespace
}  // namespace inkpost::web
