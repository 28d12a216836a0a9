// The dialog's credential queries: other parts ask for a credential at the
// moment they log in, and get it only where it belongs.
#include "settings/Options.h"

void Options::GetPhonebookCredentials(QString &url, QString *user, QString *pw) {
    // The stored account goes to the configured phone-book address only.
    if (!url.isEmpty() && url != m_pbURL) {
        return;
    }
    *user = m_pbUser;
    *pw = m_pbPassword;
}

namespace {

// A server entry's scrambled field, or the default server's when it is empty.
void TakeServerCredential(QString *field, const QString &defaultServerValue) {
    if (field == nullptr) {
        return;
    }
    *field = field->isEmpty() ? defaultServerValue : Options::decrypt(*field);
}

} // namespace

void Options::GetFTPUploadCredentials(QString *user, QString *pw) {
    TakeServerCredential(user, m_FTPUser);
    TakeServerCredential(pw, m_FTPPassword);
}

void Options::GetUploadCredentials(QString *user, QString *pw) {
    *user = m_UploadUser;
    *pw = m_UploadPassword;
}

void Options::GetDIRAUploadCredentials(QString *user, QString *pw) {
    *user = m_DIRAUser;
    *pw = m_DIRAPassword;
}

void Options::GetFTCredentials(QString *pw) { *pw = m_FTTransferPassword; }
