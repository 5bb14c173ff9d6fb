#pragma once

namespace Pelagrin {

/// Asks for the first part of the heap in huge pages. A software rasteriser touches about a hundred megabytes before
/// the first frame, and taking those one small page at a time is a quarter of the start. Where it can't, it does
/// nothing.
void PreferHugePages();

}
