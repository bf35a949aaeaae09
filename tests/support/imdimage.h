// Builds IMD floppy-disk images byte by byte, for the tests and the fuzz
// seeds. Header-only, so the fuzz targets can include it without the test
// support library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace imd {

constexpr int kSector = 128;

inline std::string Header(const std::string& version = "1.17") {
  return "IMD " + version + ": 15/12/2026 06:00:00\r\nsampler disk" + '\x1A';
}

inline std::string Normal(const std::string& data) {
  std::string s(1, '\x01');
  s += data.substr(0, kSector);
  s.resize(1 + kSector, '\0');
  return s;
}

inline std::string Compressed(uint8_t fill) { return std::string{'\x02', static_cast<char>(fill)}; }

// A sector as the shortest record: compressed when all its bytes are equal.
inline std::string Record(const std::string& sector) {
  for (char c : sector)
    if (c != sector[0]) return Normal(sector);
  return Compressed(static_cast<uint8_t>(sector[0]));
}

// Track header: mode, cylinder, head (0x80 cylinder map and 0x40 head map
// follow), sector count, size code, numbering map, then the maps.
inline std::string TrackHeader(const std::vector<uint8_t>& numbering, uint8_t head = 0, uint8_t cylinder = 0,
                               uint8_t sizeCode = 0) {
  std::string s{'\x00', static_cast<char>(cylinder), static_cast<char>(head),
                static_cast<char>(numbering.size()), static_cast<char>(sizeCode)};
  for (uint8_t n : numbering) s += static_cast<char>(n);
  if (head & 0x80) s += std::string(numbering.size(), static_cast<char>(cylinder));
  if (head & 0x40) s += std::string(numbering.size(), static_cast<char>(head & 1));
  return s;
}

// A 16-byte CMI directory entry, name and extension padded with spaces.
inline std::string Entry(const std::string& name, const std::string& ext, uint8_t hi = 0, uint8_t lo = 0) {
  std::string e = name.substr(0, 8);
  e.resize(8, ' ');
  std::string x = ext.substr(0, 2);
  x.resize(2, ' ');
  e += x;
  e += static_cast<char>(hi);
  e += static_cast<char>(lo);
  e += std::string(4, '\0');
  return e;
}

inline std::string EndOfDirectory() { return Entry("|", ""); }

// A disk in RAM-disk order, written as an image of perTrack sectors a track.
struct Disk {
  std::string bytes;

  explicit Disk(int sectors) : bytes(static_cast<size_t>(sectors) * kSector, '\0') {}

  void Put(size_t offset, const std::string& data) {
    if (offset + data.size() > bytes.size()) bytes.resize(offset + data.size(), '\0');
    bytes.replace(offset, data.size(), data);
  }
  void Put(size_t offset, uint8_t b) { Put(offset, std::string(1, static_cast<char>(b))); }

  std::string Image(const std::string& version = "1.17", int perTrack = 16, bool maps = false) const {
    std::string out = Header(version);
    const int sectors = static_cast<int>((bytes.size() + kSector - 1) / kSector);
    for (int first = 0, track = 0; first < sectors; first += perTrack, ++track) {
      const int n = std::min(perTrack, sectors - first);
      std::vector<uint8_t> numbering;
      for (int i = 1; i <= n; ++i) numbering.push_back(static_cast<uint8_t>(i));
      out += TrackHeader(numbering, static_cast<uint8_t>((track & 1) | (maps ? 0xC0 : 0)),
                         static_cast<uint8_t>(track / 2));
      for (int i = 0; i < n; ++i) {
        std::string sector = bytes.substr(static_cast<size_t>(first + i) * kSector, kSector);
        sector.resize(kSector, '\0');
        out += Record(sector);
      }
    }
    return out;
  }
};

// The usual directory marker.
inline std::string Marker() { return std::string("\x7F\xFF\xFF\x01", 4); }

// A sampler disk whose directory the raw scan finds: sector 0 begins with
// the two 0x1A bytes that end the header runs, sector 1 ends with the
// marker, and the directory bytes follow from sector 2 (eight 16-byte
// entries a sector, each sector's record byte skipped by the scan).
struct CmiDisk : Disk {
  CmiDisk(int sectors, const std::string& directory, const std::string& marker = Marker()) : Disk(sectors) {
    Put(0, "\x1A\x1A");
    Put(2 * static_cast<size_t>(kSector) - marker.size(), marker);
    Put(2 * static_cast<size_t>(kSector), directory);
  }
};

inline std::string Entries(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) s += e;
  return s;
}

}  // namespace imd
