#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/base/error.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"

namespace pexaro::test {

// A ROOT with the single children every document carries (every naming flag at 1,
// as the old template had them), and whatever the test adds.
inline std::string MinimalDocument(const std::string& content = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"x\"?>\n<ROOT>"
           "<EXPERIENCE FEG=\"1000\" NBSESSIONS=\"0\" NOM=\"E\"><DUMMYNODEEXPE/></EXPERIENCE>"
           "<CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/><CTRLESNUM FE=\"500\"/>"
           "<FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"1\" UseNOMSESSION=\"1\" UseNUMSESSION=\"1\" "
           "UseNUMESSAI=\"1\"/>" + content + "</ROOT>\n";
}

inline std::string DataFile(const std::string& name) { return std::string(PEXARO_TEST_DATA_DIR) + "/" + name; }

class ExecOptionsTest : public ::testing::Test {
protected:
    void Load(const std::string& text) { doc_.LoadFromBytes(text, "test.dcm"); }
    void LoadFile(const std::string& path) { doc_.LoadFromFile(path); }
    TXMLROOTType Root() { return doc_.Root(); }
    // Expects the edit to be refused with the message and the document untouched.
    template <class F>
    void ExpectRefused(F&& edit, const std::string& message) {
        const std::string before = doc_.SaveToBytes();
        try {
            edit();
            ADD_FAILURE() << "not refused";
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_EQ(doc_.SaveToBytes(), before);
        EXPECT_FALSE(doc_.Modified());
    }
    TXMLSTType ST(int i) { return Root().ST().Items(i); }

    TXMLDocument doc_;
};

}  // namespace pexaro::test
