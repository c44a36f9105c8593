#pragma once

#include "documents/doc_node.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <vector>

// The paper of one page, in points.
struct DocPageFormat
{
    QSizeF size;
    QMarginsF margins;
    // A roll page: the height follows the content (plus the margins, rounded up).
    bool rollHeight = false;

    static DocPageFormat a4(const QMarginsF &margins);
    // An 80 mm roll, 226.77 points wide.
    static DocPageFormat roll80(const QMarginsF &margins);
};

// A printed document: pages, each a tree of nodes laid out inside the page margins,
// rendered to PDF with the fonts embedded.
class PdfDocument
{
public:
    static constexpr double a4Width = 595.28;
    static constexpr double a4Height = 841.89;
    static constexpr double rollWidth = 226.77;

    explicit PdfDocument(QString title = {});

    void addPage(const DocPageFormat &format, DocNodePtr content);
    int pageCount() const { return int(m_pages.size()); }

    // The height a page gets (a roll page's height follows its content).
    double pageHeight(int index);

    // The PDF bytes. A document without pages is a valid PDF of no pages.
    QByteArray render();
    // Renders and replaces the file at path in one step. Throws DocumentError.
    void write(const QString &path);

private:
    struct Page
    {
        DocPageFormat format;
        DocNodePtr content;
    };
    QString m_title;
    std::vector<Page> m_pages;
};
