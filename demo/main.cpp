// Entry of the flight demo: the application paths, then the program.
#include "files.h"
#include "flightdemo.h"

int main(int argc, char** argv) {
  (void)argc;
  InitAppPaths(argv[0]);
  return RunProgram(FlightDemoMain);
}
