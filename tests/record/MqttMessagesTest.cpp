// What vidava-record tells a broker: the address it is given, the topics and the payloads.
#include <gtest/gtest.h>

#include "record/MqttMessages.h"

namespace vidava::recorder {
namespace {

// One row of the URL table. An empty host means the URL must be refused; the other fields are
// compared only when it is accepted.
struct UrlCase {
  const char* name;
  std::string url;
  std::optional<std::string> host;  // nothing: refused
  int port = MqttDefaultPort;
  std::string prefix;
  std::string user = "";
  bool tls = false;
};

// The port 0 and the empty prefix are never compared, because the test returns once a refusal
// matches.
UrlCase Refused(const char* name, std::string url) {
  return {name, std::move(url), std::nullopt, 0, ""};
}

class MqttUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(MqttUrls, ReadOrRefused) {
  const std::optional<MqttTarget> target = ParseMqttUrl(GetParam().url);
  // Acceptance must match first; only then are the parsed fields compared.
  ASSERT_EQ(target.has_value(), GetParam().host.has_value());
  if (!target) return;
  EXPECT_EQ(target->host, *GetParam().host);
  EXPECT_EQ(target->port, GetParam().port);
  EXPECT_EQ(target->prefix, GetParam().prefix);
  EXPECT_EQ(target->user, GetParam().user);
  EXPECT_EQ(target->tls, GetParam().tls);
}

// Accepted rows give the default port 1883 for mqtt and 8883 for mqtts. Brackets are stripped from
// IPv6 hosts and a zone is kept. The refused rows cover a bad scheme, prefix, host, port, user and
// bracket form.
INSTANTIATE_TEST_SUITE_P(
    Table, MqttUrls,
    ::testing::Values(
        UrlCase{"DefaultPort", "mqtt://broker/plant", "broker", 1883, "plant"},
        UrlCase{"Port", "mqtt://10.0.0.5:1884/plant/hall2/bus1", "10.0.0.5", 1884,
                "plant/hall2/bus1"},
        UrlCase{"Ipv6", "mqtt://[::1]:1885/p", "::1", 1885, "p"},
        UrlCase{"Ipv6DefaultPort", "mqtt://[fe80::1]/p", "fe80::1", 1883, "p"},
        UrlCase{"Ipv6Zone", "mqtt://[fe80::1%eth0]:1884/p", "fe80::1%eth0", 1884, "p"},
        Refused("OtherScheme", "http://broker/plant"), Refused("NoPrefix", "mqtt://broker"),
        Refused("EmptyPrefix", "mqtt://broker/"), Refused("TrailingSlash", "mqtt://broker/plant/"),
        Refused("EmptyLevel", "mqtt://broker/plant//bus1"),
        Refused("Wildcard", "mqtt://broker/plant/#"),
        Refused("PlusWildcard", "mqtt://broker/+/bus1"), Refused("NoHost", "mqtt://:1883/plant"),
        Refused("PortZero", "mqtt://broker:0/plant"),
        Refused("PortHigh", "mqtt://broker:65536/plant"),
        Refused("PortText", "mqtt://broker:mqtt/plant"),
        Refused("Ipv6Unclosed", "mqtt://[::1/plant"),
        Refused("ColonsWithoutBrackets", "mqtt://fe80::1/plant"),
        UrlCase{"User", "mqtt://rec-1@broker/plant", "broker", 1883, "plant", "rec-1"},
        UrlCase{"TlsDefaultPort", "mqtts://broker/plant", "broker", 8883, "plant", "", true},
        UrlCase{"TlsUserPort", "mqtts://rec@[::1]:9883/p", "::1", 9883, "p", "rec", true},
        Refused("PasswordInAddress", "mqtt://rec:pw@broker/plant"),
        Refused("EmptyUser", "mqtt://@broker/plant"),
        Refused("SysPrefix", "mqtt://broker/$SYS/plant"),
        Refused("ControlInPrefix", std::string("mqtt://broker/pl\0nt", 19)),
        Refused("Ipv6Junk", "mqtt://[::1]x/plant"),
        Refused("NameInBrackets", "mqtt://[broker]/plant"),
        Refused("NoIpv6InBrackets", "mqtt://[fe80e-1s%t-h0]/plant"),
        Refused("EmptyZone", "mqtt://[fe80::1%]/plant")),
    [](const auto& info) { return info.param.name; });

// Each topic is the prefix, a slash, then the name; station topics put the address between the
// prefix and the field.
TEST(MqttMessages, TopicsSitUnderThePrefix) {
  const MqttTarget target{.host = "broker", .port = 1883, .prefix = "plant/bus1"};
  EXPECT_EQ(StatusTopic(target), "plant/bus1/status");
  EXPECT_EQ(CycleTopic(target), "plant/bus1/cycle");
  EXPECT_EQ(StationTopic(target, 254, "pv"), "plant/bus1/254/pv");
}

// Only prefix/address/field with a known field gives an address. The refused topics show that
// "temp" is not a field and that bus10 is not the prefix bus1. They also show that a non-digit, an
// empty or a zero address is refused, as is an extra level.
TEST(MqttMessages, StationTopicsAreKnownByTheirAddress) {
  const MqttTarget target{.host = "broker", .port = 1883, .prefix = "plant/bus1"};
  EXPECT_EQ(StationOfTopic(target, "plant/bus1/7/state"), 7);
  EXPECT_EQ(StationOfTopic(target, "plant/bus1/254/pv"), 254);
  EXPECT_EQ(StationOfTopic(target, "plant/bus1/3/unit"), 3);
  for (const char* other :
       {"plant/bus1/status", "plant/bus1/cycle", "plant/bus1/7/temp", "plant/bus10/7/pv",
        "plant/bus1/x/pv", "plant/bus1//pv", "plant/bus1/0/pv", "plant/bus1/7/pv/x"})
    EXPECT_EQ(StationOfTopic(target, other), std::nullopt) << other;
}

// The text shows the scheme, the user, the host and the effective port, but no prefix; an IPv6
// host gets its brackets back. The client id is "vidava-record-", the host name, "-", then the
// prefix.
TEST(MqttMessages, AddressForMessagesNamesSchemeUserAndPortButNoSecret) {
  EXPECT_EQ(MqttUrlText(*ParseMqttUrl("mqtts://rec@broker/plant")), "mqtts://rec@broker:8883");
  EXPECT_EQ(MqttUrlText(*ParseMqttUrl("mqtt://[::1]/plant")), "mqtt://[::1]:1883");
  EXPECT_EQ(MqttClientId("plantpc", *ParseMqttUrl("mqtt://broker/plant/bus1")),
            "vidava-record-plantpc-plant/bus1");
}

TEST(MqttMessages, TimeCarriesItsDateAndOffset) {
  const QDate date(2026, 3, 9);
  const QTime time(7, 5, 3);
  EXPECT_EQ(IsoLocalTime(QDateTime(date, time, Qt::OffsetFromUTC, 3600)),
            "2026-03-09T07:05:03+01:00");
  // -(3 * 3600 + 30 * 60) is -12600 seconds, which is written as -03:30.
  EXPECT_EQ(IsoLocalTime(QDateTime(date, time, Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60))),
            "2026-03-09T07:05:03-03:30");
  EXPECT_EQ(IsoLocalTime(QDateTime(date, time, Qt::UTC)), "2026-03-09T07:05:03+00:00");
  // Local time says its own offset, whatever the machine's zone.
  const QDateTime local(date, time);
  EXPECT_TRUE(IsoLocalTime(local).starts_with("2026-03-09T07:05:03"));
  // 25 characters: 19 for the date and time and 6 for a ±hh:mm offset.
  EXPECT_EQ(IsoLocalTime(local).size(), 25u);
}

TEST(MqttMessages, CycleObjectHasEveryStationAndNullForOneWithoutValues) {
  const QDateTime time(QDate(2026, 12, 13), QTime(8, 15, 0), Qt::OffsetFromUTC, 3600);
  // Values are tenths: 250 becomes 25.0, -125 becomes -12.5 and -32768 becomes -3276.8. Stations
  // are keyed by their address as a string, a station without a pv is null, and the interval is
  // passed through unchanged.
  EXPECT_EQ(CyclePayload(time, 5,
                         {{1, 250, 300, std::nullopt},
                          {2, -125, 0, std::nullopt},
                          {17, std::nullopt, std::nullopt, std::nullopt}}),
            "{\"time\": \"2026-12-13T08:15:00+01:00\", \"interval\": 5, \"stations\": "
            "{\"1\": {\"pv\": 25.0, \"sv\": 30.0}, \"2\": {\"pv\": -12.5, \"sv\": 0.0}, "
            "\"17\": null}}");
  EXPECT_EQ(CyclePayload(time, 120, {{3, -5, -32768, std::nullopt}}),
            "{\"time\": \"2026-12-13T08:15:00+01:00\", \"interval\": 120, \"stations\": "
            "{\"3\": {\"pv\": -0.5, \"sv\": -3276.8}}}");
}

// A unit goes only with a station's values, and only where the station told it.
TEST(MqttMessages, CycleObjectCarriesTheUnitsTheStationsTold) {
  const QDateTime time(QDate(2026, 12, 13), QTime(8, 15, 0), Qt::OffsetFromUTC, 3600);
  // Station 4 told Celsius but has no values, so it is null and its unit is dropped; station 3
  // told no unit, so its object has none.
  EXPECT_EQ(CyclePayload(time, 5,
                         {{1, 250, 300, TemperatureUnit::Celsius},
                          {2, 1532, 1600, TemperatureUnit::Fahrenheit},
                          {3, 200, 300, std::nullopt},
                          {4, std::nullopt, std::nullopt, TemperatureUnit::Celsius}}),
            "{\"time\": \"2026-12-13T08:15:00+01:00\", \"interval\": 5, \"stations\": "
            "{\"1\": {\"pv\": 25.0, \"sv\": 30.0, \"unit\": \"\u00b0C\"}, "
            "\"2\": {\"pv\": 153.2, \"sv\": 160.0, \"unit\": \"\u00b0F\"}, "
            "\"3\": {\"pv\": 20.0, \"sv\": 30.0}, \"4\": null}}");
}

struct LampsCase {
  const char* name;
  uint16_t lamps;
  std::optional<TemperatureUnit> unit;
};

class StatusLampsUnit : public ::testing::TestWithParam<LampsCase> {};

TEST_P(StatusLampsUnit, OnlyOneLitUnitLampNamesAUnit) {
  // By the table, 0x08 alone names Celsius and 0x04 alone names Fahrenheit. 0x74 and 0x88 each set
  // exactly one of the two, 0xF3 sets neither and 0x0C sets both; the other bits are ignored.
  EXPECT_EQ(UnitOfStatusLamps(GetParam().lamps), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Lamps, StatusLampsUnit,
    ::testing::Values(LampsCase{"Celsius", 0x08, TemperatureUnit::Celsius},
                      LampsCase{"FahrenheitWithOutputAndAlarms", 0x74, TemperatureUnit::Fahrenheit},
                      LampsCase{"CelsiusWithAutoTuning", 0x88, TemperatureUnit::Celsius},
                      LampsCase{"NeitherLamp", 0xF3, std::nullopt},
                      LampsCase{"BothLamps", 0x0C, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusLampsUnit, SymbolsAreUtf8) {
  // The degree sign is the two UTF-8 bytes C2 B0. The literal is split so that "C" and "F" are not
  // read as more hex digits of the \xb0 escape.
  EXPECT_EQ(UnitSymbol(TemperatureUnit::Celsius),
            "\xc2\xb0"
            "C");
  EXPECT_EQ(UnitSymbol(TemperatureUnit::Fahrenheit),
            "\xc2\xb0"
            "F");
}

}  // namespace
}  // namespace vidava::recorder
