// The files a test reads back: the whole file as bytes.
#pragma once
#include "textfile.h"

#include <filesystem>
#include <string>
#include <gtest/gtest.h>

// The bytes of a file that the test expects to be there: a file that cannot be read fails the
// test and gives an empty text.
inline std::string FileBytes(const std::filesystem::path& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path.string(), bytes)) << path.string();
    return bytes;
}

#ifdef QT_CORE_LIB
#include <QString>
// The same for a path as the windows hold it.
inline std::string FileBytes(const QString& path)
{
    return FileBytes(std::filesystem::path(path.toStdString()));
}
#endif
