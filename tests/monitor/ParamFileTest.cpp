// The parameter file: the 17-line text, the looser reading, and the file on disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <numeric>

#include "monitor/ParamFile.h"
#include "monitor/ParamFileStore.h"

namespace vidava::monitor {
namespace {

// Entry i holds (i * 7 + 3) mod 256: entry 0 is 0x03, entry 15 is 108 = 0x6C, entry 240 is 1683
// mod 256 = 0x93 and entry 255 is 0xFC. Because 7 is odd, each of the 256 byte values occurs once,
// so a swapped or shifted entry changes the text.
ParamBytes Counting() {
  ParamBytes bytes;
  for (int i = 0; i < ParamEntries; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

ParamFileParser Parse(std::string_view text) {
  ParamFileParser parser;
  parser.Feed(text);
  return parser;
}

TEST(ParamFileFormatTest, SeventeenLinesOfFixedWidthWithTheMarkerLast) {
  for (const int marker : {0xFF, 0x00}) {
    const std::string text = FormatParamFile(Counting(), marker);
    // Each entry line is 16 pairs of two digits, each followed by two blanks, then CRLF: 16 * 4 +
    // 2 = 66 characters. The tail from 15 * 66 holds the last entry line and the four-character
    // marker line, so the checks fix the size at 15 * 66 + 70 = 1060.
    ASSERT_EQ(text.size(), ParamFileBytes);
    EXPECT_EQ(text.substr(0, 66),
              "03  0A  11  18  1F  26  2D  34  3B  42  49  50  57  5E  65  6C  \r\n");
    EXPECT_EQ(text.substr(15 * 66),
              "93  9A  A1  A8  AF  B6  BD  C4  CB  D2  D9  E0  E7  EE  F5  FC  \r\n" +
                  std::string(marker ? "FF" : "00") + "\r\n");
  }
}

TEST(ParamFileFormatTest, ReadsBackWhatItWrites) {
  for (const int marker : {0xFF, 0x00}) {
    const std::string text = FormatParamFile(Counting(), marker);
    const ParamFileParser parsed = Parse(text);
    // The marker counts as one more pair after the 256 entries and lands at
    // Values()[ParamEntries], so passing it back as the marker must rebuild the identical text.
    EXPECT_EQ(parsed.Pairs(), ParamPairs);
    EXPECT_TRUE(parsed.AllHex());
    ParamBytes back;
    std::copy_n(parsed.Values().begin(), ParamEntries, back.begin());
    EXPECT_EQ(FormatParamFile(back, parsed.Values()[ParamEntries]), text);
  }
}

TEST(ParamFileFormatTest, OneLineWithSingleBlanksReadsLikeSeventeenLines) {
  std::string text = FormatParamFile(Counting(), 0xFF);
  std::string oneLine;
  for (const char c : text) {
    const bool separator = c == ' ' || c == '\r' || c == '\n';
    if (!separator) oneLine += c;
    // A blank goes after every second digit that is kept. After "03" the length is 2, and after
    // "03 0A" it is 5, so each pair takes three characters and the 257 pairs, marker included,
    // make 771.
    if (!separator && oneLine.size() % 3 == 2) oneLine += ' ';
  }
  ASSERT_EQ(oneLine.size(), 257u * 3);
  const ParamFileParser lines = Parse(text), single = Parse(oneLine);
  EXPECT_EQ(single.Pairs(), ParamPairs);
  EXPECT_EQ(single.Values(), lines.Values());
}

// Pairs in "0123..." order: the value of pair k is k mod 256.
std::string PairsText(int count, const char* separator) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    static const char* digits = "0123456789ABCDEF";
    // k = 300 gives digits[2] and digits[12], which is "2C", the same as 300 mod 256 = 44 = 0x2C.
    text += {digits[(k >> 4) & 15], digits[k & 15]};
    text += separator;
  }
  return text;
}

// first is compared only when allHex holds, and only for as many values as it lists.
struct ParseCase {
  const char* name;
  std::string text;
  int pairs;
  bool allHex;
  std::vector<int> first;  // expected leading values
};

class ParamFileParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParamFileParseTest, CountsPairsAndKeepsTheirValues) {
  const ParseCase& c = GetParam();
  const ParamFileParser parsed = Parse(c.text);
  EXPECT_EQ(parsed.Pairs(), c.pairs);
  EXPECT_EQ(parsed.AllHex(), c.allHex);
  if (!c.allHex) return;
  for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(parsed.Values()[i], c.first[i]) << i;
}

// The cases pin the reading rules. Blank, CR and LF separate in runs of any length, and a tab does
// not. A pair is two characters, and a third character before a separator is dropped, as is a lone
// one. Case does not matter, and counting stops at 258, one past a full file, however long the
// text is.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParamFileParseTest,
    ::testing::Values(ParseCase{"OneLineOf257", PairsText(257, " "), 257, true, {0x00, 0x01, 0x02}},
                      ParseCase{"ShortBy256", PairsText(256, "  "), 256, true, {0x00, 0x01}},
                      ParseCase{"LongBy258", PairsText(258, "\r\n"), 258, true, {0x00, 0x01}},
                      ParseCase{"LongPairsOnlyCounted", PairsText(1000, " "), 258, true, {0x00}},
                      ParseCase{"ThirdCharacterDropped", "ABC 12", 2, true, {0xAB, 0x12}},
                      ParseCase{"FourCharactersMakeTwoPairs", "ABCD", 2, true, {0xAB, 0xCD}},
                      ParseCase{"LoneCharacterDropped", "7 12\r\n", 1, true, {0x12}},
                      ParseCase{"LowerCaseIsHex", "ab 0f Fe", 3, true, {0xAB, 0x0F, 0xFE}},
                      ParseCase{
                          "AnySeparatorRun", " \r\n 01\n\n\r 02  \r\n", 2, true, {0x01, 0x02}},
                      ParseCase{"NotHexAtAll", "01 G1 03", 3, false, {}},
                      ParseCase{"SignIsNotHex", "01 -1", 2, false, {}},
                      ParseCase{"TabIsNoSeparator", "01\t02", 2, false, {}},
                      ParseCase{"Empty", "", 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamFileParseTest, PiecesJoinAcrossAnyBoundary) {
  const std::string text = FormatParamFile(Counting(), 0xFF);
  const ParamFileParser whole = Parse(text);
  // Cuts of 1 to 79 characters split pairs, blank runs and CRLFs at every position within a
  // 66-character line, so the parser must carry a half-read pair from one Feed to the next. substr
  // shortens the last piece.
  for (size_t cut = 1; cut < 80; ++cut) {
    ParamFileParser pieces;
    for (size_t at = 0; at < text.size(); at += cut)
      pieces.Feed(std::string_view(text).substr(at, cut));
    ASSERT_EQ(pieces.Pairs(), whole.Pairs()) << cut;
    ASSERT_EQ(pieces.Values(), whole.Values()) << cut;
  }
}

class ParamFileStoreTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // A file that cannot be opened reads as "<missing>", which matches no expected text or size, so
  // such a check fails instead of passing on empty content.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir_;
  std::vector<int> progress_;
  std::function<void(int)> record_ = [this](int n) { progress_.push_back(n); };
};

TEST_F(ParamFileStoreTest, SavedFileHoldsExactlyTheText) {
  const QString path = Path("station.txt");
  ASSERT_EQ(SaveParamFile(path, Counting(), 0xFF, record_), QString());
  EXPECT_EQ(Read(path).toStdString(), FormatParamFile(Counting(), 0xFF));
  // One step per line of entries, ending on the last entry.
  ASSERT_EQ(progress_.size(), 16u);
  // There are sixteen lines of sixteen entries, so the first line ends at entry 15 and the last at
  // entry 255.
  EXPECT_EQ(progress_.front(), 15);
  EXPECT_EQ(progress_.back(), 255);

  const ParamFileContent read = ReadParamFile(path, [](int) {});
  EXPECT_EQ(read.error, QString());
  EXPECT_EQ(read.parsed.Pairs(), ParamPairs);
  EXPECT_EQ(read.parsed.Values()[ParamEntries], 0xFF);
}

TEST_F(ParamFileStoreTest, SaveReplacesAnEarlierFileWhole) {
  const QString path = Path("station.txt");
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  // 5000 bytes is far more than the 1060 of a saved text, so the exact size afterwards shows that
  // the old tail was cut off and not just partly overwritten.
  earlier.write(QByteArray(5000, 'x'));
  earlier.close();
  ASSERT_EQ(SaveParamFile(path, Counting(), 0, [](int) {}), QString());
  EXPECT_EQ(Read(path).size(), static_cast<qsizetype>(ParamFileBytes));
}

TEST_F(ParamFileStoreTest, SaveWhereNoFileCanBeMadeReportsTheError) {
  // A plain file used as the folder makes the path impossible to create whatever the permissions
  // are, root included.
  const QString notAFolder = Path("plain");
  QFile plain(notAFolder);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString error = SaveParamFile(notAFolder + "/station.txt", Counting(), 0, [](int) {});
  EXPECT_TRUE(error.contains("station.txt")) << error.toStdString();
}

// Lowers this process's file size limit, so a write fails half way even for root.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered and the hard one is kept, so the destructor can raise it back
  // without privilege. The earlier limits are saved first for that.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of ending the process
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(ParamFileStoreTest, FailedSaveLeavesTheEarlierFileIntact) {
  const QString path = Path("station.txt");
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  QString error;
  {
    // 100 bytes is below the 1060 of a full text, so the write stops part way. The inner block
    // ends the limit before the checks run.
    FileSizeLimit limit(100);
    error = SaveParamFile(path, Counting(), 0, [](int) {});
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Read(path), QByteArray("earlier"));
  // A single entry in the folder means the failed save left no partial or extra file behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"station.txt"});
}

TEST_F(ParamFileStoreTest, ReadingAMissingFileReportsTheError) {
  const ParamFileContent read = ReadParamFile(Path("none.txt"), [](int) {});
  EXPECT_TRUE(read.error.contains("none.txt"));
  EXPECT_EQ(read.parsed.Pairs(), 0);
}

}  // namespace
}  // namespace vidava::monitor
