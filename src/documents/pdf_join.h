#pragma once

#include <QByteArray>
#include <vector>

// Joins PDF files that the program's own PDF writer made (one object table each, no
// object streams) into one file: every object of every part is kept, numbered anew,
// and one page tree lists the pages in the order asked. Each part keeps its own fonts.
// Throws DocumentError on a file it cannot read.
namespace PdfJoin {

struct Part
{
    QByteArray pdf;
    // The place in the joined document of each of the part's pages, in the part's own
    // page order; the places of all parts together are 0 .. n-1.
    std::vector<int> pagePlaces;
};

QByteArray join(const std::vector<Part> &parts);

} // namespace PdfJoin
