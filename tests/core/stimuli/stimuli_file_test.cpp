// Stimulus sets and their .dat files: layout, round trip, resizing,
// imports, and the files that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/stimuli/stimuli.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

using test::TempDirTest;
// Each test gets its own temporary directory from TempDirTest, whose Path builds file names inside
// it and whose Entries lists what is left there.
class StimuliFile : public TempDirTest {};

// Binary mode keeps the bytes as given, so "\r\n" and raw numbers reach the file untranslated; the
// temporary stream is flushed and closed at the end of the statement.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// These copy the value's bytes as held in memory, so the expected fields use the same byte order
// as the code that writes the file, with no conversion on either side.
std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Double(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// The sample count is frequency times duration in milliseconds over 1000, truncated, plus one:
// 1000 Hz over 10 ms gives 10 + 1 = 11, and a zero duration still gives one sample.
TEST(StimulusSampleCount, TruncPlusOne) {
    EXPECT_EQ(StimulusSampleCount(1000, 0), 1u);
    EXPECT_EQ(StimulusSampleCount(1000, 10), 11u);
    EXPECT_EQ(StimulusSampleCount(1000, 10.9), 11u);  // 10.9 samples' worth: trunc
    // 333 Hz over 10 ms is 3.33 samples, truncated to 3, plus one gives 4.
    EXPECT_EQ(StimulusSampleCount(333, 10), 4u);      // 3.33
    EXPECT_THROW(StimulusSampleCount(1000, -1), EPexaro);
    EXPECT_THROW(StimulusSampleCount(1e9, 1e9), EPexaro);  // far beyond the limit: refused, not allocated
}

// The divisor is FEG over the frequency, truncated. The loop checks 5000 pairs to confirm that a
// frequency made as feg / d gives back exactly d, so rounding in the division never lands just
// under a whole number and loses one.
TEST(StimulusDivisor, WholeQuotientsSurviveTheDivision) {
    for (int feg : {1000, 3000, 10000, 44100, 100000})
        for (int d = 1; d <= 1000; ++d)
            ASSERT_EQ(StimulusDivisor(feg, static_cast<double>(feg) / d), d) << feg << " / " << d;
    // 1000 / 300 = 3.33, which truncates to 3.
    EXPECT_EQ(StimulusDivisor(1000, 300), 3);  // 3.33: truncated
    // A frequency above FEG would give a quotient below one, which would truncate to a divisor of
    // zero.
    EXPECT_THROW(StimulusDivisor(1000, 2000), EPexaro);  // faster than FEG
}

// The header is FEG (int32), duration (double) and stimulus count (int32). Each stimulus then has
// its name ended by "\r\n" and an int32 divisor, and the samples are 8-byte doubles.
TEST_F(StimuliFile, ZeroDurationSetHasOneSampleAndTheDescribedSize) {
    TStimuli set;
    set.AddStimulus("Moteur", 500);
    const std::string path = Path("s.dat");
    set.SaveToFile(path, 1000);
    const std::string bytes = ReadFileBytes(path);
    // Worked size: 16 bytes of header, plus 8 for "Moteur\r\n" and 4 for the divisor, plus one
    // 8-byte sample, gives 36 bytes.
    EXPECT_EQ(bytes.size(), 4u + 8 + 4 + (6 + 2 + 4) + 8);
    EXPECT_EQ(bytes.substr(0, 4), Int32(1000));
    EXPECT_EQ(bytes.substr(4, 8), Double(0));
    EXPECT_EQ(bytes.substr(12, 4), Int32(1));
    EXPECT_EQ(bytes.substr(16, 8), "Moteur\r\n");
    EXPECT_EQ(bytes.substr(24, 4), Int32(2));  // 1000 / 500
}

TEST_F(StimuliFile, RoundTripKeepsNamesOrderFrequenciesDurationAndValues) {
    TStimuli set;
    set.SetDuration(20);
    TStimulus& a = set.AddStimulus("Moteur", 1000);
    TStimulus& b = set.AddStimulus("Vanne", 500);
    // At FEG 10000, the frequency 3333.33 is stored as divisor 3. EXPECT_DOUBLE_EQ below then
    // needs the frequency read back, 10000 / 3, to match the original.
    TStimulus& c = set.AddStimulus("Eté", 10000.0 / 3);  // divisor 3, accented name
    // The three stimuli get different value patterns, so values that end up in the wrong stimulus
    // or the wrong order show up. Over 20 ms the stimuli hold 21, 11 and 67 samples.
    for (size_t i = 0; i < a.Count(); ++i) a.Values[i] = 0.5 * static_cast<double>(i) - 3;
    for (size_t i = 0; i < b.Count(); ++i) b.Values[i] = static_cast<double>(i % 2);
    for (size_t i = 0; i < c.Count(); ++i) c.Values[i] = 1e-3 * static_cast<double>(i);
    const std::string path = Path("rt.dat");
    set.SaveToFile(path, 10000);
    // The save leaves only the target file in the directory.
    EXPECT_EQ(Entries().size(), 1u);  // no temporary left behind

    // The constructor loads the file, and the set it builds counts as unmodified.
    const TStimuli back(path);
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(back.FileFeg, 10000);
    EXPECT_EQ(back.Duration, 20);
    ASSERT_EQ(back.Count(), 3u);
    const TStimulus* originals[] = {&a, &b, &c};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(back.Item(k).Name, originals[k]->Name);
        EXPECT_DOUBLE_EQ(back.Item(k).Frequency, originals[k]->Frequency);
        EXPECT_EQ(back.Item(k).Values, originals[k]->Values);
        // Loading leaves every stimulus hidden.
        EXPECT_FALSE(back.Item(k).Visible);
    }
    // Saved again, the bytes are the same.
    back.SaveToFile(Path("rt2.dat"), 10000);
    // Saving the loaded set gives the same bytes again, so loading and saving loses nothing.
    EXPECT_EQ(ReadFileBytes(Path("rt2.dat")), ReadFileBytes(path));
}

// SetDuration resizes every stimulus to the sample count of the new duration. Growing pads the end
// with zeros and shrinking cuts from the end.
TEST(StimuliDuration, GrowsWithZerosAndShrinksFromTheEnd) {
    TStimuli set;
    set.SetDuration(10);
    TStimulus& s = set.AddStimulus("X", 1000);
    ASSERT_EQ(s.Count(), 11u);
    for (size_t i = 0; i < s.Count(); ++i) s.Values[i] = static_cast<double>(i + 1);
    // Modified is cleared here so that the next check shows SetDuration sets it itself.
    set.Modified = false;
    set.SetDuration(20);
    EXPECT_TRUE(set.Modified);
    // 20 ms at 1000 Hz gives 21 samples, and the 10 new ones are zeros.
    ASSERT_EQ(s.Count(), 21u);
    for (size_t i = 11; i < 21; ++i) EXPECT_EQ(s.Values[i], 0);
    set.SetDuration(10);
    ASSERT_EQ(s.Count(), 11u);
    // After shrinking back to 11 samples, the last one still holds its original value 11, so the
    // first samples were kept rather than the zeros.
    EXPECT_EQ(s.Values[10], 11);
    // A negative duration is refused and changes nothing.
    EXPECT_THROW(set.SetDuration(-5), EPexaro);
    EXPECT_EQ(set.Duration, 10);
    EXPECT_EQ(s.Count(), 11u);
}

// With two stimuli of the same name, FindStimulus returns the one added last. Matching is
// case-sensitive, and once that one is removed the earlier stimulus is found again.
TEST(StimuliSet, FindReturnsTheLastOfTheNameAndRemoveDestroys) {
    TStimuli set;
    TStimulus& first = set.AddStimulus("A", 100);
    TStimulus& second = set.AddStimulus("A", 200);
    EXPECT_EQ(set.FindStimulus("A"), &second);
    EXPECT_EQ(set.FindStimulus("a"), nullptr);
    set.RemoveStimulus(&second);
    EXPECT_EQ(set.FindStimulus("A"), &first);
    EXPECT_EQ(set.Count(), 1u);
}

TEST_F(StimuliFile, TextImportFillsZerosIgnoresExtraLinesAndBinarisesDigital) {
    TStimuli set;
    // 4 ms at 1000 Hz gives 4 + 1 = 5 samples, which sets how many lines are read.
    set.SetDuration(4);  // 5 samples at 1000 Hz
    TStimulus& s = set.AddStimulus("X", 1000);
    // CRLF and LF line ends are both accepted, and a comma works as the decimal separator, so
    // "3,25" reads as 3.25.
    Write(Path("short.txt"), "1.5\r\n-2\n3,25\n");
    s.ImportText(Path("short.txt"));
    // The file has fewer lines than samples, so the remaining samples are set to zero.
    EXPECT_EQ(s.Values, (std::vector<double>{1.5, -2, 3.25, 0, 0}));
    // Only as many lines as there are samples are read. The sixth line and the non-numeric one
    // after it are never parsed, so they cannot cause a refusal.
    Write(Path("long.txt"), "1\n2\n3\n4\n5\n6\nnot a number\n");
    s.ImportText(Path("long.txt"));
    EXPECT_EQ(s.Values, (std::vector<double>{1, 2, 3, 4, 5}));

    TStimulus& d = set.AddStimulus("D", 1000);
    // For this kind, each imported value becomes 0 or 1: 0.4 gives 0, while 1.0 and 2.5 both give
    // 1.
    d.Kind = "num";
    Write(Path("num.txt"), "0.4\n1.0\n2.5\n");
    d.ImportText(Path("num.txt"));
    EXPECT_EQ(d.Values, (std::vector<double>{0, 1, 1, 0, 0}));
}

TEST_F(StimuliFile, TextImportRefusesStrayColumnsAndBadNumbersWithoutChangingAnything) {
    TStimuli set;
    set.SetDuration(4);
    TStimulus& s = set.AddStimulus("X", 1000);
    // Filling the samples with 9 makes any partial write from a refused import visible.
    s.Values = {9, 9, 9, 9, 9};
    // Each row pairs a file's content with a fragment that the French error message must contain.
    const struct {
        const char* content;
        const char* expected;
    } rows[] = {
        {"1\n2 3\n", "La ligne 2"},         // a second column
        {"1\n2\t3\n", "plusieurs colonnes"},
        {"1;2\n", "plusieurs colonnes"},
        {"1,5,2\n", "plusieurs colonnes"},  // commas as column separators
        {"1.5,2\n", "plusieurs colonnes"},
        {"1\nabc\n", "n'est pas une valeur en virgule flottante correcte"},
        {"1\n\n2\n", "est vide"},
    };
    // Every row must be refused with an EPexaro whose message holds the expected fragment, and the
    // samples must be left exactly as they were. A comma in "1,5,2" or "1.5,2" counts as a column
    // separator.
    for (const auto& row : rows) {
        Write(Path("bad.txt"), row.content);
        try {
            s.ImportText(Path("bad.txt"));
            ADD_FAILURE() << "accepted: " << row.content;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(s.Values, (std::vector<double>{9, 9, 9, 9, 9})) << row.content;
    }
    // A file that does not exist is refused the same way.
    EXPECT_THROW(s.ImportText(Path("absent.txt")), EPexaro);
}

TEST_F(StimuliFile, BinaryImportFromARecordedSauFile) {
    TStimuli set;
    set.SetDuration(4);
    TStimulus& s = set.AddStimulus("X", 1000);
    WriteSauFile(Path("r.sau"), std::vector<float>{0.5f, -1.0f, 2.0f});
    s.Gain = 2;
    s.Offset = 1;
    // Each value read is multiplied by Gain and then Offset is added: 0.5·2+1 = 2, −1·2+1 = −1,
    // 2·2+1 = 5. The two samples the file does not cover stay zero.
    s.ImportBinary(Path("r.sau"));
    EXPECT_EQ(s.Values, (std::vector<double>{2, -1, 5, 0, 0}));
    // 10 bytes: two whole values, the rest zeros.
    std::string bytes = SauBytes(std::vector<float>{3, 4, 5}.data(), 3).substr(0, 10);
    Write(Path("ten.sau"), bytes);
    // The comma operator resets both settings in one statement, so the next import keeps the raw
    // values.
    s.Gain = 1, s.Offset = 0;
    s.ImportBinary(Path("ten.sau"));
    // The bytes after the last whole value are dropped, and the samples they would have filled are
    // zeros.
    EXPECT_EQ(s.Values, (std::vector<double>{3, 4, 0, 0, 0}));
    // Extension (inspection): the stimulus grows to the file.
    TStimulus e("E", 1000, 0);
    // With the second argument true, the stimulus is resized to the three values in the file. With
    // this stimulus's gain and offset, the values come through unchanged.
    e.ImportBinary(Path("r.sau"), true);
    EXPECT_EQ(e.Values, (std::vector<double>{0.5, -1, 2}));
}

class BadFile : public TempDirTest {
protected:
    // Builds a valid file to corrupt: stimulus A at 1000 Hz with 11 samples and stimulus B at 500
    // Hz with 6 samples, over 10 ms at FEG 1000. That is 16 + 7 + 7 + 17·8 = 166 bytes.
    std::string Good() {
        TStimuli set;
        set.SetDuration(10);
        set.AddStimulus("A", 1000);
        set.AddStimulus("B", 500);
        set.SaveToFile(Path("good.dat"), 1000);
        return ReadFileBytes(Path("good.dat"));
    }
    // Returns the error message, or "" if the file was accepted. On a refusal the set must hold no
    // stimuli, so a load either takes the whole file or nothing.
    std::string Refusal(const std::string& bytes) {
        Write(Path("bad.dat"), bytes);
        TStimuli set;
        try {
            set.LoadFromFile(Path("bad.dat"));
        } catch (const EPexaro& e) {
            EXPECT_EQ(set.Count(), 0u);
            return e.what();
        }
        return "";
    }
};

TEST_F(BadFile, TruncatedFilesAreRefusedAtEveryLength) {
    const std::string good = Good();
    // Every shorter prefix, from empty up to 165 bytes, must be refused, while the full 166 bytes
    // must load.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_NE(Refusal(good.substr(0, n)), "") << "length " << n;
    EXPECT_EQ(Refusal(good), "");
}

TEST_F(BadFile, AnotherChannelCountIsRefused) {
    std::string fewer = Good();
    // The stimulus count is the int32 at offset 12.
    fewer.replace(12, 4, Int32(1));  // says one stimulus, holds two
    EXPECT_NE(Refusal(fewer).find("autre nombre de canaux"), std::string::npos);
    std::string more = Good();
    more.replace(12, 4, Int32(3));
    EXPECT_NE(Refusal(more), "");
    // Eight spare bytes after the last stimulus are reported as extra bytes rather than ignored.
    std::string extra = Good() + std::string(8, '\0');  // a sample too many
    EXPECT_NE(Refusal(extra).find("octets de plus"), std::string::npos);
}

TEST_F(BadFile, HugeDeclaredSizesAreRefusedBeforeAnyAllocation) {
    std::string huge = Good();
    // The count is refused and named in the message before any stimulus is allocated.
    huge.replace(12, 4, Int32(2000000000));
    EXPECT_NE(Refusal(huge).find("annonce 2000000000 stimuli"), std::string::npos);
    std::string longDuration = Good();
    // The duration is the double at offset 4, so this sets it to 10^15 ms.
    longDuration.replace(4, 8, Double(1e15));  // 10^15 samples per channel
    EXPECT_NE(Refusal(longDuration).find("plus d'échantillons"), std::string::npos);
    std::string negative = Good();
    negative.replace(4, 8, Double(-1));
    EXPECT_NE(Refusal(negative), "");
    std::string zeroFeg = Good();
    zeroFeg.replace(0, 4, Int32(0));
    EXPECT_NE(Refusal(zeroFeg), "");
    std::string zeroDivisor = Good();
    zeroDivisor.replace(19, 4, Int32(0));  // "A\r\n" then the divisor at 19
    EXPECT_NE(Refusal(zeroDivisor).find("pas d'échantillonnage"), std::string::npos);
    // A header for one stimulus followed by a name that never reaches "\r\n" is reported as
    // truncated.
    std::string noEnd = Int32(1000) + Double(0) + Int32(1) + std::string(20, 'x');
    EXPECT_NE(Refusal(noEnd).find("tronqué"), std::string::npos);
}

}  // namespace
}  // namespace pexaro
