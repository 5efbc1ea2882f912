#ifndef TAVRIN_HOST_TEMP_DIR_H
#define TAVRIN_HOST_TEMP_DIR_H

#include <string>

namespace host {

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds when the
// object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tavrin");
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Whole contents of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes (creating or truncating) a file; false on failure.
bool write_file(const std::string& path, const std::string& contents);
// Creates every missing folder of a path; false on failure.
bool make_dirs(const std::string& path);

}  // namespace host

#endif
