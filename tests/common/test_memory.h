// Heap in use by the process, and a damaged table file whose first line has many more fields than
// any later line: a reader that keeps columns x rows cells grows with that product, not with the file.
#pragma once
#include <cstddef>
#include <malloc.h>
#include <string>

// Bytes the allocator has handed out and not taken back (0 under a sanitizer that keeps its own
// heap, so the comparisons below then hold trivially).
inline size_t HeapInUse()
{
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A table of `columns` names and `rows` one-field lines with CR LF line ends: about 5 bytes a column
// and 3 a row, but columns x rows cells for a reader that fills every row up to the first line.
inline std::string WideHeadedTable(int columns, int rows)
{
    std::string bytes;
    for (int c = 0; c < columns; ++c)
        bytes += "c" + std::to_string(c % 100) + "\t";
    bytes += "\r\n";
    for (int r = 0; r < rows; ++r)
        bytes += "x\r\n";
    return bytes;
}
