#include "news/headline_list.h"

#include <string_view>

#include "common/text.h"
#include "door/serial.h"
#include "door/work_files.h"
#include "news/display_file.h"
#include "news/new_message_entry.h"

namespace inkpost::news {

namespace {

constexpr std::string_view kPagingMark = "@";
constexpr std::string_view kColumnTitles =
    " Index   Msg.    Msg Headline                          Created";
constexpr int kRuleWidth = 70;
constexpr char kVerticalLine = '\xB3';  // code page 437

std::string HeadLines() {
  return std::string(kPagingMark) + std::string(common::kCrLf) + std::string(kColumnTitles) +
         std::string(common::kCrLf) + std::string(kRuleWidth, '-') + std::string(common::kCrLf);
}

}  // namespace

std::string ListLine(int index, const records::NewsHeader& header) {
  // Index and number take the line-number form: three characters up to 99.
  return LineNumberText(index) + "  " + kVerticalLine + "   #" +
         LineNumberText(header.messageNumber) + "  => " +
         common::ControlBytesShown(header.headline) + "   " +
         records::DateText(static_cast<std::uint16_t>(header.createdDate)) + " at " +
         records::TwelveHourTime(records::TimeText(static_cast<std::uint16_t>(header.createdTime)));
}

bool ReadHeadlineList(door::Session& s, const records::ConferenceRecord& conference,
                      HeadlineList& list) {
  platform::Files& files = s.machine.files();
  list = {};
  records::MessageIndex index;
  // Only what the list shows is read, however long the file.
  records::WalkFirstMessages(files,
                             records::ConferenceFilePath(conference, records::kMessageFileName),
                             index, kMaxListEntries, [&s] { return !door::CarrierPresent(s); });
  std::string text = HeadLines();
  for (const records::MessageEntry& message : index.messages) {
    if (list.count() == kMaxListEntries) break;
    HeadlineEntry entry{message, ListLine(list.count() + 1, message.header)};
    text += entry.listLine + std::string(common::kCrLf);
    list.entries.push_back(std::move(entry));
  }
  return !WriteDisplayFile(files, terminal::MadeWorkFile(s, kHeadlineFileName), text);
}

}  // namespace inkpost::news
