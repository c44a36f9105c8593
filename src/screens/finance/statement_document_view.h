#pragma once

#include <QByteArray>
#include <QWidget>

class QPdfDocument;
class QPdfView;

// A statement's PDF pages, one under the other, fitted to the width. Each document gets
// a view of its own: Qt's view renders pages on a thread and files a finished page
// under its number whatever document it came from, and it does not render a page again
// while one of the same number and size is under way, so a document shown while a page
// of the one before was rendering kept showing that page. The old view and its document
// go once the new one is in place.
class StatementDocumentView : public QWidget
{
    Q_OBJECT

public:
    // The views are named `viewName`.
    explicit StatementDocumentView(const QString &viewName, QWidget *parent = nullptr);

    // Shows the PDF bytes; none, or bytes that are no PDF, show no pages.
    void setDocument(QByteArray bytes);
    const QByteArray &document() const { return m_bytes; }
    int pageCount() const;
    // The view of the shown document.
    QPdfView *view() const { return m_view; }

private:
    QString m_viewName;
    QByteArray m_bytes;
    QPdfDocument *m_pdf = nullptr;
    QPdfView *m_view = nullptr;
};
