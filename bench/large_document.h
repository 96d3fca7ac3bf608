#pragma once

#include <cstddef>
#include <string>

namespace pexaro {

class TXMLDocument;

// The size of a generated protocol. Scale k multiplies the trial types, the
// channels and the subjects by k and keeps sessions and trials per session, so
// that the file grows linearly with k and the benchmark can check linear cost.
struct TLargeDocumentShape {
    int TrialTypes = 100;
    int ChannelsPerKind = 8;
    int Subjects = 200;
    int SessionsPerSubject = 10;
    int TrialsPerSession = 100;
    int ExtraInstances = 0;  // more instances in each trial type's NORMAL block
};
TLargeDocumentShape ShapeForScale(int scale);

// Fills a document loaded from the new-document template through the typed model,
// writing every attribute the program reads, as a user's edits would.
void BuildLargeDocument(TXMLDocument& document, const TLargeDocumentShape& shape);

// A generated protocol on disk, indented like the documents users keep, removed
// when the object goes away.
class TLargeDocumentFile {
public:
    explicit TLargeDocumentFile(int scale);
    // Any shape; the tag goes into the file name.
    TLargeDocumentFile(const TLargeDocumentShape& shape, const std::string& tag);
    ~TLargeDocumentFile();
    TLargeDocumentFile(const TLargeDocumentFile&) = delete;
    TLargeDocumentFile& operator=(const TLargeDocumentFile&) = delete;

    const std::string& Path() const { return path_; }
    size_t Bytes() const { return bytes_; }
    size_t Elements() const { return elements_; }

private:
    std::string path_;
    size_t bytes_ = 0;
    size_t elements_ = 0;
};

}  // namespace pexaro
