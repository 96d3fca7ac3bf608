/*
 * Builds test inputs: the full text of a document wrapped around the content a test supplies, and
 * the path of a file in the test data directory. Tests add their elements through MinimalDocument,
 * and these elements become the last children of ROOT.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/base/files.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "support/temp_dir.h"

namespace pexaro::test {

// A ROOT with the single children every document carries, and whatever the test adds.
inline std::string MinimalDocument(const std::string& content = "", int feg = 1000) {
    // The feg argument becomes EXPERIENCE's FEG attribute, and its default 1000 is the value tests
    // read back through EXPERIENCE().FEG(). Content goes unescaped, just before the closing ROOT
    // tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"x\"?>\n<ROOT>"
           "<EXPERIENCE FEG=\"" + std::to_string(feg) + "\" NBSESSIONS=\"0\" NOM=\"E\"><DUMMYNODEEXPE/></EXPERIENCE>"
           "<CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/><CTRLESNUM FE=\"500\"/>"
           "<FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"1\" UseNOMSESSION=\"1\" UseNUMSESSION=\"1\" "
           "UseNUMESSAI=\"1\"/>" + content + "</ROOT>\n";
}

// Joins the compile-time test data directory and the name with a slash.
inline std::string DataFile(const std::string& name) { return std::string(PEXARO_TEST_DATA_DIR) + "/" + name; }

}  // namespace pexaro::test
