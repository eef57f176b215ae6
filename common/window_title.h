// The title the program gives its window. The window tests' fixture, the
// screenshot tool and the start-up benchmark find the window by it; a test
// that checks the title keeps its own copy of the text.
#pragma once

constexpr char kViewerWindowTitle[] = "ORVANE V2.0 - Utilisez [+/-] pour changer le facteur de relief";
