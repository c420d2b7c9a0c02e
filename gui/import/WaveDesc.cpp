/*
 * Decodes a waveform descriptor from fixed byte offsets. Both names are checked before the numbers
 * are read, so a refusal leaves the numeric fields of desc as they were.
 */
#include "WaveDesc.h"

#include <cstring>

namespace {

std::string DescText(const unsigned char* p)
{
    // A text that fills its 16 bytes has no terminator, so the length is bounded.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 16));
}

int32_t DescI32(const unsigned char* p)
{
    uint32_t v = 0;
    // Copying works at unaligned addresses; the bytes are taken in the host's order.
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

int DescI16(const unsigned char* p)
{
    // Bytes FF FF combine to 65535, which the cast turns into -1.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

float DescFloat(const unsigned char* p)
{
    float v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

bool ReadWaveDesc(const unsigned char* bytes, SWaveDesc& desc, std::string& reason)
{
    desc.descriptorName = DescText(bytes);
    desc.templateName = DescText(bytes + 16);
    if (desc.descriptorName != "WAVEDESC") {
        reason = "Wrong file type = " + desc.descriptorName;
        return false;
    }
    if (desc.templateName != "LECROY_2_3") {
        reason = "Wrong template = " + desc.templateName;
        return false;
    }
    desc.commType = DescI16(bytes + 32);
    desc.commOrder = DescI16(bytes + 34);
    desc.userText = DescI32(bytes + 40);
    desc.resDesc1 = DescI32(bytes + 44);
    desc.label = DescText(bytes + 96);
    desc.count = DescI32(bytes + 116);
    desc.gain = DescFloat(bytes + 156);
    desc.offset = DescFloat(bytes + 160);
    desc.interval = DescFloat(bytes + 176);
    std::memcpy(&desc.horizOffset, bytes + 180, 8);
    return true;
}
