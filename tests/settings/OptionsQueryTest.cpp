// The dialog's credential queries against the reference table's cases.
#include "settings/Options.h"
#include "tests/settings/ScramblerTable.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QJsonObject>

namespace {

class OptionsQuery : public settingstest::SettingsStoreTest {};

QString Text(const QJsonObject &row, const char *name) { return row.value(name).toString(); }

TEST_F(OptionsQuery, CredentialsGoWhereTheyBelong) {
    Options options;
    int asked = 0;
    for (const QJsonObject &row : settingstest::ScramblerCases()) {
        const QString op = Text(row, "op");
        SCOPED_TRACE(op.toStdString() + ": " + Text(row, "why").toStdString());
        settingstest::UseKeyOf(row);
        if (op == "phonebookQuery") {
            options.m_pbURL = Text(row, "pbURL");
            options.m_pbUser = Text(row, "pbUser");
            options.m_pbPassword = Text(row, "pbPassword");
            QString url = Text(row, "url");
            QString user = "before";
            QString password = "before";
            options.GetPhonebookCredentials(url, &user, &password);
            EXPECT_EQ(user, Text(row, "outUser")) << url.toStdString();
            EXPECT_EQ(password, Text(row, "outPassword"));
        } else if (op == "ftpQuery") {
            options.m_FTPUser = Text(row, "defaultUser");
            options.m_FTPPassword = Text(row, "defaultPassword");
            QString user = Text(row, "user");
            QString password = Text(row, "password");
            options.GetFTPUploadCredentials(&user, &password);
            EXPECT_EQ(user, Text(row, "outUser"));
            EXPECT_EQ(password, Text(row, "outPassword"));
            // Either text may be left out.
            QString onlyPassword = Text(row, "password");
            options.GetFTPUploadCredentials(nullptr, &onlyPassword);
            EXPECT_EQ(onlyPassword, Text(row, "outPassword"));
            QString onlyUser = Text(row, "user");
            options.GetFTPUploadCredentials(&onlyUser, nullptr);
            EXPECT_EQ(onlyUser, Text(row, "outUser"));
        } else {
            continue;
        }
        ++asked;
    }
    EXPECT_EQ(asked, 12);
}

TEST_F(OptionsQuery, TheOtherAccountsAsTheyAreHeld) {
    Options options;
    options.m_UploadUser = "mailer";
    options.m_UploadPassword = "mailpw";
    options.m_DIRAUser = "dirau";
    options.m_DIRAPassword = "dirap";
    options.m_FTTransferPassword = "ftpw";
    QString user;
    QString password;
    options.GetUploadCredentials(&user, &password);
    EXPECT_EQ(user, "mailer");
    EXPECT_EQ(password, "mailpw");
    options.GetDIRAUploadCredentials(&user, &password);
    EXPECT_EQ(user, "dirau");
    EXPECT_EQ(password, "dirap");
    options.GetFTCredentials(&password);
    EXPECT_EQ(password, "ftpw");
}

} // namespace
