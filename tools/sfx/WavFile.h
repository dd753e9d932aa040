#pragma once
// 16-bit PCM mono WAV files.
#include <string>
#include <vector>

namespace sfx {

class WavFile {
public:
    static bool write(const std::string& path, const std::vector<float>& samples, int rate);
    // Reads a 16-bit PCM file (mono, or the first channel of more); false when malformed.
    static bool read(const std::string& path, std::vector<float>& samples, int& rate);
};

} // namespace sfx
