// The scrambler's key: this computer's machine id, or the setting that
// stands in for one.
#include "settings/HostUuid.h"
#include "app/common/AppGlobals.h"
#include "settings/CredentialScrambler.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QSettings>

#include <cstring>

namespace {

class HostUuid : public settingstest::SettingsStoreTest {};

// Before the fix a computer without a machine id scrambled with a key built
// into the program; now with the setting's, whose default is that key.
TEST_F(HostUuid, WithoutAMachineIdTheKeyComesFromTheSettings) {
    const HostId machineId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(FillUUIDbuf(machineId), UUIDbuf);
    EXPECT_EQ(std::memcmp(UUIDbuf, machineId.data(), 16), 0);

    const unsigned char zero[16] = {};
    const struct {
        const char *fallback; // null: no setting
        QByteArray key;
    } cases[] = {
        {nullptr, QByteArray(reinterpret_cast<const char *>(zero), 16)},
        {"AAAAAAAAAAAAAAAAAAAAAA==", QByteArray(reinterpret_cast<const char *>(zero), 16)},
        {"ZGllc2VyIFJlY2huZXIgaA==", QByteArray("dieser Rechner h")},
        {"c2hvcnQ=", QByteArray(reinterpret_cast<const char *>(zero), 16)}, // 5 bytes
        {"not base64 at all!", QByteArray(reinterpret_cast<const char *>(zero), 16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fallback != nullptr ? c.fallback : "no setting");
        inisettings->remove("Options/FallbackHostId");
        if (c.fallback != nullptr) {
            inisettings->setValue("Options/FallbackHostId", c.fallback);
        }
        std::memset(UUIDbuf, 0xee, sizeof UUIDbuf);
        EXPECT_EQ(FillUUIDbuf(std::nullopt), nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(UUIDbuf), 16).toHex(), c.key.toHex());
    }
}

TEST_F(HostUuid, ThisComputersMachineIdIsTheKey) {
    const std::optional<HostId> id = ReadHostId();
    if (!id) {
        GTEST_SKIP() << "this system keeps no machine id";
    }
    EXPECT_EQ(GetUUID(), UUIDbuf);
    EXPECT_EQ(std::memcmp(UUIDbuf, id->data(), 16), 0);
}

} // namespace
