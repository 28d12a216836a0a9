// Writes a standard zip archive with deflate-compressed entries, over
// libzip. Entry names are UTF-8 and marked as such in the archive. Results
// are libzip's error numbers (ZIP_ER_*), 0 for success. One thread at a time.
#pragma once

#include <string>

struct zip;

namespace orvizip {

class ZipWriter {
  public:
    ZipWriter() = default;
    // An archive not closed is discarded: nothing is written.
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Starts a new archive at path, replacing a file there; the archive file
    // is readable and writable by its owner only (0600).
    int Create(const std::string &path);

    // Adds the file at sourcePath under entryName. The content is read and
    // compressed when the archive is closed, so the file must stay until
    // then. A name already in the archive is refused (ZIP_ER_EXISTS).
    int Add(const std::string &sourcePath, const std::string &entryName);

    // Compresses the entries and writes the archive with its central
    // directory. The handle is gone afterwards, also on failure.
    int Close();

  private:
    zip *archive_ = nullptr;
    std::string path_;
};

} // namespace orvizip
