#pragma once
// The whole program, as main() runs it: returns the exit status of a run that ends through the event loop
// (most runs end the process themselves).
int RunProgram(int argc, char** argv);
