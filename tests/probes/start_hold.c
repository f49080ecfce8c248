// Preloaded into a whole-program run (LD_PRELOAD) to hold its start at one moment, so that a test can send it a
// signal there. KORVIL_HOLD_AT names the moment:
//   main          main's first line (the program's static objects are made, nothing of main has run)
//   x-connection  Qt connects to the X server (the application object is being made)
//   priority      the start sets the process's priority (the last step before the settings are read)
// At the first pass there the run writes "held at <moment>" on its standard error and stops itself (SIGSTOP);
// the test signals it and lets it go on (SIGCONT). Nothing of the program is changed: the calls go on to the
// libraries as they would.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

static void HoldAt(const char* moment) {
  static int held = 0;  // once a run: a later pass goes by
  const char* asked = getenv("KORVIL_HOLD_AT");
  if (held || asked == NULL || strcmp(asked, moment) != 0) return;
  held = 1;
  const char* said[] = {"held at ", moment, "\n"};
  for (int i = 0; i < 3; ++i) {
    ssize_t ignored = write(2, said[i], strlen(said[i]));
    (void)ignored;
  }
  raise(SIGSTOP);
}

typedef int (*MainFunction)(int, char**, char**);
typedef int (*StartFunction)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);

static MainFunction g_main;

static int HeldMain(int argc, char** argv, char** envp) {
  HoldAt("main");
  return g_main(argc, argv, envp);
}

// The C library's start calls main through this.
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void* stackEnd) {
  StartFunction start = (StartFunction)dlsym(RTLD_NEXT, "__libc_start_main");
  g_main = main;
  return start(HeldMain, argc, argv, init, fini, rtldFini, stackEnd);
}

// Qt's X platform opens its display through Xlib, which connects through XCB: whichever comes first holds.
typedef struct _XDisplay Display;
Display* XOpenDisplay(const char* name) {
  HoldAt("x-connection");
  Display* (*open)(const char*) = (Display * (*)(const char*)) dlsym(RTLD_NEXT, "XOpenDisplay");
  return open(name);
}

typedef struct xcb_connection_t xcb_connection_t;
xcb_connection_t* xcb_connect(const char* name, int* screen) {
  HoldAt("x-connection");
  xcb_connection_t* (*connect)(const char*, int*) =
      (xcb_connection_t * (*)(const char*, int*)) dlsym(RTLD_NEXT, "xcb_connect");
  return connect(name, screen);
}

int setpriority(__priority_which_t which, id_t who, int priority) {
  HoldAt("priority");
  int (*set)(__priority_which_t, id_t, int) = (int (*)(__priority_which_t, id_t, int))dlsym(RTLD_NEXT, "setpriority");
  return set(which, who, priority);
}
