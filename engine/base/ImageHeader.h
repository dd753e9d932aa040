#pragma once
// Picture sizes from the file's header alone, so a size can be checked (and
// refused) before anything is decoded or allocated.

#include <cstddef>
#include <cstdint>

namespace eng {

// Largest width or height a picture may have; larger ones are refused unread.
constexpr int kMaxImageSide = 4096;

// Width and height of a PNG (its IHDR) or a JPEG (its first frame header); false
// when the bytes are neither, or the header is cut or says 0.
bool ReadImageSize(const uint8_t* data, size_t size, int& width, int& height);

} // namespace eng
