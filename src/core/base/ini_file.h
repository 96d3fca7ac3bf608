#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/encoding.h"

namespace pexaro {

// An INI file read and written the classic way: section and key names are
// case-insensitive, values are trimmed and lose enclosing quotes, a missing key
// reads as the default, "1" or any other non-zero integer reads as true.
// Writes change the file key by key: every other section, key and comment of an
// existing file stays as it was. A file that does not exist reads as empty.
class TIniFile {
public:
    explicit TIniFile(const std::string& path);
    // A file in an 8-bit code page: read into UTF-8, written back in that page.
    TIniFile(const std::string& path, TCodePage page);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return path_; }
    bool Existed() const { return existed_; }
    // What in the file could not be read as it stood, and how it was read (French,
    // each starting with its line when it has one).
    const std::vector<std::string>& Warnings() const { return warnings_; }

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    // Keys of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def = "") const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void DeleteKey(const std::string& section, const std::string& key);
    // Removes the section with all its keys.
    void EraseSection(const std::string& section);

    // Writes the file (atomically) when something changed; throws EPexaro on failure.
    void UpdateFile();

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string path_;
    TCodePage page_ = TCodePage::Utf8;
    bool existed_ = false;
    bool dirty_ = false;
    std::vector<std::string> warnings_;
};

}  // namespace pexaro
