// Reads a zip archive over libzip: its entries' names and contents. Names
// are taken as libzip guesses them: valid UTF-8 stays as it is, anything
// else is read as CP437; the bytes are not normalised. Results are libzip's
// error numbers (ZIP_ER_*), 0 for success. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct zip;

namespace orvizip {

class ZipReader {
  public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens the archive at path for reading; a file that is no zip archive
    // gives ZIP_ER_NOZIP (or another error) and the reader stays closed.
    int Open(const std::string &path);

    // The number of entries; ZIP_ER_INVAL when no archive is open.
    int EntryCount(std::int64_t *count) const;

    // The name of the entry at index (from 0), in UTF-8.
    int EntryName(std::int64_t index, std::string *name) const;

    // Writes the content of the entry at index to a new file at targetPath,
    // created with mode (less the umask); an existing file or link there is
    // an error (ZIP_ER_EXISTS), so nothing is written through a link. A
    // content that cannot be read whole or fails its checksum leaves no file.
    int ExtractToNewFile(std::int64_t index, const std::string &targetPath, mode_t mode) const;

    void Close();

  private:
    zip *archive_ = nullptr;
};

} // namespace orvizip
