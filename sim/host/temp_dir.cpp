/*
 * Makes a uniquely named temporary folder with mkdtemp and removes it recursively when the TempDir
 * goes, plus whole-file read and write helpers and recursive folder creation.
 */
#include <host/temp_dir.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace host {

TempDir::TempDir(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in place, so it
    // needs the writable copy below.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    mPath = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Errors are dropped so the destructor cannot throw.
    std::filesystem::remove_all(mPath, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool write_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

bool make_dirs(const std::string& path)
{
    std::error_code error;
    // Folders that already exist are not an error.
    std::filesystem::create_directories(path, error);
    return !error;
}

}  // namespace host
