// Files of the shared table's bitmaps, by case name, for the tests that
// start the program on them.
#pragma once

#include <string>
#include <vector>

#include "common/bitmap_cases.h"
#include "common/bitmap_writer.h"
#include "tests/support/console_texts.h"

// Writes the case called `name`, drawn with the cell-coloured picture, to `path`;
// false when the table has no such case or the file cannot be written.
inline bool WriteBitmapCase(const std::string& path, const std::string& name)
{
    static const std::vector<BitmapCase> cases = BitmapCases(CellColour);
    const BitmapCase* found = FindBitmapCase(cases, name);
    return found != nullptr && WriteFileBytes(path, found->bytes);
}
