// Every process of the tests that start the program or a server (and what they start: JACK and PulseAudio
// servers, the program) sees a /dev/shm of its own. libjack keeps state there that all JACK programs of a
// user share: the servers' registry, their sockets and its metadata database, whose lock a program killed at
// the wrong moment keeps for good. Every start of the program lists JACK, so a database locked by anything
// else on the machine would hold up these tests, and their own kills cannot lock the machine's. Made before
// main, while the process has one thread; where mounts are not allowed, the tests share the machine's
// /dev/shm.
#include <sched.h>
#include <sys/mount.h>

namespace {

struct PrivateShm {
  PrivateShm() {
    if (unshare(CLONE_NEWNS) != 0) return;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mount("korvil-test-shm", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
  }
};
const PrivateShm privateShm;

}  // namespace
