#pragma once
// Turns a layout's picture reference into a sprite frame: a name without '/' is a
// frame of a loaded atlas, a name with '/' is a picture file of its own.

#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

class ImageSource {
public:
    // nullptr (logged, naming `context`) when the frame or file cannot be found; "" gives
    // nullptr silently (no picture).
    static SpriteFrame* resolve(const std::string& ref, const std::string& context = std::string());
    static bool isFileReference(const std::string& ref) { return ref.find('/') != std::string::npos; }
};

} // namespace eng::ui
