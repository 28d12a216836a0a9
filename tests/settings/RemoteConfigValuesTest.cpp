// How a configuration body and its values read.
#include "settings/RemoteConfigValues.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

namespace rc = remoteconfig;

TEST(RemoteConfigBody, OnlyATopLevelObjectWithoutRepeatedKeysIsTaken) {
    const struct {
        const char *body;
        bool taken;
    } rows[] = {
        {R"({"aft_on": 1})", true},
        {"{}", true},
        {R"({"a": {"b": 1}, "c": [{"b": 2}, {"b": 3}]})", true},
        {R"({"k\"ey": 1, "k": 2})", true},
        {"[1, 2]", false},
        {R"("text")", false},
        {"", false},
        {R"({"aft_on": 1} trailing)", false},
        {R"({"a": 1, "a": 2})", false},
        {R"({"a": [1], "\u0061": [2]})", false},
        {R"({"x": {"a": {}, "a": {}}})", false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(rc::ParseBody(row.body).has_value(), row.taken) << row.body;
    }
}

TEST(RemoteConfigValues, TextFlagNumberAndPortRules) {
    const QJsonArray values =
        QJsonDocument::fromJson(R"([true, false, 1, 0, "1", null, 5060.5, -1, 70000, 5060,
                                    4294967297, [1], {"a": 1}, "x"])")
            .array();
    const struct {
        int flag, number, literal, port;
    } expected[] = {{1, 0, 1, 0},        {0, 0, 0, 0},    {1, 1, 1, 1},        {0, 0, 0, 0},
                    {0, 0, 0, 0},        {0, 0, 0, 0},    {0, 0, 0, 0},        {1, -1, -1, 0},
                    {1, 70000, 70000, 0}, {1, 5060, 5060, 5060}, {0, 0, 0, 0}, {0, 0, 0, 0},
                    {0, 0, 0, 0},        {0, 0, 0, 0}};
    ASSERT_EQ(values.size(), int(std::size(expected)));
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonValue v = values.at(i);
        EXPECT_EQ(rc::Flag(v) ? 1 : 0, expected[i].flag);
        EXPECT_EQ(rc::Number(v), expected[i].number);
        EXPECT_EQ(rc::NumberOrLiteral(v), expected[i].literal);
        EXPECT_EQ(rc::Port(v).value_or(0), expected[i].port);
        EXPECT_EQ(rc::Text(v), v.isString() ? v.toString() : QString());
    }
    EXPECT_TRUE(rc::FitsCredential(QString::fromUtf8("Jos\u00e9 \u00ff")));
    EXPECT_FALSE(rc::FitsCredential(QString::fromUtf8("\u03a9mega")));
}

} // namespace
