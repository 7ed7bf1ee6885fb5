#include "platform/linux/line_factory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "platform/linux/stream_line.h"
#include "platform/linux/tcp_connect.h"
#include "platform/linux/tty_line.h"

namespace inkpost::platform {

namespace {

constexpr std::string_view kStdio = "stdio";
constexpr std::string_view kDescriptorPrefix = "fd:";
constexpr char kOptionSeparator = ',';

struct LineOption {
  std::string_view name;
  bool LineOptions::*flag;
};
constexpr std::array<LineOption, 4> kLineOptions = {{
    {"telnet", &LineOptions::telnet},
    {"utf8", &LineOptions::utf8},
    {"cp437", &LineOptions::cp437},
    {"auto", &LineOptions::askTerminal},
}};

std::string DescriptorName(int fd) {
  const std::string number = "descriptor " + std::to_string(fd);
  if (fd == STDIN_FILENO) return "standard input (" + number + ")";
  if (fd == STDOUT_FILENO) return "standard output (" + number + ")";
  return number;
}

// Why the descriptor cannot carry its side of the line; empty when it can.
// A line that cannot be read would never see the caller's keys or the end
// of the call; one that cannot be written shows the caller nothing.
std::string DescriptorProblem(int fd, bool read, bool write) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return DescriptorName(fd) + " is not open";
  const int mode = flags & O_ACCMODE;
  const bool readable = mode == O_RDONLY || mode == O_RDWR;
  const bool writable = mode == O_WRONLY || mode == O_RDWR;
  if (read && !readable) return DescriptorName(fd) + " is open for writing only";
  if (write && !writable) return DescriptorName(fd) + " is open for reading only";
  return {};
}

// A line on terminal descriptors gets the terminal's raw mode; any other
// descriptor is a plain stream.
std::unique_ptr<StreamLine> OnDescriptors(int readFd, int writeFd, std::string* problem) {
  std::string why = DescriptorProblem(readFd, true, readFd == writeFd);
  if (why.empty() && writeFd != readFd) why = DescriptorProblem(writeFd, false, true);
  if (!why.empty()) {
    if (problem) *problem = why + ": the caller's line must be read and written";
    return nullptr;
  }
  if (isatty(readFd)) return std::make_unique<TtyLine>(readFd, writeFd, false);
  return std::make_unique<StreamLine>(readFd, writeFd, false);
}

// What kind of thing a descriptor is, for the call log.
std::string KindOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return "unknown";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISFIFO(st.st_mode)) return "pipe";
  if (S_ISCHR(st.st_mode) && isatty(fd)) {
    const char* name = ttyname(fd);
    return name ? name : "terminal";
  }
  if (S_ISREG(st.st_mode)) return "file";
  return "device";
}

std::unique_ptr<StreamLine> OpenStream(const std::string& endpoint, std::string* problem) {
  if (endpoint == kStdio) {
    auto line = OnDescriptors(STDIN_FILENO, STDOUT_FILENO, problem);
    if (line) line->SetWhere("stdio (" + KindOf(STDIN_FILENO) + ")");
    return line;
  }
  if (const std::optional<int> fd = EndpointDescriptor(endpoint)) {
    if (*fd < 0) return nullptr;
    auto line = OnDescriptors(*fd, *fd, problem);
    if (line) line->SetWhere(endpoint + " (" + KindOf(*fd) + ")");
    return line;
  }
  if (endpoint.empty() || endpoint.starts_with(kTcpPrefix)) return nullptr;
  auto line = TtyLine::Open(endpoint);
  if (line) line->SetWhere(endpoint);
  return line;
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& endpoint, std::string* problem) {
  if (endpoint.starts_with(kTcpPrefix)) {
    auto line = ConnectTcp(std::string_view(endpoint).substr(kTcpPrefix.size()));
    if (auto* stream = dynamic_cast<StreamLine*>(line.get())) stream->SetWhere(endpoint);
    return line;
  }
  return OpenStream(endpoint, problem);
}

}  // namespace

std::optional<LineSetting> ParseLineSetting(std::string_view setting) {
  LineSetting parsed;
  const std::size_t comma = setting.find(kOptionSeparator);
  parsed.endpoint = setting.substr(0, comma);
  std::string_view rest = comma == std::string_view::npos ? "" : setting.substr(comma);
  while (!rest.empty()) {
    rest.remove_prefix(1);
    const std::string_view name = rest.substr(0, rest.find(kOptionSeparator));
    rest.remove_prefix(name.size());
    const auto known = std::find_if(kLineOptions.begin(), kLineOptions.end(),
                                    [&](const LineOption& o) { return o.name == name; });
    if (known == kLineOptions.end()) return std::nullopt;
    parsed.options.*(known->flag) = true;
  }
  return parsed;
}

std::optional<int> EndpointDescriptor(std::string_view endpoint) {
  if (!endpoint.starts_with(kDescriptorPrefix)) return std::nullopt;
  const char* first = endpoint.data() + kDescriptorPrefix.size();
  const char* last = endpoint.data() + endpoint.size();
  int fd = -1;
  const auto [end, error] = std::from_chars(first, last, fd);
  if (error != std::errc() || end != last || first == last || fd < 0) return -1;
  return fd;
}

std::unique_ptr<LineEndpoint> OpenLineEndpoint(const std::string& setting, std::string* problem) {
  const std::optional<LineSetting> parsed = ParseLineSetting(setting);
  if (!parsed) return nullptr;
  std::unique_ptr<LineEndpoint> line = OpenEndpoint(parsed->endpoint, problem);
  if (!line || parsed->options.Plain()) return line;
  auto filtered = std::make_unique<FilteredLine>(std::move(line), parsed->options);
  if (parsed->options.askTerminal) filtered->AskTerminal(FilteredLine::kAskWaitMs);
  return filtered;
}

}  // namespace inkpost::platform
