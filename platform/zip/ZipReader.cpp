/*
 * Keeps one libzip handle that Open fills and Close or the destructor releases; while there is
 * none, the other methods answer ZIP_ER_INVAL. Entries are addressed by index, so a caller asks
 * for the count first and then for names or contents. Extraction streams an entry block by block
 * into a file it creates itself, and takes that file away again when a step fails.
 */
#include "platform/zip/ZipReader.h"

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvizip {
namespace {

// Content is copied in blocks of this size [bytes].
constexpr size_t kCopyBlockBytes = 64 * 1024;

// write may take fewer bytes than asked for, so the loop moves on by what was written. A call
// broken off by a signal is repeated; any other error gives false, with part of the data possibly
// in the file.
bool WriteAll(int fd, const char *data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

ZipReader::~ZipReader() { Close(); }

int ZipReader::Open(const std::string &path) {
    // A handle from an earlier Open goes first, so a reader can be reused and a failed Open leaves
    // no old archive behind.
    Close();
    int error = ZIP_ER_OK;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
        // Without a handle the result must not read as success, even if libzip set no error.
        return error != ZIP_ER_OK ? error : ZIP_ER_OPEN;
    }
    return ZIP_ER_OK;
}

int ZipReader::EntryCount(std::int64_t *count) const {
    if (archive_ == nullptr) {
        return ZIP_ER_INVAL;
    }
    const zip_int64_t entries = zip_get_num_entries(archive_, 0);
    if (entries < 0) {
        return ZIP_ER_INVAL;
    }
    *count = entries;
    return ZIP_ER_OK;
}

int ZipReader::EntryName(std::int64_t index, std::string *name) const {
    if (archive_ == nullptr || index < 0) {
        return ZIP_ER_INVAL;
    }
    // Flags 0: libzip's guess (UTF-8 when valid, else CP437), never strict.
    const char *text = zip_get_name(archive_, static_cast<zip_uint64_t>(index), 0);
    if (text == nullptr) {
        return zip_error_code_zip(zip_get_error(archive_));
    }
    *name = text;
    return ZIP_ER_OK;
}

int ZipReader::ExtractToNewFile(std::int64_t index, const std::string &targetPath,
                                mode_t mode) const {
    if (archive_ == nullptr || index < 0) {
        return ZIP_ER_INVAL;
    }
    zip_file_t *entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) {
        return zip_error_code_zip(zip_get_error(archive_));
    }
    const int fd =
        ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno == EEXIST ? ZIP_ER_EXISTS : ZIP_ER_OPEN;
        // Returns ahead of the unlink below: whatever is at the path was not made by this call.
        zip_fclose(entry);
        return error;
    }
    int result = ZIP_ER_OK;
    char block[kCopyBlockBytes];
    for (;;) {
        const zip_int64_t got = zip_fread(entry, block, sizeof block);
        if (got < 0) {
            // A bad checksum shows here, at the end of the content.
            result = zip_error_code_zip(zip_file_get_error(entry));
            if (result == ZIP_ER_OK) {
                result = ZIP_ER_READ;
            }
            break;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(fd, block, static_cast<size_t>(got))) {
            result = ZIP_ER_WRITE;
            break;
        }
    }
    // Both handles are closed on every way out of the loop, and the first error found is the one
    // returned.
    const int closeError = zip_fclose(entry);
    if (result == ZIP_ER_OK && closeError != 0) {
        result = closeError;
    }
    // close can report a write failure that write did not, so the file counts as incomplete then.
    if (::close(fd) != 0 && result == ZIP_ER_OK) {
        result = ZIP_ER_WRITE;
    }
    if (result != ZIP_ER_OK) {
        ::unlink(targetPath.c_str());
    }
    return result;
}

void ZipReader::Close() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
}

} // namespace orvizip
