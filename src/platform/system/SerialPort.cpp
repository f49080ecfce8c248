#include "platform/system/SerialPort.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace {

// "/dev/ttyUSB10" sorts after "/dev/ttyUSB9".
long TrailingNumber(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && path[i - 1] >= '0' && path[i - 1] <= '9') --i;
  return i < path.size() ? std::strtol(path.c_str() + i, nullptr, 10) : -1;
}

void AddMatches(const char* pattern, std::vector<std::string>& ports) {
  glob_t found{};
  std::vector<std::string> matches;
  if (glob(pattern, 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) matches.emplace_back(found.gl_pathv[i]);
  globfree(&found);
  std::sort(matches.begin(), matches.end(),
            [](const std::string& a, const std::string& b) { return TrailingNumber(a) < TrailingNumber(b); });
  ports.insert(ports.end(), matches.begin(), matches.end());
}

speed_t SpeedFor(int32_t baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    default: return B115200;
  }
}

}  // namespace

std::vector<std::string> ListSerialPorts() {
  std::vector<std::string> ports;
  if (const char* listed = std::getenv("KORVIL_SERIAL")) {
    std::string rest = listed;
    size_t start = 0;
    while (start <= rest.size()) {
      size_t end = rest.find(':', start);
      if (end == std::string::npos) end = rest.size();
      if (end > start) ports.push_back(rest.substr(start, end - start));
      start = end + 1;
    }
  }
  AddMatches("/dev/ttyS[0-9]*", ports);
  AddMatches("/dev/ttyUSB[0-9]*", ports);
  AddMatches("/dev/ttyACM[0-9]*", ports);
  return ports;
}

std::string SerialPortPath(int32_t comNumber) {
  const std::vector<std::string> ports = ListSerialPorts();
  if (comNumber < 1 || static_cast<size_t>(comNumber) > ports.size()) return "";
  return ports[static_cast<size_t>(comNumber) - 1];
}

bool SerialPort::Open(const std::string& path, int32_t baud, int32_t& errorNumber, std::string& errorText) {
  Close();
  errorNumber = 0;
  errorText.clear();
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  termios tio{};
  if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB);
    cfsetispeed(&tio, SpeedFor(baud));
    cfsetospeed(&tio, SpeedFor(baud));
    if (tcsetattr(fd, TCSANOW, &tio) == 0) {
      // Writes block until the bytes are taken, so a packet goes out whole.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      fd_ = fd;
      return true;
    }
  }
  errorNumber = errno;
  errorText = path + ": " + std::strerror(errno);
  if (fd >= 0) close(fd);
  return false;
}

bool SerialPort::Write(const uint8_t* bytes, size_t count) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SerialPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
