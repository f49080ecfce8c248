#pragma once
// libjack names the socket on which a client hears from its server after the client's name and the user
// alone, not after the server. Two processes of one user that open clients of one name on two servers at the
// same moment can take each other's socket: one open fails, or one client never hears from its server again,
// not even of the server's end (and so can never be closed safely). Opens made through here are taken one at
// a time across the user's processes, through a lock file beside libjack's sockets.
#include <jack/jack.h>

#include <chrono>
#include <string>

namespace jackio {

// Waits this long at most for another process's open to end; then opens all the same.
inline constexpr std::chrono::milliseconds kOpenTurnDeadline{3000};

// jack_client_open, in turn with every other open made through here by this user.
jack_client_t* OpenClientInTurn(const char* name, jack_options_t options, jack_status_t* status);

// The lock file, and why it cannot be used (a link, or a file of another user: anyone can make one in the
// shared folder); opens then go ahead without waiting for their turn.
struct UnusableTurnFile {
  std::string path;
  std::string reason;
};
// Once an open has gone ahead without its turn for that reason: the reason, the first time it is asked for;
// an empty reason otherwise.
UnusableTurnFile TakeUnusableTurnFile();

}  // namespace jackio
