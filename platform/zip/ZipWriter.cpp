#include "platform/zip/ZipWriter.h"

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvizip {
namespace {

// The archive holds the user's settings and phone books with their
// credentials: for the owner only.
constexpr mode_t kArchiveMode = 0600;

// A "normal" deflate level in the archive's terms (3 to 7). zlib at its usual
// level 6 takes nearly twice as long as the zip tool's own deflate for the
// same size; at 4 it costs about 1.2 times the zip tool's time for archives
// some 8 % larger. libzip's own default is the slowest level, 9.
constexpr zip_uint32_t kDeflateLevel = 4;

} // namespace

ZipWriter::~ZipWriter() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

int ZipWriter::Create(const std::string &path) {
    if (archive_ != nullptr) {
        return ZIP_ER_INVAL;
    }
    // libzip writes the archive into a temporary file beside it on close and
    // gives that the mode of the file it replaces; a fresh private file makes
    // it private from the first byte.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return ZIP_ER_REMOVE;
    }
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kArchiveMode);
    if (fd < 0) {
        return ZIP_ER_OPEN;
    }
    ::close(fd);
    int error = ZIP_ER_OK;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive_ == nullptr) {
        ::unlink(path.c_str());
        return error != ZIP_ER_OK ? error : ZIP_ER_OPEN;
    }
    path_ = path;
    return ZIP_ER_OK;
}

int ZipWriter::Add(const std::string &sourcePath, const std::string &entryName) {
    if (archive_ == nullptr) {
        return ZIP_ER_INVAL;
    }
    // libzip reads the file only on close; one that cannot be read now is
    // refused now, so the caller learns which file it was.
    const int sourceFd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0) {
        return ZIP_ER_OPEN;
    }
    struct stat info {};
    const bool regular = ::fstat(sourceFd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(sourceFd);
    if (!regular) {
        return ZIP_ER_OPEN;
    }
    zip_source_t *source = zip_source_file(archive_, sourcePath.c_str(), 0, -1);
    if (source == nullptr) {
        return zip_error_code_zip(zip_get_error(archive_));
    }
    const zip_int64_t index = zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return zip_error_code_zip(zip_get_error(archive_));
    }
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 kDeflateLevel) != 0) {
        return zip_error_code_zip(zip_get_error(archive_));
    }
    return ZIP_ER_OK;
}

int ZipWriter::Close() {
    if (archive_ == nullptr) {
        return ZIP_ER_INVAL;
    }
    if (zip_close(archive_) != 0) {
        const int error = zip_error_code_zip(zip_get_error(archive_));
        zip_discard(archive_);
        archive_ = nullptr;
        // What is left at the path is the empty file made at the start.
        ::unlink(path_.c_str());
        return error != ZIP_ER_OK ? error : ZIP_ER_WRITE;
    }
    archive_ = nullptr;
    return ZIP_ER_OK;
}

} // namespace orvizip
