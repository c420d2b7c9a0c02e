#pragma once
// The WAVEDESC descriptor of LeCroy waveforms (template LECROY_2_3), as
// files and instruments deliver it: 346 bytes, numbers little-endian.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kWaveDescSize = 346;

struct SWaveDesc {
    std::string descriptorName;
    std::string templateName;
    int commType = 0;   // 0 one-byte samples, 1 two-byte samples
    int commOrder = 0;  // two-byte samples: 0 high byte first
    int32_t userText = 0;
    int32_t resDesc1 = 0;
    std::string label;
    int32_t count = 0;
    float gain = 1;
    float offset = 0;
    float interval = 1;
    double horizOffset = 0;

    // Bytes per sample: 1 or 2, 0 for a data type not read.
    int SampleBytes() const { return commType == 0 ? 1 : commType == 1 ? 2 : 0; }
    // Sample i's time, in double with the float interval widened.
    double X(int64_t i) const { return horizOffset + static_cast<double>(i) * static_cast<double>(interval); }
    double Y(int sample) const { return sample * static_cast<double>(gain) - static_cast<double>(offset); }
};

// The descriptor in bytes (kWaveDescSize of them); false with the reason
// ("Wrong file type = WAVE", "Wrong template = ...") when its names are not
// the ones read.
bool ReadWaveDesc(const unsigned char* bytes, SWaveDesc& desc, std::string& reason);
