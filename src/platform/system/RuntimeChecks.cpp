#include "platform/system/RuntimeChecks.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// Sanitizer hooks: present in the checked build (its runtime is linked), absent in the optimised one.
extern "C" {
[[gnu::weak]] void __sanitizer_set_death_callback(void (*callback)(void));
[[gnu::weak]] void __ubsan_get_current_report_data(const char** OutIssueKind, const char** OutMessage,
                                                   const char** OutFilename, unsigned* OutLine,
                                                   unsigned* OutCol, char** OutMemoryAddr);
void __ubsan_on_report();
}

namespace {
RuntimeErrorReporter g_reporter = nullptr;
std::atomic<int> g_reporting{0};
// What the last check said, kept in a fixed buffer: it is written where allocating may not be safe.
char g_lastCheck[768] = "";

void WriteErr(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

const char* BaseName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : (path ? path : "");
}

void SanitizerDied() { RaiseRuntimeError(g_lastCheck[0] ? g_lastCheck : "undefined behaviour detected"); }

const char* FpeText(int code) {
  switch (code) {
    case FPE_INTDIV: return "integer division by zero";
    case FPE_INTOVF: return "integer overflow";
    case FPE_FLTDIV: return "floating-point division by zero";
    case FPE_FLTOVF: return "floating-point overflow";
    case FPE_FLTUND: return "floating-point underflow";
    case FPE_FLTRES: return "inexact floating-point result";
    case FPE_FLTINV: return "invalid floating-point operation";
    default: return "arithmetic exception";
  }
}

void OnSigFpe(int, siginfo_t* info, void*) {
  // The report itself may use floating point: no more traps from here on.
  fedisableexcept(FE_ALL_EXCEPT);
  feclearexcept(FE_ALL_EXCEPT);
  RaiseRuntimeError(FpeText(info ? info->si_code : 0));
}

void OnSigAbrt(int) {
  RaiseRuntimeError(g_lastCheck[0] ? g_lastCheck : "abnormal program termination (abort)");
}

void OnTerminate() {
  std::string what = "unhandled exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what += ": ";
      what += ex.what();
    } catch (...) {
    }
  }
  RaiseRuntimeError(what);
}

void Install(int sig, void (*simple)(int), void (*withInfo)(int, siginfo_t*, void*)) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  // NODEFER: a fault inside the report re-enters and ends the process instead of being blocked.
  sa.sa_flags = SA_NODEFER;
  if (withInfo) {
    sa.sa_flags |= SA_SIGINFO;
    sa.sa_sigaction = withInfo;
  } else {
    sa.sa_handler = simple;
  }
  sigaction(sig, &sa, nullptr);
}
}  // namespace

extern "C" void __ubsan_on_report() {
  if (!__ubsan_get_current_report_data) return;
  const char* kind = nullptr;
  const char* message = nullptr;
  const char* file = nullptr;
  unsigned line = 0, col = 0;
  char* addr = nullptr;
  __ubsan_get_current_report_data(&kind, &message, &file, &line, &col, &addr);
  std::snprintf(g_lastCheck, sizeof g_lastCheck, "%s (%s:%u)", message ? message : (kind ? kind : "check failed"),
                BaseName(file), line);
  // The sanitizer capitalises its messages; the report reads as one sentence.
  if (g_lastCheck[0] >= 'A' && g_lastCheck[0] <= 'Z') g_lastCheck[0] = static_cast<char>(g_lastCheck[0] + 32);
}

#ifdef _GLIBCXX_ASSERTIONS
namespace {
// "constexpr std::vector<_Tp>::reference std::vector<_Tp>::operator[](size_type) [with ...]" ->
// "std::vector::operator[]".
std::string ShortFunctionName(const char* pretty) {
  std::string plain;
  int depth = 0;
  for (const char* p = pretty; *p; ++p) {
    if (*p == '<') {
      depth++;
    } else if (*p == '>' && depth > 0) {
      depth--;
    } else if (depth == 0) {
      if (*p == '(' && !(plain.size() >= 8 && plain.compare(plain.size() - 8, 8, "operator") == 0)) break;
      plain += *p;
    }
  }
  size_t space = plain.rfind(' ');
  return space == std::string::npos ? plain : plain.substr(space + 1);
}
}  // namespace

// The library's checks (every container index) report here first; the abort that follows is reported
// with this text.
namespace std {
void __glibcxx_assert_fail(const char* file, int line, const char* function, const char* condition) noexcept {
  std::string where = function ? ShortFunctionName(function) : std::string();
  std::snprintf(g_lastCheck, sizeof g_lastCheck, "library check failed in %s: %s (%s:%d)", where.c_str(),
                condition ? condition : "?", BaseName(file), line);
  std::fprintf(stderr, "%s:%d: %s: Assertion '%s' failed.\n", file ? file : "?", line, function ? function : "?",
               condition ? condition : "?");
  std::abort();
}
}  // namespace std
#endif

void InstallRuntimeChecks(RuntimeErrorReporter reporter) {
  g_reporter = reporter;
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SanitizerDied);
  Install(SIGFPE, nullptr, OnSigFpe);
  Install(SIGABRT, OnSigAbrt, nullptr);
  std::set_terminate(OnTerminate);
}

void RaiseRuntimeError(const std::string& what) {
  if (g_reporting.fetch_add(1) == 0 && g_reporter) {
    g_reporter(what);
    _exit(3);
  }
  // No reporter, or a second failure while reporting.
  std::string line = "Run-time error: " + what + "\n";
  WriteErr(line.c_str());
  _exit(3);
}
