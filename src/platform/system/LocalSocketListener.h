#pragma once
// A listening local socket that removes its file only while the file is still the one it made. Qt's QLocalServer
// is not used for it: its close removes whatever file has the socket's name by then, also one that another
// instance made there after this one's had gone with its folder (the desktop removes the user's runtime folder
// when the last session ends and makes it again at the next login, while a window may run on).
#include <sys/stat.h>

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QLocalSocket;
class QSocketNotifier;

namespace handoff {

class LocalSocketListener : public QObject {
 public:
  // Called for every connection taken in, on the thread that runs the Qt event loop; the socket is a child of
  // the listener.
  using OnConnection = std::function<void(QLocalSocket*)>;

  LocalSocketListener() = default;
  ~LocalSocketListener() override;
  LocalSocketListener(const LocalSocketListener&) = delete;
  LocalSocketListener& operator=(const LocalSocketListener&) = delete;

  // Makes a socket file at the path (nothing may stand there: what does is never replaced), for its owner only,
  // and listens on it. "" on success, else why not.
  std::string Listen(const std::string& path, OnConnection onConnection);
  bool Listening() const { return fd_ >= 0; }
  // Whether the file at the path is still the socket file this listener made (false once it listens no more).
  bool FileInPlace() const;
  // Takes in at most `most` of the connections waiting in the socket's queue at once.
  void TakeWaitingConnections(int most);
  // Listens no more: removes the socket file if it is still the one this listener made, and closes the socket.
  // Connections taken in before stay. It may be called from the listener's own callback.
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
  struct stat made_ {};  // the socket file as it was made
  OnConnection onConnection_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace handoff
