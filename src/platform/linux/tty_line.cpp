#include "platform/linux/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace inkpost::platform {

namespace {

struct SpeedEntry {
  long baud;
  speed_t code;
};
constexpr SpeedEntry kSpeeds[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};
constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
constexpr int kFirstDataBits = 5;
constexpr int kLastDataBits = 8;

}  // namespace

std::unique_ptr<TtyLine> TtyLine::Open(const std::string& path) {
  // Without O_NONBLOCK the open would wait for DCD; without O_NOCTTY a
  // hang-up would signal us instead of showing as carrier loss.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<TtyLine>(fd, fd, true);
}

TtyLine::TtyLine(int readFd, int writeFd, bool owned)
    : StreamLine(readFd, writeFd, owned), owned_(owned) {
  termios t{};
  if (tcgetattr(readFd, &t) != 0) return;
  if (!owned_) original_ = t;
  MakeRaw(t);
  tcsetattr(readFd, TCSANOW, &t);
  ModemLines();  // learns now whether this is a serial port or a pty
  if (hasModemLines_) LimitQueue(kSerialQueueSize);
}

TtyLine::~TtyLine() {
  Drain();  // still raw, so the bytes leave as they were sent
  if (original_) tcsetattr(readFd(), TCSANOW, &*original_);
}

void TtyLine::MakeRaw(termios& t) const {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  t.c_cflag |= CLOCAL | CREAD | CRTSCTS;
  // VMIN 0 would make an empty read return 0, which we take as end of file;
  // with VMIN 1 and O_NONBLOCK it fails with EAGAIN instead.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

void TtyLine::Configure(long baud, int dataBits, bool evenParity) {
  termios t{};
  if (tcgetattr(readFd(), &t) != 0) return;
  MakeRaw(t);
  for (const SpeedEntry& e : kSpeeds) {
    if (e.baud == baud) {
      cfsetispeed(&t, e.code);
      cfsetospeed(&t, e.code);
    }
  }
  if (dataBits >= kFirstDataBits && dataBits <= kLastDataBits) {
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | kSizes[dataBits - kFirstDataBits];
  }
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CSTOPB);
  if (evenParity) t.c_cflag |= PARENB;
  tcsetattr(readFd(), TCSANOW, &t);
}

std::optional<int> TtyLine::ModemLines() {
  if (!hasModemLines_) return std::nullopt;
  int bits = 0;
  if (ioctl(readFd(), TIOCMGET, &bits) == 0) return bits;
  if (errno == ENOTTY || errno == EINVAL) hasModemLines_ = false;  // a pty
  return std::nullopt;
}

void TtyLine::SetModemControl(bool dtr, bool rts) {
  if (!hasModemLines_) return;
  int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
  if (on != 0) ioctl(readFd(), TIOCMBIS, &on);
  if (off != 0) ioctl(readFd(), TIOCMBIC, &off);
}

bool TtyLine::Carrier() {
  if (!connected()) return false;
  const std::optional<int> lines = ModemLines();
  if (lines && !(*lines & TIOCM_CAR)) HangUp();
  return connected();
}

bool TtyLine::ClearToSend() {
  const std::optional<int> lines = ModemLines();
  return !lines || (*lines & TIOCM_CTS) != 0;
}

std::size_t TtyLine::Receive(std::uint8_t* buffer, std::size_t size) {
  Carrier();  // a DCD drop is reported like a hang-up
  return StreamLine::Receive(buffer, size);
}

void TtyLine::DropOutput() {
  tcflush(writeFd(), TCOFLUSH);
  DropQueue();
  QueueCancel();
}

}  // namespace inkpost::platform
