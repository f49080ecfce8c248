#include "output/OggPipe.h"

#include <signal.h>

#include "hub/MainForm.h"
#include "platform/system/Process.h"

namespace {

struct EncoderPipe {
  proc::Child child;
  bool broken = false;
};

EncoderPipe& Pipe() {
  static EncoderPipe p;
  return p;
}

}  // namespace

bool OGGPipeOpen(const std::vector<std::string>& argv, bool Hidden) {
  (void)Hidden;
  OGGPipeClose(0);
  EncoderPipe& p = Pipe();
  p.broken = false;
  proc::SpawnOptions o;
  o.in = proc::Stream::Pipe;  // our write end is close-on-exec: the encoder holds only its read end
  o.out = proc::Stream::Null;
  o.err = proc::Stream::Null;
  o.newProcessGroup = true;
  if (proc::Spawn(argv, o, p.child) != 0) {
    OGGPipeClose(2000);
    return true;
  }
  return false;
}

int32_t OGGPipeWrite(const uint8_t* data, size_t size) {
  EncoderPipe& p = Pipe();
  if (p.child.inFd < 0 || p.broken) return 0;
  int err = 0;
  size_t done = proc::WriteAll(p.child.inFd, data, size, &err);
  if (done < size) p.broken = true;  // EPIPE: the encoder has gone (SIGPIPE is ignored)
  return int32_t(done);
}

int32_t OGGPipeWrite(const std::vector<uint8_t>& data) { return OGGPipeWrite(data.data(), data.size()); }

bool OGGPipeBroken() { return Pipe().broken; }

int32_t OGGPipeClose(int32_t ms) {
  EncoderPipe& p = Pipe();
  proc::CloseFd(p.child.inFd);  // end of file: the encoder finishes the stream and ends by itself
  proc::CloseFd(p.child.outFd);
  proc::CloseFd(p.child.errFd);
  int32_t result = -1;
  if (p.child.pid > 0) {
    int code = 0;
    if (proc::Wait(p.child.pid, ms, code)) {
      result = code;
    } else {
      proc::Signal(p.child.pid, SIGINT, true);
      if (!proc::Wait(p.child.pid, ms, code)) {
        proc::Signal(p.child.pid, SIGKILL, true);
        proc::Wait(p.child.pid, -1, code);
      }
    }
    p.child.pid = 0;
  }
  return result;
}
