// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// Writes one seed file into the corpus folder.
inline void WriteSeed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// Stops the run when an invariant does not hold.
inline void FuzzCheck(bool ok) {
  if (!ok) std::abort();
}
