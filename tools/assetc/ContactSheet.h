#pragma once
// Review sheets of the compiled art: every frame of an atlas labelled with its name,
// and every animation of an armature posed at a few times.
#include <string>
#include <utility>
#include <vector>

namespace assetkit {

// Where one picture goes on an atlas sheet: its cell (the picture above, its label
// lines below) and the scale the picture is drawn at.
struct SheetCell {
    double x = 0, y = 0, w = 0, h = 0;
    double scale = 1;
};

class ContactSheet {
public:
    static constexpr int kSheetWidth = 1024;
    static constexpr int kMinCell = 96;
    static constexpr int kMaxPictureHeight = 320;
    static constexpr int kLabelHeight = 28; // two lines: name, size

    // Rows of cells, left to right: a cell is as wide as its picture (wide art gets a
    // wide cell, scaled down only past the sheet's width or kMaxPictureHeight) and its
    // label, so no label runs into a neighbour. sizes: pictures' w x h; labelWidths:
    // the widest label line of each.
    static std::vector<SheetCell> layoutCells(const std::vector<std::pair<int, int>>& sizes,
                                              const std::vector<double>& labelWidths,
                                              int sheetWidth = kSheetWidth);

    // atlas: runtime plist path; writes one PNG. False when the atlas cannot be read.
    static bool atlasSheet(const std::string& assetDir, const std::string& plistRel,
                           const std::string& outPng);
    // Poses every armature of the ExportJson with its atlas (plist next to it).
    static bool armatureSheet(const std::string& assetDir, const std::string& jsonRel,
                              const std::string& plistRel, const std::string& outPng);
};

} // namespace assetkit
