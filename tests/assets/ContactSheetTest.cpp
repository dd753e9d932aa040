// Contact sheet layout: wide art gets a wide cell, labels size their cells, and no
// two cells overlap.

#include <gtest/gtest.h>

#include <vector>

#include "tools/assetc/ContactSheet.h"

using assetkit::ContactSheet;
using assetkit::SheetCell;

namespace {

bool overlap(const SheetCell& a, const SheetCell& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ContactSheetTest, CellsFitTheirArtAndLabelsAndNeverOverlap) {
    // A mix like the menu atlas: icons, a long-named small button, a wide bar, a full
    // screen picture, a strip wider than the sheet.
    const std::vector<std::pair<int, int>> sizes = {{64, 64},   {20, 20}, {300, 14},  {480, 800},
                                                    {2000, 40}, {44, 6},  {100, 120}, {96, 96}};
    const std::vector<double> labels = {70, 180, 90, 80, 100, 2000, 60, 95};
    const std::vector<SheetCell> cells = ContactSheet::layoutCells(sizes, labels, 1024);
    ASSERT_EQ(cells.size(), sizes.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const SheetCell& c = cells[i];
        SCOPED_TRACE(i);
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x + c.w, 1024);
        EXPECT_GE(c.w, ContactSheet::kMinCell);
        // The picture fits at its scale, and the label fits unless it is wider than the sheet.
        EXPECT_LE(sizes[i].first * c.scale, c.w);
        EXPECT_LE(sizes[i].second * c.scale, c.h - ContactSheet::kLabelHeight);
        if (labels[i] + 8 <= 1024) {
            EXPECT_GE(c.w, labels[i] + 8);
        }
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(c, cells[j])) << "with " << j;
    }
    // Wide art is shown at full size in a wide cell; only what cannot fit is scaled.
    EXPECT_EQ(cells[2].scale, 1.0);
    EXPECT_GE(cells[2].w, 308);
    EXPECT_LT(cells[3].scale, 1.0); // 800 high: down to the picture height limit
    EXPECT_NEAR(800 * cells[3].scale, ContactSheet::kMaxPictureHeight, 0.5);
    EXPECT_LE(2000 * cells[4].scale, 1024 - 8 + 0.5);
}

} // namespace
