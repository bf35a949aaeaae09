#include "imdimport.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

std::vector<std::unique_ptr<TCMISample>> CMIFileStructure;
std::vector<uint8_t> CMIRamDisk;
int32_t CMIFileCount = 0;
String CMIDisk;
int32_t CMIDiskSize = 0;
int32_t CMIDataStart = 0;
int32_t CMIDataEnd = 0;

void InitIMDImportUnit() {
  static bool done = false;
  if (done) return;
  done = true;
  CMIFileStructure.resize(CMIMaxFiles);
  CMIRamDisk.assign(CMIRamDiskSize, 0);
}

int32_t ResetIMDDisk() {
  CMIFileCount = 0;
  CMIDisk.clear();
  CMIDiskSize = 0;
  return 0;
}

namespace {

constexpr uint8_t kHeaderEnd = 0x1A;
constexpr uint8_t kDirectoryMark = 0x7F;
constexpr int32_t kHeaderRuns = 3;
constexpr int32_t kHeaderSkip = 108;
constexpr int32_t kEntryTail = 6;  // start sector bytes and four unused bytes
constexpr int64_t kEm1DataSearch = 479;

// Reads a stream byte by byte through its own buffer. It knows the file's
// size, so the end test is free, and it never reads past the end.
class ByteReader {
 public:
  explicit ByteReader(TStream& s) : s_(s), size_(s.Size()), pos_(s.Pos()) {}

  bool AtEnd() const { return pos_ >= size_; }
  int64_t Pos() const { return pos_; }

  // False at the end of the file.
  bool Next(uint8_t& b) {
    if (pos_ >= size_) return false;
    if (at_ == len_) {
      const int64_t want = std::min<int64_t>(static_cast<int64_t>(buf_.size()), size_ - pos_);
      len_ = static_cast<size_t>(std::max<int64_t>(s_.ReadBytes(buf_.data(), want), 0));
      at_ = 0;
      if (len_ == 0) {
        size_ = pos_;  // the file shrank
        return false;
      }
    }
    b = buf_[at_++];
    ++pos_;
    return true;
  }

  // Next byte, 0 at the end; for loops that test AtEnd themselves.
  uint8_t Read() {
    uint8_t b = 0;
    Next(b);
    return b;
  }

  bool Skip(int64_t n) {
    uint8_t b;
    for (int64_t i = 0; i < n; ++i)
      if (!Next(b)) return false;
    return true;
  }

  bool Take(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!Next(out[i])) return false;
    return true;
  }

 private:
  TStream& s_;
  int64_t size_;
  int64_t pos_;
  std::array<uint8_t, 16384> buf_{};
  size_t at_ = 0;
  size_t len_ = 0;
};

// Reads bytes up to and including the next byte equal to stop; false when
// the file ends first.
bool SkipPast(ByteReader& r, uint8_t stop) {
  uint8_t b;
  while (r.Next(b))
    if (b == stop) return true;
  return false;
}

// Writes the track records from the reader's position to the end of the file
// into disk, each sector as it is read; false at the first record that breaks
// the format or lies outside the RAM disk, with the sectors before it written.
bool UnpackTracks(ByteReader& r, uint8_t* disk) {
  int64_t base = 0;
  uint8_t sector[CMISectorSize];
  while (!r.AtEnd()) {
    uint8_t head[5];  // mode, cylinder, head, sector count, size code
    if (!r.Take(head, sizeof head)) return false;
    const int32_t n = head[3];
    if (head[4] != 0 || n > ImdMaxSectors) return false;
    if (base + static_cast<int64_t>(n) * CMISectorSize > CMIRamDiskSize) return false;
    uint8_t numbering[ImdMaxSectors];
    if (!r.Take(numbering, static_cast<size_t>(n))) return false;
    if ((head[2] & 0x40) && !r.Skip(n)) return false;
    if ((head[2] & 0x80) && !r.Skip(n)) return false;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t s = numbering[j];
      const int64_t offset = base + static_cast<int64_t>(s - 1) * CMISectorSize;
      if (s < 1 || offset + CMISectorSize > CMIRamDiskSize) return false;
      uint8_t type;
      if (!r.Next(type)) return false;
      if (type == ImdRecordNormal) {
        if (!r.Take(sector, sizeof sector)) return false;
      } else if (type == ImdRecordCompressed) {
        uint8_t fill;
        if (!r.Next(fill)) return false;
        std::memset(sector, fill, sizeof sector);
      } else {
        return false;
      }
      std::memcpy(disk + offset, sector, sizeof sector);
    }
    base += static_cast<int64_t>(n) * CMISectorSize;
  }
  return true;
}

// Finds the directory marker; on success the next byte begins the
// directory.
bool FindDirectory(ByteReader& r) {
  for (;;) {
    if (!SkipPast(r, kDirectoryMark)) return false;
    uint8_t a, b, c;
    if (!r.Next(a) || !r.Next(b)) return false;
    if (a != 0xFF || b != 0xFF) return true;
    if (!r.Next(c)) return false;
    if (c == 0x01) return true;
    if (c == 0xFC) {
      do {
        if (!r.Next(c)) return false;
      } while (c == 0);
      return true;
    }
  }
}

bool SkipsEntry(uint8_t b) { return (b >= 1 && b <= 15) || (b >= 129 && b <= 254); }

void KeepNameByte(String& s, uint8_t b) {
  if (b >= 0x21 && b <= 0x7F) s += static_cast<char16_t>(b);
}

// Reads directory entries into CMIFileStructure; kept is the number of
// voice files. False when the file ends inside the directory.
bool ReadCMIDirectory(ByteReader& r, int32_t& kept) {
  kept = 0;
  for (int32_t counted = 0; counted < CMIMaxFiles; ++counted) {
    uint8_t b;
    if (!r.Next(b)) return false;
    while (SkipsEntry(b)) {
      const int32_t skip = b <= 7 ? b : 16;
      for (int32_t i = 0; i < skip; ++i)
        if (!r.Next(b)) return false;
    }
    String name;
    KeepNameByte(name, b);
    for (int32_t i = 1; i < 8; ++i) {
      if (!r.Next(b)) return false;
      KeepNameByte(name, b);
    }
    if (name == u"|") return true;
    String ext;
    for (int32_t i = 0; i < 2; ++i) {
      if (!r.Next(b)) return false;
      KeepNameByte(ext, b);
    }
    if (!name.empty() && ext.size() < 2) return true;
    if (name.empty() && ext == u"!") return true;
    uint8_t tail[kEntryTail];
    if (!r.Take(tail, sizeof tail)) return false;
    if (ext != u"VC") continue;
    std::unique_ptr<TCMISample>& slot = CMIFileStructure[kept];
    if (!slot) slot = std::make_unique<TCMISample>();
    slot->Name = name + u"." + ext;
    slot->Extension = ext;
    slot->StartSectorHi = tail[0];
    slot->StartSectorLo = tail[1];
    ++kept;
  }
  return true;
}

int32_t StartSector(const TCMISample& s) { return s.StartSectorHi * 256 + s.StartSectorLo; }

// Length of the next run of at least three bytes within lo..hi, for any
// reader with AtEnd and Read.
template <class Reader>
int32_t ChrCount(Reader& r, uint8_t lo, uint8_t hi) {
  const auto inside = [lo, hi](uint8_t b) { return b >= lo && b <= hi; };
  for (;;) {
    int32_t n = 0;
    if (!r.AtEnd()) {
      uint8_t b = r.Read();
      while (!inside(b) && !r.AtEnd()) b = r.Read();
      n = 1;
      if (!r.AtEnd()) {
        uint8_t d = r.Read();
        while (!r.AtEnd() && inside(d)) {
          if (n < INT32_MAX) ++n;
          d = r.Read();
        }
      }
    }
    if (r.AtEnd() || n > 2) return n;
  }
}

struct StreamByteReader {
  TStream& s;
  bool AtEnd() const { return s.Eof(); }
  uint8_t Read() { return s.ReadByte(); }
};

int32_t ClampInt(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

}  // namespace

int32_t ConvertIMDToBinary(const String& path) {
  InitIMDImportUnit();
  if (FileType(path) != 1) return 0;
  TStream s;
  if (!s.OpenRead(path)) return 0;
  ByteReader r(s);
  if (!SkipPast(r, kHeaderEnd)) return 0;
  return UnpackTracks(r, CMIRamDisk.data()) ? 1 : 0;
}

int32_t OpenIMD(const String& path) {
  InitIMDImportUnit();
  CMIDisk.clear();
  CMIDiskSize = 0;
  CMIFileCount = 0;
  if (FileType(path) != 1) return 0;
  int32_t kept = 0;
  {
    TStream s;
    if (!s.OpenRead(path)) return 0;
    ByteReader r(s);
    uint8_t tag[4];
    if (!r.Take(tag, 4) || std::memcmp(tag, "IMD ", 4) != 0) return 0;
    uint8_t version[4] = {0, 0, 0, 0};
    const bool whole = r.Take(version, 4);
    bool accepted = false;
    if (whole && std::memcmp(version, "1.11", 4) == 0) {
      Print("imd ver 1.11");
      accepted = true;
    } else if (whole && std::memcmp(version, "1.17", 4) == 0) {
      Print("imd ver 1.17");
      accepted = true;
    } else {
      Print("imd ver not supported");
    }
    if (!whole) return 0;
    for (int32_t i = 0; i < kHeaderRuns; ++i) SkipPast(r, kHeaderEnd);
    if (!r.Skip(1) || !accepted) return 0;
    if (!r.Skip(kHeaderSkip)) return 0;
    if (!FindDirectory(r)) return 0;
    if (!ReadCMIDirectory(r, kept)) return 0;
  }
  for (int32_t i = 0; i < kept; ++i) {
    if (StartSector(*CMIFileStructure[i]) > VoiceMaxStartSector) return 0;
  }
  if (ConvertIMDToBinary(path) == 0) return 0;
  CMIFileCount = kept;
  CMIDiskSize = CMIRamDiskSize;
  CMIDisk = path;
  for (int32_t i = 0; i < kept; ++i) {
    TCMISample& v = *CMIFileStructure[i];
    const int32_t base = StartSector(v) * CMISectorSize;
    v.LoopStart = CMIRamDisk[base + VoiceLoopStartOffset] * 128;
    v.LoopEnd = CMIRamDisk[base + VoiceLoopEndOffset] * 128;
    v.LoopEnable = CMIRamDisk[base + VoiceLoopSwitchOffset] != 0 ? 1 : 0;
    v.vcStart = base + VoiceDataOffset;
  }
  return 1;
}

int32_t GetFileChrCount(TStream& stream, uint8_t lo, uint8_t hi) {
  StreamByteReader r{stream};
  return ChrCount(r, lo, hi);
}

int32_t OpenEMU1(const String& path) {
  CMIDisk.clear();
  CMIDiskSize = 0;
  Print(u"Open Em1=" + path);
  TStream s;
  if (FileType(path) != 1 || !s.OpenRead(path)) return 0;
  s.Seek(kEm1DataSearch);
  ByteReader r(s);
  int64_t pos = 0, start = 0, gap = 0;
  do {
    const int64_t prev = pos;
    while (ChrCount(r, 0, 0) <= 47 && !r.AtEnd()) {
    }
    pos = r.Pos();
    gap = pos - prev;
    if (pos < 500000 && gap > 100000) {
      gap = 90000;
      pos = prev;
    }
    if (start == 0 && gap > 36000) start = prev;
  } while (!(gap > 100000 || r.AtEnd()));
  CMIDataStart = ClampInt(start);
  CMIDataEnd = ClampInt(pos);
  return 1;
}
