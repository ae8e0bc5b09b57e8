// Helpers of the fuzz targets: the readers under test read files, so each input is written to a
// scratch folder of the process first; a broken promise of a reader ends the run with a message.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fuzz {

// One scratch folder per process, under the system's temporary folder; removed at exit.
inline const std::filesystem::path& ScratchDir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("nerix_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("nerix_fuzz_" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

inline std::string ScratchPath(const std::string& name) { return (ScratchDir() / name).string(); }

// Writes the input to a scratch file and returns its path.
inline std::string PutInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Stops the run (a finding) when a promise of the code under test does not hold.
inline void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
