#pragma once
#include <cstddef>

// For memory that is about to be filled whole (a file read into it, a table
// reserved for a known count): the kernel backs it with large pages where
// they fit and makes every page resident in one call, instead of trapping
// once per small page on first touch, which was most of the time of filling
// tens of megabytes. A large page only ever lies wholly inside the range
// (widened to whole small pages), so nothing beyond it becomes resident.
void prepareForFill(void *begin, std::size_t bytes);
