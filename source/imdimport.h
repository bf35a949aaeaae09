// IMD floppy-disk images of CMI sampler disks and the "em1" data bounds.
//
// Contract:
// - ConvertIMDToBinary unpacks an image's tracks into the RAM disk
//   CMIRamDisk (512,512 bytes, 128-byte sectors), each sector as it is
//   read. A truncated file, a sector count above 100, a sector size other
//   than 128 bytes, an unknown record type, or a sector or track outside the
//   RAM disk refuses the image (0) there: the sectors read before stay
//   written, nothing is written outside the RAM disk. Bytes an image does
//   not cover keep their old values.
// - OpenIMD checks the header ("IMD " and version "1.11" or "1.17", printing
//   "imd ver ..."), scans the raw file for the disk's directory and keeps
//   the voice files (extension "VC") in CMIFileStructure, then converts the
//   image and reads each voice's loop settings. An image that fails any
//   check, or that names a voice starting outside the RAM disk, gives 0 and
//   no image is open. Only regular files are read.
// - OpenEMU1 prints "Open Em1=<path>" and estimates where the sample data of
//   an "em1" file begins and ends.
// - Readers treat a file as ended when the position has reached its size
//   and never read past it; every file opened is closed before returning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "files.h"
#include "runtime.h"

constexpr int32_t CMIRamDiskSize = 512512;
constexpr int32_t CMISectorSize = 128;
constexpr int32_t CMIMaxFiles = 160;
constexpr int32_t ImdMaxSectors = 100;
constexpr int32_t ImdRecordNormal = 1;
constexpr int32_t ImdRecordCompressed = 2;

// Offsets within a voice file.
constexpr int32_t VoiceLoopStartOffset = 5042;
constexpr int32_t VoiceLoopEndOffset = 5043;
constexpr int32_t VoiceLoopSwitchOffset = 5050;
constexpr int32_t VoiceDataOffset = 5505;
// Last start sector whose loop bytes lie inside the RAM disk.
constexpr int32_t VoiceMaxStartSector = (CMIRamDiskSize - 1 - VoiceLoopSwitchOffset) / CMISectorSize;

struct TCMISample {
  String Name;
  String Extension;
  int32_t StartSectorHi = 0;
  int32_t StartSectorLo = 0;
  int32_t vcStart = 0;
  int32_t LoopEnable = 0;
  int32_t LoopEnd = 0;
  int32_t LoopStart = 0;
  int32_t SampleRate = 0;
  int32_t PCMLength = 0;
};

// 160 slots; a slot's object is made the first time it is needed.
extern std::vector<std::unique_ptr<TCMISample>> CMIFileStructure;
extern std::vector<uint8_t> CMIRamDisk;
extern int32_t CMIFileCount;
extern String CMIDisk;
extern int32_t CMIDiskSize;
extern int32_t CMIDataStart;
extern int32_t CMIDataEnd;

void InitIMDImportUnit();
int32_t ResetIMDDisk();
int32_t ConvertIMDToBinary(const String& path);
int32_t OpenIMD(const String& path);
// Length of the next run of at least three bytes within lo..hi (shorter at
// the end of the stream).
int32_t GetFileChrCount(TStream& stream, uint8_t lo, uint8_t hi);
int32_t OpenEMU1(const String& path);
