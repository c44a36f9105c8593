#pragma once

#include <QByteArray>
#include <QStackedWidget>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class Spinner;

// The body of a statement page: a progress indicator in the centre while a load runs,
// "No data to display" while no document has been built, otherwise the page's header
// over its document in a PDF view. The first document shown fades in over 600 ms.
class StatementPageStack : public QStackedWidget
{
    Q_OBJECT

public:
    // `header` becomes a child of the stack, above the document.
    StatementPageStack(QWidget *header, const QString &objectPrefix, QWidget *parent = nullptr);

    // While busy the progress indicator replaces everything else.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    // Shows the PDF bytes (an unreadable document shows as none).
    void setDocument(QByteArray bytes);
    const QByteArray &document() const { return m_bytes; }
    int pageCount() const;
    QPdfView *view() const { return m_view; }

    // Shows `bytes` in `view` through a new document and buffer, children of `owner` (none
    // loaded for no bytes): the view renders pages on a thread of its own and could
    // otherwise keep showing pages of the document loaded before. The old ones go later.
    static void replaceDocument(QObject *owner, QPdfView *view, QPdfDocument *&document, QBuffer *&buffer,
                                const QByteArray &bytes);

public Q_SLOTS:
    void retranslate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCurrent();

    bool m_busy = false;
    bool m_faded = false;
    QByteArray m_bytes;
    QWidget *m_loadingPage;
    QLabel *m_empty;
    QWidget *m_content;
    QPdfDocument *m_pdf;
    QBuffer *m_buffer;
    QPdfView *m_view;
};
