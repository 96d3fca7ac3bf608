/*
 * Decodes an analysis file held in a byte string into TAnalysisFile. Read takes four
 * '|'-terminated text tables, then a trial count and, for each trial, three indices, a file count
 * and, for each file, a channel, a frequency and a counted run of samples. Every number is a
 * four-byte little-endian word read at the shared cursor at_, so each helper call advances it and
 * the calls must stay in file order.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace pexaro::test {

// Reads an analysis file back as the programs that use it do, field by field, so
// that a test compares what they would see and not the bytes it wrote itself.
struct TAnalysisFile {
    struct File {
        int32_t Channel;
        float Frequency;
        std::vector<float> Samples;
    };
    struct Trial {
        int32_t Session, Condition, TrialType;
        std::vector<File> Files;
    };
    std::vector<std::string> Channels, Sessions, Conditions, TrialTypes;
    std::vector<Trial> Trials;
};

class TAnalysisReader {
public:
    explicit TAnalysisReader(std::string bytes) : bytes_(std::move(bytes)) {}

    TAnalysisFile Read() {
        TAnalysisFile f;
        f.Channels = Texts();
        f.Sessions = Texts();
        f.Conditions = Texts();
        f.TrialTypes = Texts();
        const int32_t trials = Int();
        for (int32_t t = 0; t < trials; ++t) {
            // Braced initialisation evaluates its elements left to right, so the three Int calls
            // read session, condition and trial type in file order.
            TAnalysisFile::Trial trial{Int(), Int(), Int(), {}};
            const int32_t files = Int();
            for (int32_t i = 0; i < files; ++i) {
                TAnalysisFile::File file{Int(), Real(), {}};
                const int32_t n = Int();
                for (int32_t k = 0; k < n; ++k) file.Samples.push_back(Real());
                trial.Files.push_back(file);
            }
            f.Trials.push_back(trial);
        }
        // Every byte must be consumed: extra data after the trials is refused even when the trials
        // themselves read cleanly.
        if (at_ != bytes_.size()) throw std::runtime_error("bytes after the last trial");
        return f;
    }

private:
    void Need(size_t n) {
        if (at_ + n > bytes_.size()) throw std::runtime_error("file too short");
    }
    int32_t Int() {
        Need(4);
        uint32_t u = 0;
        // The first byte is the lowest: bytes 01 02 00 00 give 0x0201 = 513.
        for (int i = 0; i < 4; ++i) u |= uint32_t(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return static_cast<int32_t>(u);
    }
    float Real() {
        const int32_t i = Int();
        float f;
        std::memcpy(&f, &i, 4);
        return f;
    }
    // Each text runs up to the next '|' and the bar is skipped, so two bars in a row give an empty
    // text.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        const int32_t n = Int();
        for (int32_t i = 0; i < n; ++i) {
            const size_t bar = bytes_.find('|', at_);
            if (bar == std::string::npos) throw std::runtime_error("text without '|'");
            texts.push_back(bytes_.substr(at_, bar - at_));
            at_ = bar + 1;
        }
        return texts;
    }
    std::string bytes_;
    size_t at_ = 0;
};

}  // namespace pexaro::test
