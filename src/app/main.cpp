// Korvil's entry point. Until the start-up sequence is in place it prints the version banner.
#include <cstdio>

#include "hub/MainForm.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  Hub();
  std::printf("Korvil-tan by Halvek-31 (v0.6.131)\n");
  return 0;
}
