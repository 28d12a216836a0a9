#include "platform/hostid/HostId.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct MachineIdCase {
    const char *text;
    bool valid;
};

TEST(HostId, OnlyThirtyTwoHexDigitsMakeAnIdentifier) {
    const MachineIdCase cases[] = {
        {"3d1219c7c4c5404aaa1f6d2a48adfda4", true},
        {"3D1219C7C4C5404AAA1F6D2A48ADFDA4", true},
        {"", false},
        {"3d1219c7c4c5404aaa1f6d2a48adfda", false},   // 31 digits
        {"3d1219c7c4c5404aaa1f6d2a48adfda4f", false}, // 33 digits
        {"3d1219c7c4c5404aaa1f6d2a48adfdag", false},  // not a digit
        {"3d1219c7-c4c5-404a-aa1f-6d2a48adfda4", false},
        {"3d1219c7c4c5404aaa1f6d2a48adfd\n4", false},
        {"00000000000000000000000000000000", false}, // systemd's "no id"
    };
    for (const MachineIdCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMachineId(QByteArray(c.text)).has_value(), c.valid);
    }
}

TEST(HostId, BytesInTheOrderOfTheDigits) {
    const std::optional<HostId> id = ParseMachineId("000102030405060708090a0b0c0d0eff");
    ASSERT_TRUE(id.has_value());
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ((*id)[i], i);
    }
    EXPECT_EQ((*id)[15], 0xff);
}

// The identifier of this computer is its machine id, in the files where the
// system keeps it.
TEST(HostId, ThisComputerGivesItsMachineId) {
    QByteArray stored;
    for (const char *path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            stored = file.readAll().trimmed();
            break;
        }
    }
    if (stored.isEmpty()) {
        GTEST_SKIP() << "this system keeps no machine id";
    }
    const std::optional<HostId> expected = ParseMachineId(stored);
    ASSERT_TRUE(expected.has_value()) << stored.constData();
    EXPECT_EQ(ReadHostId(), expected);
}

} // namespace
