// SPDX-License-Identifier: MIT
// The PDF fix-up on a document laid out as Qt 6.8 writes one: its clock (in
// the local zone), its random document id and the XMP metadata that repeat
// both leave nothing in the bytes, whichever Qt the suite runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/PdfPage.h"
#include "support/Files.h"

namespace hasse {
namespace {

// A one-page document as QPdfWriter 6.8 lays it out: info, metadata, catalog,
// pages, page, content; the cross-reference table and trailer with the /ID.
std::string Qt68Pdf(const std::string& date, const std::string& isoDate, const std::string& uuid) {
    std::string hex;
    for (const char c : uuid) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        hex += pair;
    }
    const std::string xmp =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta>\n"
        "  <rdf:Description rdf:about=\"\" xmp:CreatorTool=\"\" xmp:CreateDate=\"" +
        isoDate + "\" xmp:ModifyDate=\"" + isoDate + "\"/>\n  <rdf:Description xmpMM:DocumentID=\"uuid:" + uuid +
        "\"/>\n</x:xmpmeta><?xpacket end='w'?>";
    const std::string content = "0 0 1 rg\n0 0 10 10 re\nf\n";
    const std::vector<std::string> objects = {
        "<<\n/Title (360)\n/Creator ()\n/Author ()\n/Producer (Qt 6.8.2)\n/CreationDate (" + date + ")\n/ModDate (" +
            date + ")\n/Trapped /False\n>>\nendobj\n",
        "<<\n/Type /Metadata /Subtype /XML\n/Length " + std::to_string(xmp.size()) + "\n>>\nstream\n" + xmp +
            "\nendstream\nendobj\n",
        "<<\n/Type /Catalog\n/Pages 4 0 R\n/Metadata 2 0 R\n>>\nendobj\n",
        "<<\n/Type /Pages\n/Kids \n[\n5 0 R\n]\n/Count 1\n>>\nendobj\n",
        "<<\n/Type /Page\n/Parent 4 0 R\n/Contents 6 0 R\n/MediaBox [0 0 300 225]\n>>\nendobj\n",
        "<<\n/Length " + std::to_string(content.size()) + "\n>>\nstream\n" + content + "\nendstream\nendobj\n",
    };
    std::string pdf = "%PDF-1.4\n%\xc3\xa2\xc3\xa3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i];
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<<\n/Size 7\n/Info 1 0 R\n/Root 3 0 R\n/ID [ <" + hex + "> <" + hex + "> ]\n>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// What a reader follows: startxref to the table, each entry in use to its
// object's first line, and the free entries chained from entry 0 back to it.
void ExpectSoundTable(const std::string& pdf) {
    const std::size_t start = pdf.rfind("startxref\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t xref = std::stoull(pdf.substr(start + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0) << pdf;
    std::size_t at = pdf.find('\n', xref + 5) + 1, next_free = 0;
    for (std::size_t object = 0; pdf.compare(at, 7, "trailer") != 0; ++object, at += 20) {
        const std::size_t offset = std::stoull(pdf.substr(at, 10));
        if (pdf[at + 17] == 'n') {
            const std::string head = std::to_string(object) + " 0 obj\n";
            EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << object;
        } else {
            EXPECT_EQ(object, next_free) << "a free entry off the chain";
            next_free = offset;
        }
    }
    EXPECT_EQ(next_free, 0u) << "the chain of free entries ends at 0";
}

TEST(PdfPageTest, Qt68ClockIdAndMetadataLeaveNoTrace) {
    // Two runs a minute apart, in two time zones, with their random ids.
    const std::string first =
        Qt68Pdf("D:20251218061500+01'00'", "2025-12-18T06:15:00+01:00", "0f8c2d7e-3b1a-4c9e-9d2f-6a5b4c3d2e1f");
    const std::string second =
        Qt68Pdf("D:20251218051600Z", "2025-12-18T05:16:00Z", "a1b2c3d4-e5f6-4789-8abc-def012345678");
    struct {
        std::optional<long long> epoch;
        const char* date;  // the stamp both dates carry, or none
    } const cases[] = {{std::nullopt, nullptr}, {1700000000, "(D:20231114221320Z)"}};
    for (const auto& c : cases) {
        const std::string pdf = ExactPdfPage(first, 400, 300, c.epoch);
        EXPECT_EQ(ExactPdfPage(second, 400, 300, c.epoch), pdf);
        for (const char* gone : {"/ID", "/Metadata", "xmpmeta", "uuid", "2025"})
            EXPECT_EQ(pdf.find(gone), std::string::npos) << gone << " in\n" << pdf;
        for (const std::string key : {"/CreationDate ", "/ModDate "}) {
            if (c.date) EXPECT_NE(pdf.find(key + c.date + "\n"), std::string::npos) << pdf;
            else EXPECT_EQ(pdf.find(key), std::string::npos) << pdf;
        }
        EXPECT_NE(pdf.find("/MediaBox [0 0.000000 300.000000 225.000000]"), std::string::npos) << pdf;
        ExpectSoundTable(pdf);

        // And poppler reads it whole, as the catalog and page it is.
        const test_support::TempDir temp;
        const std::filesystem::path file = temp.path() / "p.pdf", log = temp.path() / "info.txt";
        std::ofstream(file, std::ios::binary) << pdf;
        ASSERT_EQ(std::system(("pdfinfo '" + file.string() + "' >'" + log.string() + "' 2>&1").c_str()), 0);
        const std::string info = test_support::ReadFile(log);
        EXPECT_NE(info.find("Page size:       300 x 225 pts"), std::string::npos) << info;
        EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    }
}

}  // namespace
}  // namespace hasse
