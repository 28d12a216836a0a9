// The packed command line of a later start, and what the running instance
// reads out of one.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The size is passed on because the messages hold NUL bytes, at which a conversion from a plain C
// string would stop.
QByteArray Bytes(const std::string &text) {
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

// The pointers borrow the text of args, which outlives the call. Unlike main's argv the list has
// no closing null pointer, so the packer has to go by the count.
QByteArray Pack(const std::vector<std::string> &args) {
    std::vector<const char *> argv;
    for (const std::string &arg : args) {
        argv.push_back(arg.c_str());
    }
    return PackCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(PackCommandLine, HeaderThenEachArgumentWithItsNulWithinTheBudget) {
    const std::string path = "/usr/bin/qxnav";
    // What is left of the budget after the path and its NUL.
    const size_t left = kCommandLineBudgetBytes - (path.size() + 1);
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string expected;
    };
    // The first byte is 0 and the second is the argument count, which includes arguments that did
    // not fit. With a budget of 2048 the path's 14 bytes and its NUL leave 2033: 2033 characters
    // plus a NUL are one too many and become a lone NUL, while 2032 characters fill the budget
    // exactly.
    const Case cases[] = {
        {"no arguments at all", {}, std::string("\0\0", 2)},
        {"program path only", {path}, std::string("\0\x01", 2) + path + '\0'},
        {"a station URI",
         {path, "orvi:x"},
         std::string("\0\x02", 2) + path + '\0' + "orvi:x" + '\0'},
        {"further arguments are packed too",
         {path, "orvi:x", "-v"},
         std::string("\0\x03", 2) + path + '\0' + "orvi:x" + '\0' + "-v" + '\0'},
        {"an argument as long as the budget left is a lone NUL and ends the line",
         {path, std::string(left, 'a'), "orvi:x"},
         std::string("\0\x03", 2) + path + '\0' + '\0'},
        {"one byte shorter fits exactly; the next one no longer fits",
         {path, std::string(left - 1, 'a'), "b"},
         std::string("\0\x03", 2) + path + '\0' + std::string(left - 1, 'a') + '\0' + '\0'},
        {"bytes are copied as they are",
         {path, "orvi:\xc3\xa9"},
         std::string("\0\x02", 2) + path + '\0' + "orvi:\xc3\xa9" + '\0'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pack(c.args), Bytes(c.expected));
    }
}

TEST(PackCommandLine, CountIsTheLowByteAndTheLineNeverPassesItsLimit) {
    std::vector<std::string> many(200, "x");
    const QByteArray packed = Pack(many);
    EXPECT_EQ(static_cast<unsigned char>(packed.at(1)), 200);

    // 2047 characters and their NUL use up all 2048 bytes, so "more" is replaced by a lone NUL: 2
    // + 2048 + 1 = 2051. The last two bytes are the path's NUL and that one.
    const QByteArray longest = Pack({std::string(2047, 'p'), "more"});
    EXPECT_EQ(longest.size(), 2051) << "2 header bytes, 2048 of budget, one closing NUL";
    EXPECT_EQ(longest.right(2), QByteArray("\0\0", 2));

    // 257 short arguments take 514 bytes, well within the budget, so the count byte alone is what
    // wraps here.
    std::vector<std::string> wrapped(257, "y");
    EXPECT_EQ(static_cast<unsigned char>(Pack(wrapped).at(1)), 1) << "257 & 0xff";
}

TEST(StationUriOf, TheSecondArgumentOfAWellFormedMessage) {
    const std::string head = std::string("\0", 1);
    struct Case {
        const char *name;
        std::string message;
        std::optional<QString> expected;
    };
    // The count is read as a signed byte: 200 becomes -56 and 128 becomes -128, and neither
    // reaches the two arguments needed for a URI. The results keep "no URI" (nullopt) apart from
    // an empty URI, which is what a second argument dropped for its length turns into.
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"another kind", std::string("\x01\x02p\0orvi:x\0", 12), std::nullopt},
        {"only the kind byte", head, std::nullopt},
        {"program path only", head + "\x01" + "/bin/qxnav" + '\0', std::nullopt},
        {"a station URI", head + "\x02" + "/bin/qxnav" + '\0' + "orvi:x" + '\0', QString("orvi:x")},
        {"further arguments are ignored",
         head + "\x03" + "/bin/qxnav" + '\0' + "orvi:x" + '\0' + "-v" + '\0', QString("orvi:x")},
        {"count byte 200 reads as negative", head + "\xc8" + "/bin/qxnav" + '\0' + "orvi:x" + '\0',
         std::nullopt},
        {"count byte 128 reads as negative", head + "\x80" + "/bin/qxnav" + '\0' + "orvi:x" + '\0',
         std::nullopt},
        {"count 0", head + std::string("\0", 1) + "/bin/qxnav" + '\0' + "orvi:x" + '\0',
         std::nullopt},
        {"first argument without its NUL", head + "\x02" + "/bin/qxnav", std::nullopt},
        {"nothing after the first argument", head + "\x02" + "/bin/qxnav" + '\0', std::nullopt},
        // Before the fix the URI was read on past the message's end.
        {"a URI cut short ends with the message", head + "\x02" + "/bin/qxnav" + '\0' + "orvi:x",
         QString("orvi:x")},
        {"an argument past the budget arrives empty", head + "\x03" + "/bin/qxnav" + '\0' + '\0',
         QString("")},
        {"one character per byte", head + "\x02" + "p" + '\0' + "orvi:\xe9" + '\0',
         QString::fromLatin1("orvi:\xe9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StationUriOf(Bytes(c.message)), c.expected);
    }
}

} // namespace
